// The configurator's option panels on the engine's widgets, driven by a scripted pointer through
// the event system: choices reported once as (panel id, item id), entries that cannot be chosen,
// steppers in natural order, placeholders, light swatches' outlines, the closed list window, and
// the filled column drawn at a desktop and a phone size against golden images
// (ZELVAR_UPDATE_GOLDENS=1 writes them anew; ZELVAR_PANELS_PICTURE=<folder> keeps the pictures).

#include "BUI/UIMultiStateButton.h"
#include "OptionPanelRig.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "ui/ConfigurationPanelDemo.h"
#include "ui/UIColorFrame.h"
#include "ui/UIColorPanel.h"
#include "ui/UIConfigurationMenu.h"
#include "ui/UIListArrayAlign.h"
#include "ui/UIListItem.h"
#include "ui/UIListPanel.h"
#include "ui/UIMenuItem.h"
#include "ui/UIScalingMenu.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Brenvik;
using namespace Brenvik::UI;
using panelstest::PanelRig;

namespace {

using Choice = std::pair<std::string, std::string>;

// The demo column with a record of every choice it reports. The menu lives in the rig's world and
// the listener captures this, so the three belong together and a Demo must not be moved.
struct Demo {
    PanelRig rig;
    UIConfigurationMenu& menu;
    std::vector<Choice> choices;

    // The listener is added before the column settles, so choices may already hold selections the
    // demo makes itself; a test that compares the whole list clears it first.
    explicit Demo(glm::ivec2 screen = {1280, 720},
                  panelstest::Layout layout = panelstest::Layout::SideColumn, float extent = 360,
                  bool webLayout = false)
        : rig(screen, layout, extent), menu(BuildDemoPanelColumn(*rig.column, webLayout)) {
        menu.onChangedItem().addListener([this](const std::string& panel, const std::string& item) {
            choices.emplace_back(panel, item);
        });
        rig.settle();
    }
    // The id has to exist and its panel has to be of type T. An unknown id and a wrong type both
    // give a null from the cast, and the message then names the id.
    template <class T>
    T& panel(const std::string& id) {
        auto* found = dynamic_cast<T*>(menu.Panel(id));
        EXPECT_TRUE(found) << id;
        return *found;
    }
    // State 1 of the multi-state button is the selected look. A null entry counts as not selected,
    // so a lookup can be passed in directly.
    bool selected(engine::SceneObject* entry) {
        return entry && entry->getComponent<BUI::UIMultiStateButton>()->State() == 1;
    }
};

// The darkest pixel of a box (the ink of a text drawn there).
int darkest(const engine::Image& image, const engine::ui::Rect& box) {
    // Starts at white, so a box without any pixels gives 255. The brightness of a pixel is the
    // plain mean of its three channels, and the box is cut to whole pixels.
    int least = 255;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            const glm::ivec4 p = panelstest::at(image, x, y);
            least = std::min(least, (p.x + p.y + p.z) / 3);
        }
    }
    return least;
}

// Searches only the entry's direct children, by name. Without a title the test is marked as failed
// and an empty box comes back, for which darkest gives 255.
engine::ui::Rect titleBox(engine::SceneObject& entry) {
    for (engine::Transform* child : entry.transform().children()) {
        if (child->sceneObject().name() == "Title") {
            return child->sceneObject().getComponent<engine::ui::RectTransform>()->screenRect();
        }
    }
    ADD_FAILURE() << "no title in " << entry.name();
    return {};
}

} // namespace

// Goes through the ways a swatch can be chosen (click, code, click after a deselection) and ends
// with a listener that replaces the panel while its choice is still being reported.
TEST(ConfigurationPanels, AClickOnASwatchReportsItOnceAndSelectsOnlyIt) {
    Demo demo;
    auto& colours = demo.panel<UIColorPanel>("fabric");
    ASSERT_EQ(colours.CurrentItem(), "sand");
    demo.choices.clear(); // the demo's own selections

    demo.rig.click(*colours.Swatch("clay"));
    EXPECT_EQ(demo.choices, (std::vector<Choice>{{"fabric", "clay"}}));
    EXPECT_EQ(colours.CurrentItem(), "clay");
    EXPECT_EQ(colours.txtColorName->text(), "CLAY");
    // Walks over all swatches, so it also catches an earlier one, such as sand, that kept its
    // selected look.
    for (engine::SceneObject* swatch : colours.Swatches()) {
        EXPECT_EQ(demo.selected(swatch), swatch == colours.Swatch("clay")) << swatch->name();
    }
    // The same swatch again is no new choice; a selection from code is reported like a click.
    demo.rig.click(*colours.Swatch("clay"));
    // The first call is a new choice and is reported; the second finds moss already selected and
    // adds nothing. With clay from the click that makes two entries.
    demo.menu.SelectPanelItem("fabric", "moss", true);
    demo.menu.SelectPanelItem("fabric", "moss", true);
    EXPECT_EQ(demo.choices, (std::vector<Choice>{{"fabric", "clay"}, {"fabric", "moss"}}));
    // Deselected from code, a click on it is a choice again.
    demo.menu.SelectPanelItem("fabric", "moss", false);
    // Deselecting reported nothing itself, so this click brings the list to exactly three.
    demo.rig.click(*colours.Swatch("moss"));
    EXPECT_EQ(demo.choices.back(), (Choice{"fabric", "moss"}));
    EXPECT_EQ(demo.choices.size(), 3u);
    // A listener that rebuilds the panels on a choice (as the controller does on an article
    // change) hears nothing more from the released ones.
    engine::Ref<UIColorPanel> released = &colours;
    // Added after the Demo's own listener, which records the choice as well. The panel is released
    // from inside its own event, so it has to survive until the call returns.
    demo.menu.onChangedItem().addListener([&](const std::string&, const std::string&) {
        // True only for the panel that existed at the start. Once it has been replaced, the lookup
        // gives the new panel, so the rebuild happens a single time.
        if (demo.menu.Panel("fabric") == released.get()) {
            demo.menu.ReleaseOldMenu();
            demo.menu.CreateColorPanel("fabric", "Upholstery", DemoColorItems());
            released->SelectItem("clay", true); // still there until the frame ends
        }
    });
    demo.rig.click(*colours.Swatch("ink"));
    // Three before and one for ink: the clay selected on the released panel must not show up here.
    EXPECT_EQ(demo.choices.size(), 4u);
    EXPECT_EQ(demo.choices.back(), (Choice{"fabric", "ink"}));
    // The reference does not keep the panel alive; it turns empty once the released panel is
    // destroyed in the frames the click runs.
    EXPECT_FALSE(released);
    EXPECT_NE(demo.menu.Panel("fabric"), nullptr);
}

// Checks the same entry three ways: it takes no click, it looks greyed, and it can be chosen once
// it is made available.
TEST(ConfigurationPanels, AListEntryThatCannotBeChosenIsGreyedAndTakesNoClick) {
    Demo demo;
    auto& legs = demo.panel<UIListPanel>("legs");
    demo.choices.clear();
    engine::SceneObject& steel = *legs.Entry("steel");
    demo.rig.click(steel);
    EXPECT_TRUE(demo.choices.empty());
    EXPECT_EQ(legs.CurrentItem(), "oak");
    EXPECT_FALSE(demo.selected(&steel));

    // The picture part runs only when the rig can render; without an image the checks on clicks
    // still count.
    if (const auto picture = demo.rig.render()) {
        // The unavailable entry's title is drawn much lighter than an available one's.
        const int available = darkest(*picture, titleBox(*legs.Entry("walnut")));
        const int greyed = darkest(*picture, titleBox(steel));
        // The ink is compared on the scale from 0 to 255: with an available title at 30, the
        // greyed one has to be at 91 or lighter. The gap matters more than the absolute value, as
        // smoothing lifts thin strokes.
        EXPECT_LT(available, 80);
        EXPECT_GT(greyed, available + 60);
    }
    // Available again, it can be chosen; a click on another entry is reported once.
    demo.menu.ActivatePanelItem("legs", "steel", true);
    demo.rig.click(steel);
    demo.rig.click(*legs.Entry("walnut"));
    // Walnut takes over from steel and only the new choice is reported; the entry that loses its
    // selection adds no line of its own.
    EXPECT_EQ(demo.choices, (std::vector<Choice>{{"legs", "steel"}, {"legs", "walnut"}}));
    EXPECT_FALSE(demo.selected(&steel));
    EXPECT_TRUE(demo.selected(legs.Entry("walnut")));
}

// Uses a panel of its own with awkward input: values out of order, two equal ones and an id given
// twice. It then takes values away until none is left.
TEST(ConfigurationPanels, StepperOrdersNaturallyStepsWithinTheAvailableValuesAndShowsOneAlone) {
    Demo demo;
    demo.menu.CreateScalingPanel("seat", "Seat",
                                 {{"Height",
                                   {{"s10", "10 cm", "10", true},
                                    {"s9", "9 cm", "9", true},
                                    {"s100", "100 cm", "100", true},
                                    {"s9b", "9 cm (again)", "9", true},
                                    {"s10", "duplicate id", "5", true}}}});
    auto& seat = demo.panel<UIScalingMenu>("seat");
    ASSERT_EQ(seat.Items().size(), 1u);
    UIScalingItem& stepper = *seat.Items()[0];
    std::vector<std::string> order;
    for (const auto& value : stepper.Values()) {
        order.push_back(value.id);
    }
    // Sorted as numbers, 9 comes before 10 and 100, where plain text order would put it last. The
    // two nines keep the order they were given in. The second s10 is dropped; its value 5 would
    // otherwise stand first.
    EXPECT_EQ(order, (std::vector<std::string>{"s9", "s9b", "s10", "s100"}));
    EXPECT_EQ(stepper.txtMinValue->text(), "9 cm");
    EXPECT_EQ(stepper.txtMaxValue->text(), "100 cm");

    demo.choices.clear();
    demo.menu.SelectPanelItem("seat", "s10", true);
    demo.rig.settle();
    demo.rig.click(stepper.btnNext->sceneObject());
    demo.rig.click(stepper.btnNext->sceneObject()); // at the end: nothing more
    // s10 comes from the selection in code and s100 from the first click. The second click finds
    // the last value and reports nothing.
    EXPECT_EQ(demo.choices, (std::vector<Choice>{{"seat", "s10"}, {"seat", "s100"}}));
    EXPECT_EQ(stepper.txtCurrentValue->text(), "100 cm");
    EXPECT_FALSE(stepper.btnNext->isInteractable());

    // Left with one available value: only its title, no slash, no largest value, no arrows.
    for (const char* id : {"s9", "s9b", "s100"}) {
        // s100 is the current value at this point, so the loop also takes away the one on show and
        // leaves s10 alone.
        demo.menu.ActivatePanelItem("seat", id, false);
    }
    EXPECT_EQ(stepper.txtMinValue->text(), "10 cm");
    EXPECT_TRUE(stepper.txtMinValue->sceneObject().activeSelf());
    EXPECT_FALSE(stepper.txtSlash->sceneObject().activeSelf());
    EXPECT_FALSE(stepper.txtMaxValue->sceneObject().activeSelf());
    EXPECT_FALSE(stepper.btnPrevious->sceneObject().activeSelf());
    EXPECT_FALSE(stepper.btnNext->sceneObject().activeSelf());
    EXPECT_TRUE(stepper.sceneObject().activeSelf());
    // With none it is hidden; the panel's other steppers are not touched.
    demo.menu.ActivatePanelItem("seat", "s10", false);
    EXPECT_FALSE(stepper.sceneObject().activeSelf());
    // Three steppers in the demo's other scaling panel, all still shown: hiding follows the values
    // of each stepper, not the menu as a whole.
    EXPECT_EQ(demo.panel<UIScalingMenu>("size").Items().size(), 3u);
    for (UIScalingItem* other : demo.panel<UIScalingMenu>("size").Items()) {
        EXPECT_TRUE(other->sceneObject().activeSelf());
    }
}

// The menu keeps at least three slots filled, counting visible panels only, so the placeholders
// are 3 minus the visible panels and never fewer than 0.
TEST(ConfigurationPanels, PlaceholdersFillTheMinimumNumberOfSlots) {
    PanelRig rig;
    PreparePanelColumn(*rig.column);
    auto& menu = rig.column->addComponent<UIConfigurationMenu>();
    menu.parentContent = rig.column;
    menu.templates = DefaultPanelTemplates();
    const auto slots = [&] {
        return static_cast<int>(menu.Placeholders().size());
    };
    // Placeholders have to stay behind the panels, including those created after them, so the last
    // child is looked at.
    const auto lastChildIsPlaceholder = [&] {
        const auto& children = rig.column->transform().children();
        return children.back()->sceneObject().name() == "Placeholder";
    };
    menu.CreateListPanel("a", "A", {{"1", "One"}});
    EXPECT_EQ(slots(), 2);
    menu.CreateColorPanel("b", "B", {{"w", "White", {1, 1, 1, 1}, nullptr}});
    EXPECT_EQ(slots(), 1);
    EXPECT_TRUE(lastChildIsPlaceholder());
    // A hidden panel gives its slot back to a placeholder: one visible panel needs two. Its id
    // stays known, as the list of ids further down shows.
    menu.ActivateItem(false, "b");
    EXPECT_EQ(slots(), 2);
    menu.ActivateItem(false, "unknown"); // ignored
    EXPECT_EQ(slots(), 2);
    menu.CreateListPanel("c", "C", {{"1", "One"}});
    menu.CreateListPanel("d", "D", {{"1", "One"}});
    // Now four panels are visible, one more than the minimum, and the count stops at 0.
    menu.ActivateItem(true, "b");
    EXPECT_EQ(slots(), 0);
    EXPECT_EQ(menu.PanelIDs(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A second panel under a known id is ignored.
    menu.CreateListPanel("a", "Again", {{"2", "Two"}});
    EXPECT_EQ(menu.PanelIDs().size(), 4u);

    menu.ReleaseOldMenu();
    EXPECT_TRUE(menu.PanelIDs().empty());
    EXPECT_EQ(menu.Panel("a"), nullptr);
    // With every panel released, all three slots are placeholders again at once, although the old
    // panels are still children until the frame ends.
    EXPECT_EQ(slots(), 3);
    rig.frame(); // the old panels are gone at the end of the frame
    // Only the three placeholders may be left, so a released panel that stayed in the column would
    // show here.
    EXPECT_EQ(rig.column->transform().childCount(), 3u);
}

// Two labels share one text. The first starts with "Sofas" and the second is empty, so the test
// can tell whose initial text is the fallback.
TEST(ConfigurationPanels, ArticleLabelsFallBackToTheirFirstTextAndTheCloseButtonReports) {
    PanelRig rig;
    engine::SceneObject& labels = rig.world.createObject("Labels", rig.canvasObject.transform());
    labels.addComponent<engine::ui::RectTransform>();
    auto& first = labels.addComponent<engine::ui::Text>();
    first.setText("Sofas");
    engine::SceneObject& other = rig.world.createObject("Other", labels.transform());
    other.addComponent<engine::ui::RectTransform>();
    auto& second = other.addComponent<engine::ui::Text>();
    engine::SceneObject& close = rig.world.createObject("Close", rig.canvasObject.transform());
    close.addComponent<engine::ui::RectTransform>();
    auto& closeButton = close.addComponent<engine::ui::Button>();

    auto& menu = rig.column->addComponent<UIConfigurationMenu>();
    menu._txtArticleLabels = {&first, &second};
    menu.btnCloseConfig = &closeButton;
    int closed = 0;
    menu._onDeleteElement.addListener([&] { ++closed; });
    // Labels, button and listener are all in place before this frame, in which the menu starts and
    // can pick up the first label's text.
    rig.frame();
    menu.SetArticleLabel("Three-seater");
    EXPECT_EQ(second.text(), "Three-seater");
    menu.SetArticleLabel("");
    // Both labels go back to "Sofas", the text from before the first call and not the last one
    // set; the second label, empty at the start, gets it too.
    EXPECT_EQ((std::pair{first.text(), second.text()}),
              (std::pair<std::string, std::string>{"Sofas", "Sofas"}));
    menu.SetArticleLabel("Corner sofa");
    // Releasing the panels resets the labels as well, with no call to SetArticleLabel.
    menu.ReleaseOldMenu();
    EXPECT_EQ(first.text(), "Sofas");
    // Presses the button directly, without the pointer, as only the passing on of the event is of
    // interest here.
    closeButton.press();
    EXPECT_EQ(closed, 1);
}

TEST(ConfigurationPanels, LightSwatchesGetAnOutlineAboveTheGreyThreshold) {
    // The grey value is weighted by channel: yellow is 0.299 + 0.587 = 0.886 and cyan 0.587 +
    // 0.114 = 0.701. A plain mean would give 0.667 for both and no outline for yellow. The limit
    // itself does not count, so 0.8 has no outline and 0.81 has one.
    const std::vector<std::pair<glm::vec4, bool>> cases = {
        {{1, 1, 1, 1}, true},           // white
        {{0.8f, 0.8f, 0.8f, 1}, false}, // grey value exactly 0.8
        {{0.81f, 0.81f, 0.81f, 1}, true},
        {{1, 1, 0, 1}, true},  // yellow: 0.886
        {{0, 1, 1, 1}, false}, // cyan: 0.701
        {{0.2f, 0.2f, 0.2f, 1}, false},
    };
    PanelRig rig;
    auto& menu = BuildDemoPanelColumn(*rig.column);
    std::vector<Zelvar::UIColorItem> items;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index in the id ties each swatch to its case when the outlines are read back below.
        items.push_back({"c" + std::to_string(i), "C", cases[i].first, nullptr});
    }
    menu.CreateColorPanel("test", "Test", items);
    auto& panel = *dynamic_cast<UIColorPanel*>(menu.Panel("test"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto* frame = panel.Swatch("c" + std::to_string(i))->getComponent<UIColorFrame>();
        EXPECT_EQ(frame->OutlineOn(), cases[i].second) << "case " << i;
    }
}

TEST(ConfigurationPanels, ClosedListShowsAWindowThatKeepsTheSelectionInView) {
    // (entries, selected index) → first and last visible index, with at most four shown.
    const std::vector<std::tuple<int, int, int, int>> windows = {
        {6, 0, 0, 3}, {6, 3, 0, 3}, {6, 4, 1, 4}, {6, 5, 2, 5}, {4, 3, 0, 3}, {2, 1, 0, 1},
    };
    // The window stays at the top while the selection fits in it and then moves just far enough:
    // of six entries with 4 selected, the last shown is 4 and the first is 4 - 3 = 1. Fewer
    // entries than the limit are shown whole.
    for (const auto& [count, selected, first, last] : windows) {
        EXPECT_EQ(UIListArrayAlign::Window(count, selected, 4), std::pair(first, last))
            << count << " entries, selection " << selected;
    }

    PanelRig rig;
    auto& menu = BuildDemoPanelColumn(*rig.column);
    std::vector<Zelvar::UITextItem> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back({"e" + std::to_string(i), "Entry " + std::to_string(i)});
    }
    menu.CreateListPanel("long", "Long", items);
    auto& list = *dynamic_cast<UIListPanel*>(menu.Panel("long"));
    // A bare object is enough for the size button, as the test only looks at whether it is
    // switched on.
    engine::SceneObject& sizeButton = rig.world.createObject("SizeButton");
    auto& align = list.sceneObject().addComponent<UIListArrayAlign>();
    align._sizeButton = &sizeButton;
    // Runs a frame first, so that the last change has taken effect on the entries, and then
    // returns the indices of those that are on.
    const auto visible = [&] {
        rig.frame();
        std::vector<int> shown;
        for (int i = 0; i < 6; ++i) {
            if (list.Entry("e" + std::to_string(i))->activeSelf()) {
                shown.push_back(i);
            }
        }
        return shown;
    };
    // The last of six is selected, so the window ends at 5 and starts at 2. Two entries do not
    // fit, hence the button.
    menu.SelectPanelItem("long", "e5", true);
    EXPECT_EQ(visible(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(sizeButton.activeSelf());
    align.SetShowAll(true);
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    align.SetShowAll(false);
    // Closed again with a selection near the top, the window returns to the start of the list.
    menu.SelectPanelItem("long", "e1", true);
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3}));
    // Two entries unavailable: they are hidden and everything else fits.
    menu.ActivatePanelItem("long", "e0", false);
    // Unavailable entries are left out before the window is worked out: 1, 2, 3 and 5 remain,
    // exactly the four that fit, so there is nothing to expand and the button goes.
    menu.ActivatePanelItem("long", "e4", false);
    EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_FALSE(sizeButton.activeSelf());
}

TEST(ConfigurationPanels, PanelDecorationsFollowDependenciesAndDepth) {
    Demo demo;
    // Only list panels have "next" symbols; the colour panel logs the error and stays as it is.
    auto& legs = demo.panel<UIListPanel>("legs");
    EXPECT_TRUE(legs.Entry("oak")->getComponent<UIListItem>()->goNextSymbol->activeSelf());
    EXPECT_FALSE(legs.Entry("walnut")->getComponent<UIListItem>()->goNextSymbol->activeSelf());
    {
        // The sink is limited to this block, so it holds just what the one call on a colour panel
        // logs.
        engine::CapturingLogSink log;
        demo.menu.ItemHasDependencies("fabric", "sand", true);
        EXPECT_EQ(
            log.count(engine::LogLevel::Error, "ItemHasDependencies available for ListPanels!"), 1);
    }
    // The option menu's panel shows its arrow in the colour of the panel above it; the depth
    // colours follow the visible panels.
    auto* finish = demo.menu.PanelObject("finish")->getComponent<UISwitchableTitle>();
    auto* fabric = demo.menu.PanelObject("fabric")->getComponent<UISwitchableTitle>();
    const auto& colours = DefaultMenuColors()->_menuColors;
    EXPECT_TRUE(finish->txtArrow->sceneObject().activeSelf());
    EXPECT_FALSE(fabric->txtArrow->sceneObject().activeSelf());
    // Two visible panels stand above this one, so it takes colour 2 and its arrow the colour
    // before it. With legs hidden below, both move up by one, to 1 and 0.
    EXPECT_EQ(finish->imgBackgroundColor->color, colours[2]);
    EXPECT_EQ(finish->txtArrow->color, colours[1]);
    demo.menu.ActivateItem(false, "legs");
    EXPECT_EQ(finish->imgBackgroundColor->color, colours[1]);
    EXPECT_EQ(finish->txtArrow->color, colours[0]);
}

TEST(ConfigurationPanels, WebListStepsThroughTheEnabledItems) {
    PanelRig rig;
    PreparePanelColumn(*rig.column);
    auto& menu = rig.column->addComponent<UIConfigurationMenu>();
    menu.parentContent = rig.column;
    // The flag picks the web form of the list, which shows one value between two arrows; that is
    // why the cast below is to another panel class.
    menu.templates = DefaultPanelTemplates(true);
    std::vector<Choice> choices;
    // Added before the panel is created, so the final list also shows that the first value on
    // display is not reported as a choice.
    menu.onChangedItem().addListener([&](const std::string& panel, const std::string& item) {
        choices.emplace_back(panel, item);
    });
    menu.CreateListPanel("legs", "Legs", DemoLegItems());
    auto& web = *dynamic_cast<UIListIPanel_Web*>(menu.Panel("legs"));
    rig.settle();
    EXPECT_EQ(web._txtValue->text(), "Oak, natural");
    EXPECT_FALSE(web.btnPrevious->isInteractable());
    // Takes out the entry between oak and steel, so the next click has something to skip.
    menu.ActivatePanelItem("legs", "walnut", false);
    rig.click(web.btnNext->sceneObject());
    EXPECT_EQ(web.CurrentValue(), "steel"); // walnut is skipped
    EXPECT_FALSE(web.btnNext->isInteractable());
    // Steel is the last enabled value and the arrow is off, so this click must leave no trace in
    // the choices.
    rig.click(web.btnNext->sceneObject());
    // The current one made unavailable: the first enabled item takes over.
    menu.ActivatePanelItem("legs", "steel", false);
    // Falling back to oak counts as a choice and is reported, so listeners learn of a change the
    // user did not make.
    EXPECT_EQ(web._txtValue->text(), "Oak, natural");
    EXPECT_EQ(choices, (std::vector<Choice>{{"legs", "steel"}, {"legs", "oak"}}));
}

// ---- pictures

namespace {

// A pixel counts once, at its first channel beyond the tolerance; a difference equal to the
// tolerance still passes. The loop ends with the shorter image, so equal sizes have to be checked
// before the call.
int differingPixels(const engine::Image& a, const engine::Image& b, int tolerance) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The name serves as the stem of the golden file and, with its hyphens replaced, as the name of
// the test.
struct GoldenCase {
    const char* name;
    glm::ivec2 size;
    panelstest::Layout layout;
    bool webLayout; // lists as one value with arrows
};

} // namespace

// Holds nothing itself; it only gives the test its parameter.
class PanelColumnGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(PanelColumnGolden, FilledColumnMatchesTheGoldenImage) {
    REQUIRE_GPU();
    // The extent passed on below is the width for a side column and the height for a bottom sheet,
    // so 360 and 640 for the two cases.
    const GoldenCase& c = GetParam();
    // The screen is the column (or the sheet) itself, so the picture is only the panels.
    Demo demo(c.size, c.layout,
              c.layout == panelstest::Layout::SideColumn ? float(c.size.x) : float(c.size.y),
              c.webLayout);
    const auto image = demo.rig.render();
    ASSERT_TRUE(image);
    // Only keeps a copy: the comparison still follows, and the result of this write is not looked
    // at.
    if (const char* keep = std::getenv("ZELVAR_PANELS_PICTURE")) {
        engine::files::writeBytes(std::string(keep) + "/" + c.name + ".png",
                                  engine::encodePng(*image));
    }
    // Built from the path of this source file, so an update writes the image into the golden
    // folder next to the test.
    const std::string golden =
        (std::filesystem::path(__FILE__).parent_path() / "golden" / (std::string(c.name) + ".png"))
            .string();
    // Only a value starting with 1 counts. The skip marks the case as not compared, since the
    // image would only be checked against itself.
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(*image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    // The pixel count below covers just the shared length of the two images, so a change of size
    // has to be caught here.
    ASSERT_EQ(expected->width, image->width);
    ASSERT_EQ(expected->height, image->height);
    const int differing = differingPixels(*expected, *image, 3);
    // One pixel in 500 may differ: 648 of 360 x 900 on the desktop and 499 of 390 x 640 on the
    // phone.
    if (differing > image->width * image->height / 500) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / (std::string(c.name) + "-actual.png"))
                .string();
        (void)engine::files::writeBytes(actual, engine::encodePng(*image));
        // The failure is added after the attempt to save the drawn image, and it stands even if
        // that file could not be written.
        ADD_FAILURE() << differing << " pixels differ by more than 3; the image is in " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PanelColumnGolden,
    testing::Values(GoldenCase{"panels-desktop", {360, 900}, panelstest::Layout::SideColumn, false},
                    GoldenCase{"panels-phone", {390, 640}, panelstest::Layout::BottomSheet, true}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so
        // "panels-desktop" becomes "panels_desktop"; the file names keep the hyphen.
        std::string out = info.param.name;
        std::replace(out.begin(), out.end(), '-', '_');
        return out;
    });
