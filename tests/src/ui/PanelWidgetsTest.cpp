// The colour rows kept to two around the chosen colour while the drawer is closed, the slider
// that scrubs an article's animation, the delete prompt's panel swap and the pop-up that follows
// the selected article.

#include "BUI/UIMultiStateButton.h"
#include "PanelRig.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "ui/AnimOnEnable.h"
#include "ui/UIAnimationSlider.h"
#include "ui/UIColorArrayAlign.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UIOpenClosePropertyPanel.h"
#include "ui/UiSetActiveObjectsOnDisable.h"

#include <string>
#include <vector>

using namespace Brenvik;
using paneltest::PanelWorld;

namespace {

// A grid of colour buttons (40 wide, 10 apart, 190 wide: four per row) in the drawer's panel
// area.
struct Colours : PanelWorld {
    // Has to stand before the grid: members are initialised in declaration order, and the grid is
    // parented to the panel area that BuildMainPanel returns.
    UI::MainPanelParts parts = UI::BuildMainPanel(world, canvasObject);
    // The width of 190 is exactly four cells and three gaps (4 x 40 + 3 x 10), so a fifth button
    // needs 240.
    engine::SceneObject& grid = element("Grid", {0, 0}, {190, 200}, parts.panelArea);
    std::vector<BUI::UIMultiStateButton*> buttons;
    UI::UIColorArrayAlign* align = nullptr;

    // Builds `count` buttons and puts the one at index `chosen` into state 1, the others into
    // state 0. The aligner is added after the buttons, so it meets a complete grid, and two frames
    // let it settle before a test looks.
    Colours(int count, int chosen) {
        auto& layout = grid.addComponent<engine::ui::GridLayoutGroup>();
        layout.cellSize = {40, 40};
        layout.spacing = {10, 10};
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& b = element("Colour" + std::to_string(i), {0, 0}, {40, 40}, &grid);
            b.addComponent<engine::ui::Image>();
            b.addComponent<engine::ui::Button>();
            auto& state = b.addComponent<BUI::UIMultiStateButton>();
            // Two entries first, so that state 1, the mark of the chosen colour, is a valid index.
            state._states.resize(2);
            state._iState = i == chosen ? 1 : 0;
            buttons.push_back(&state);
        }
        align = &grid.addComponent<UI::UIColorArrayAlign>();
        align->gridLayout = &layout;
        frames(2);
    }
    // Indices of the switched-off buttons in ascending order, so a test can compare them with a
    // plain list. It asks for each button's own flag, so an inactive parent does not count as
    // hidden.
    std::vector<int> hidden() const {
        std::vector<int> indices;
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            if (!buttons[static_cast<std::size_t>(i)]->sceneObject().activeSelf()) {
                indices.push_back(i);
            }
        }
        return indices;
    }
};

} // namespace

TEST(ColorArrayAlign, TheClosedPanelShowsTheTwoRowsAroundTheChosenColour) {
    struct Case {
        int count, chosen;
        std::vector<int> hidden;
        bool sizeButton;
    };
    // With four per row, nine buttons make the rows 0-3, 4-7 and 8. Choosing 4 or 0 keeps the
    // first two rows and hides 8; choosing 8 keeps the last two and hides 0-3. Thirteen buttons
    // with 12 chosen lose two whole rows. Eight fill two rows exactly, so nothing is hidden and
    // the size button goes too.
    const std::vector<Case> cases = {
        {9, 4, {8}, true}, {9, 8, {0, 1, 2, 3}, true},
        {9, 0, {8}, true}, {13, 12, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {8, 7, {}, false},
    };
    for (const Case& c : cases) {
        Colours rows(c.count, c.chosen);
        EXPECT_EQ(rows.align->itemsPerRow, 4);
        EXPECT_EQ(rows.hidden(), c.hidden) << c.count << " buttons, chosen " << c.chosen;
        EXPECT_EQ(rows.parts.sizeToggle->sceneObject().activeSelf(), c.sizeButton) << c.count;
    }
}

TEST(ColorArrayAlign, OpeningTheDrawerShowsEveryColourClosingHidesTheRowsAgain) {
    Colours rows(9, 8);
    // No frame runs between SetIsOpen and the check, here or on closing, so the rows have to
    // change within the call itself.
    rows.parts.drawer->SetIsOpen(true);
    EXPECT_TRUE(rows.hidden().empty());
    rows.parts.drawer->SetIsOpen(false);
    EXPECT_EQ(rows.hidden(), (std::vector<int>{0, 1, 2, 3}));
    // A wider grid holds five per row: ten fit in two rows.
    rows.grid.getComponent<engine::ui::RectTransform>()->sizeDelta.x = 240;
    // 240 is five cells and four gaps (5 x 40 + 4 x 10). The aligner gets one frame to notice the
    // new width; the nine buttons then take two rows, and even the chosen last one needs nothing
    // hidden.
    rows.frame();
    EXPECT_EQ(rows.align->itemsPerRow, 5);
    EXPECT_TRUE(rows.hidden().empty());
}

TEST(AnimationSlider, TheSliderScrubsTheClipWithinItsEnds) {
    PanelWorld w;
    engine::SceneObject& article = w.world.createObject("Article");
    auto& animator = article.addComponent<engine::Animator>();
    animator.clip = "Fold";
    engine::SceneObject& object = w.element("Slider", {100, 100}, {300, 20});
    auto& slider = object.addComponent<engine::ui::Slider>();
    auto& scrub = object.addComponent<UI::UIAnimationSlider>();
    scrub.animator = &animator;
    scrub.articleName = "ChairFolding";
    w.frame();
    // The clip is current but stands still: its time comes from the slider, not from the passing
    // frames.
    EXPECT_EQ(animator.speed, 0.0f);
    EXPECT_EQ(animator.currentClip(), "Fold");

    slider.setValue(1.0f);
    // The slider runs from 0 to 1, but the clip's time stops just short of both ends, at 0.0001
    // and 0.9999.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.9999f);
    slider.setValue(0.0f);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0001f);
    slider.setValue(0.5f);
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(scrub.lastTimeValue, animator.normalizedTime());

    // A reset stays inside the clip even from its end.
    slider.setValue(1.0f);
    // The band is 0.02 wide below the upper end. Repeating the reset twenty times shows that small
    // shifts do not add up and carry the time out of it.
    for (int i = 0; i < 20; ++i) {
        scrub.ResetAnimation();
        w.frames(2);
        EXPECT_LE(animator.normalizedTime(), 0.9999f);
        EXPECT_GE(animator.normalizedTime(), 0.9799f);
    }
}

TEST(DeletePrompt, TheDeleteButtonSwapsThePanelsAndDisablingSwapsThemBack) {
    PanelWorld w;
    engine::SceneObject& config = w.element("Config", {0, 0}, {10, 10});
    engine::SceneObject& transition = w.element("Transition", {0, 0}, {10, 10});
    engine::SceneObject& prompt = w.element("Delete", {0, 0}, {10, 10});
    prompt.setActive(false);
    engine::SceneObject& buttonObject = w.element("DeleteButton", {300, 300}, {80, 30});
    buttonObject.addComponent<engine::ui::Image>();
    auto& button = buttonObject.addComponent<engine::ui::Button>();
    // The swap sits on an object of its own, outside the three panels it switches, so hiding one
    // of them cannot switch it off.
    auto& swap = w.world.createObject("Swap").addComponent<UI::UiSetActiveObjectsOnDisable>();
    swap.pnlConfigMenu = &config;
    swap.pnlTransitionMenu = &transition;
    swap.pnlDeleteMenu = &prompt;
    swap.btnDeletePanel = &button;
    w.frame();

    w.clickOn(buttonObject);
    // clickOn has already run a press frame and a release frame here, and the panels must still be
    // the old ones; the swap follows within the next two frames.
    EXPECT_TRUE(config.activeSelf()) << "swapped only once the tap is through";
    w.frames(2);
    EXPECT_FALSE(config.activeSelf());
    EXPECT_FALSE(transition.activeSelf());
    EXPECT_TRUE(prompt.activeSelf());

    // Checked without a frame in between: disabling has to restore all three panels at once.
    swap.setEnabled(false);
    EXPECT_TRUE(config.activeSelf());
    EXPECT_TRUE(transition.activeSelf());
    EXPECT_FALSE(prompt.activeSelf());
}

TEST(AnimOnEnable, ThePopUpSitsOnTheSelectedArticleAndGoesAfterItsDuration) {
    PanelWorld w;
    engine::SceneObject& cameraObject = w.world.createObject("Camera");
    // The camera looks straight at the origin, where the article stands, so the article projects
    // to the middle of the screen: (480, 270) on 960 x 540.
    cameraObject.transform().setPosition({0, 0, -5});
    cameraObject.transform().lookAt({0, 0, 0});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    // Nothing is rendered here, so the size is given by hand; it makes the projection use the same
    // pixels as the canvas.
    camera.setTargetSize(paneltest::kScreen.x, paneltest::kScreen.y);
    engine::SceneObject& article = w.world.createObject("Article");
    article.transform().setPosition({0, 0, 0});
    article.addComponent<Zelvar::ArticleInstance>();
    auto& selection = w.world.createObject("Selection").addComponent<AR::GetSceneObject>();
    selection.SetSceneObjectSelected(&article);

    engine::SceneObject& popup = w.element("Popup", {10, 10}, {120, 40});
    popup.getComponent<engine::ui::RectTransform>()->pivot = {0.5f, 0.5f};
    // Inactive while the component is added and its fields are filled, so that setActive(true)
    // below enables it with the selection and duration already in place.
    popup.setActive(false);
    auto& follow = popup.addComponent<UI::AnimOnEnable>();
    follow.parentTransform = popup.getComponent<engine::ui::RectTransform>();
    follow.objectSelectionScript = &selection;
    follow.animDuration = 0.5f;
    popup.setActive(true);
    w.frames(3);
    const glm::vec3 pivot = popup.getComponent<engine::ui::RectTransform>()->worldPosition();
    EXPECT_NEAR(pivot.x, paneltest::kScreen.x / 2.0f, 0.5f);
    EXPECT_NEAR(pivot.y, paneltest::kScreen.y / 2.0f, 0.5f);
    // Half a second is 30 frames at 60 per second; with the three frames above, 33 have passed and
    // the pop-up must be gone.
    w.frames(30);
    EXPECT_FALSE(popup.activeSelf());
}
