// Transitions and colour schemes with the real event system and graphics: further graphics follow
// a button's hover and press over real seconds whatever the time scale, colours come from a
// scheme, the multi-state fix re-applies them, pointer-driven colours walk their states, and
// scheme links colour controls and graphics or say why not.
#include "BUI/ColorScheme.h"
#include "BUI/UIMultiStateButton.h"
#include "BUI/UITransitions.h"
#include "BuiRig.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Brenvik::BUI;
using buitest::UiWorld;

namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};

void expectColour(glm::vec4 actual, glm::vec4 expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " channel " << i;
    }
}

std::shared_ptr<ColorSchemeAsset> scheme() {
    auto s = std::make_shared<ColorSchemeAsset>();
    s->_colorSelectableNormal = kWhite;
    s->_colorSelectableHighlight = kBlue;
    s->_colorSelectablePressed = kGreen;
    s->_colorSelectableDisabled = {0.5f, 0.5f, 0.5f, 0.5f};
    s->_colorGraphic = kRed;
    return s;
}

// A 100 x 40 reporting button at (0, 0) and an icon whose tint follows it: highlighted red from
// its own block, pressed green from a scheme; fades of 0.2 s; the game paused (time scale 0).
struct TransitionRig {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Button", {0, 0}, {100, 40});
    UIButtonExtendTransition& button = object.addComponent<UIButtonExtendTransition>();
    engine::SceneObject& iconObject = w.ui.panel("Icon", {10, 10}, {20, 20}, &object);
    engine::ui::Image& icon = *iconObject.getComponent<engine::ui::Image>();
    UIMultiStateTransition& transition = object.addComponent<UIMultiStateTransition>();

    TransitionRig() {
        icon.raycastTarget = false;
        StateTransitionItem item;
        item.m_TargetGraphic = &icon;
        item.m_Colors.highlightedColor = kRed;
        item.m_Colors.fadeDuration = 0.2f;
        item._uiColorSchemeLink._colorSchemeAsset = scheme();
        item._uiColorSchemeLink._colorSchemeSet = ColorSchemeSetPressed;
        transition._transitions.push_back(item);
        w.world.mutableTime().timeScale = 0.0f;
        w.frame();
    }
};

TEST(UIMultiStateTransition, FurtherGraphicsFadeWithTheButtonInRealSecondsWhilePaused) {
    std::vector<SelectionStatePublic> reported; // outlives the rig, which reports to its end
    TransitionRig rig;
    expectColour(rig.icon.tint(), kWhite, "normal at start");
    rig.button._onSelectionStateChanged.addListener(
        [&](UIButtonExtendTransition&, SelectionStatePublic s) { reported.push_back(s); });

    rig.w.moveTo({50, 20});
    rig.w.frames(5); // 6 frames of 1/60 s: half of the fade
    const glm::vec4 half = rig.icon.tint();
    EXPECT_NEAR(half[1], 0.5f, 0.1f);
    EXPECT_NEAR(half[0], 1.0f, 1e-4f);
    rig.w.frames(8);
    expectColour(rig.icon.tint(), kRed, "highlighted after the fade");
    EXPECT_EQ(rig.transition.stateCurrent, SelectionStatePublic::Highlighted);

    rig.w.press({50, 20});
    rig.w.frames(15);
    expectColour(rig.icon.tint(), kGreen, "pressed, from the scheme");
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[0], SelectionStatePublic::Highlighted);
    EXPECT_EQ(reported[1], SelectionStatePublic::Pressed);
}

TEST(UIMultiStateTransition, WithoutAReportingButtonItRemovesItself) {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Plain", {0, 0}, {100, 40});
    object.addComponent<engine::ui::Button>();
    object.addComponent<UIMultiStateTransition>();
    w.frames(2);
    EXPECT_EQ(object.getComponent<UIMultiStateTransition>(), nullptr);
    EXPECT_NE(object.getComponent<engine::ui::Button>(), nullptr);
}

TEST(UIMultiStateButtonMultiStateTransitionFix, AStateChangeReappliesTheCurrentTransition) {
    TransitionRig rig;
    auto& states = rig.object.addComponent<UIMultiStateButton>();
    states._states.resize(2);
    rig.object.addComponent<UIMultiStateButtonMultiStateTransitionFix>();
    rig.w.moveTo({50, 20});
    rig.w.frames(15);
    rig.icon.crossFadeColor(kWhite, 0.0f, true, true); // as a newly shown object would be
    states.SetState(1);
    rig.w.frames(15);
    expectColour(rig.icon.tint(), kRed, "highlighted again");
}

// A pointer-driven colour transition on a 100 x 40 panel with a button as its driver.
struct ColourRig {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Chip", {0, 0}, {100, 40});
    engine::ui::Button& driver = object.addComponent<engine::ui::Button>();
    UIMultiColorTransition& colours = object.addComponent<UIMultiColorTransition>();
    engine::ui::Image& image = *object.getComponent<engine::ui::Image>();

    ColourRig() {
        driver.transition = engine::ui::Transition::None;
        driver.colors.fadeDuration = 0.0f;
        colours._uiSelectableDriver = &driver;
        colours._items.push_back({&image, scheme(), {}});
        image.color = {0.9f, 0.8f, 0.7f, 1.0f};
        w.frame();
    }
};

TEST(UIMultiColorTransition, PressLeaveReenterAndReleaseOutsideWalkTheStates) {
    ColourRig rig;
    EXPECT_EQ(rig.colours.State(), SelectableState::Normal);
    rig.w.moveTo({50, 20});
    EXPECT_EQ(rig.colours.State(), SelectableState::Highlighted);
    expectColour(rig.image.tint(), kBlue, "highlight");
    rig.w.press({50, 20});
    EXPECT_EQ(rig.colours.State(), SelectableState::PressedIn);
    expectColour(rig.image.tint(), kGreen, "pressed");
    rig.w.moveTo({500, 200});
    EXPECT_EQ(rig.colours.State(), SelectableState::PressedOut);
    rig.w.moveTo({50, 20});
    EXPECT_EQ(rig.colours.State(), SelectableState::PressedIn);
    rig.w.moveTo({500, 200});
    rig.w.release();
    EXPECT_EQ(rig.colours.State(), SelectableState::Normal);
    expectColour(rig.image.tint(), kWhite, "normal");
}

TEST(UIMultiColorTransition, ADisabledDriverMakesEveryStateDisabledAtOnceAndDestroyRestores) {
    ColourRig rig;
    rig.driver.colors.fadeDuration = 5.0f;
    rig.driver.setInteractable(false);
    for (SelectableState asked : {SelectableState::Normal, SelectableState::PressedIn}) {
        rig.colours.SetState(asked);
        EXPECT_EQ(rig.colours.State(), SelectableState::Disabled);
        expectColour(rig.image.tint(), {0.5f, 0.5f, 0.5f, 0.5f}, "disabled at once");
    }
    rig.w.world.destroyImmediate(rig.colours);
    expectColour(rig.image.color, {0.9f, 0.8f, 0.7f, 1.0f}, "original colour back");
}

TEST(UIColorSchemeLink, ColoursControlsAndGraphicsOrSaysWhyNot) {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Swatch", {0, 0}, {10, 10});
    auto& image = *object.getComponent<engine::ui::Image>();
    auto& button = object.addComponent<engine::ui::Button>();
    engine::CapturingLogSink log;

    UIColorSchemeLink link{&image, scheme(), ColorSchemeSetHighlighted};
    image.color = kGreen;
    EXPECT_TRUE(link.ApplyScheme()) << "a graphic without Normal in the set keeps its colour";
    expectColour(image.color, kGreen, "unchanged");
    link._colorSchemeSet = ColorSchemeSetNormal;
    EXPECT_TRUE(link.ApplyScheme());
    expectColour(image.color, kRed, "the scheme's graphic colour");

    UIColorSchemeLink control{&button, scheme(), ColorSchemeSetPressed | ColorSchemeSetDisabled};
    EXPECT_TRUE(control.ApplyScheme());
    expectColour(button.colors.pressedColor, kGreen, "pressed");
    expectColour(button.colors.disabledColor, {0.5f, 0.5f, 0.5f, 0.5f}, "disabled");
    expectColour(button.colors.normalColor, kWhite, "normal kept");
    EXPECT_FLOAT_EQ(button.colors.fadeDuration, 0.1f);

    EXPECT_FALSE(UIColorSchemeLink{}.ApplyScheme());
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning, "ColorSchemeLink.ApplyScheme: no behaviour set."));
    auto& other = object.addComponent<UIMultiStateButton>();
    EXPECT_FALSE((UIColorSchemeLink{&other, scheme(), ColorSchemeSetAll}.ApplyScheme()));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "behaviour not suitable to set a color."));
}

TEST(UIColorScheme, AppliesItsLinksNamesFailuresAndRemovesItself) {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Menu", {0, 0}, {10, 10});
    auto& image = *object.getComponent<engine::ui::Image>();
    auto& schemeComponent = object.addComponent<UIColorScheme>();
    schemeComponent.colorSchemeLinks = {{&image, scheme(), ColorSchemeSetAll}, {}};
    engine::CapturingLogSink log;
    w.frames(2);
    expectColour(image.color, kRed, "applied");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "ColorScheme.Start: apply color scheme failed on Menu"));
    EXPECT_EQ(object.getComponent<UIColorScheme>(), nullptr);
}

TEST(ColorBlockSourceState, TheFirstItemOfExactlyTheSourceElseTheDefault) {
    using Brenvik::Zelvar::ArticlePrefab::EArticlePrefabSource;
    engine::World world;
    auto& table = world.createObject("Colours").addComponent<ColorBlockSourceState>();
    table._colorDefault = kWhite;
    table._sourceColors = {{EArticlePrefabSource::Online, kGreen},
                           {EArticlePrefabSource::Local, kRed},
                           {EArticlePrefabSource::Online, kBlue}};
    expectColour(table.GetColor(EArticlePrefabSource::Online), kGreen, "first of two");
    expectColour(table.GetColor(EArticlePrefabSource::Local), kRed, "local");
    expectColour(table.GetColor(EArticlePrefabSource::Reference), kWhite, "no item");
}

} // namespace
