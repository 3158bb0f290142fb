// The main panel as the configurator builds it in code: the article's name and price, the option
// summary with its rows and its toggle, the info menu's rows by layout, and the drawer opened by
// its button and closed by a tap beside it, all under scripted input.

#include "BUI/UIMultiStateButton.h"
#include "PanelRig.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/platform/Files.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "ui/UIColorArrayAlign.h"
#include "ui/UIInfoMenu.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UIOpenClosePropertyPanel.h"
#include "ui/UITextTools.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Brenvik;
using paneltest::PanelWorld;

namespace {

// Builds the panel in code and checks it from the outside: tests set its content or tap its
// controls, step the world by hand, then read texts, active flags and the card's position. Panel
// adds the built parts to the shared test world; its constructor runs two frames, so a test starts
// from a panel that has already been through the frame loop. The number of frames stepped matters,
// since a press right after opening and one some frames later have different results. The last
// test draws the whole panel and compares its pixels with a stored image.
struct Panel : PanelWorld {
    UI::MainPanelParts parts;
    explicit Panel(UI::MainPanelLayout layout = {}) {
        parts = UI::BuildMainPanel(world, canvasObject, layout);
        frames(2);
    }
    engine::ui::RectTransform& cardRect() const {
        return *parts.card->getComponent<engine::ui::RectTransform>();
    }
    // Lists the rows in the order the content holds them, as name=value, so one comparison covers
    // count, order and letter case. Each listed row must carry a UIMainPanelConfigItem, which is
    // used unchecked.
    std::vector<std::string> rows() const {
        std::vector<std::string> shown;
        for (const auto& row : parts.content->listConfigItems) {
            auto* item = row->getComponent<UI::UIMainPanelConfigItem>();
            shown.push_back(item->txtOptionName->text() + "=" + item->txtOptionValue->text());
        }
        return shown;
    }
};

} // namespace

TEST(TextEscapes, CatalogueEscapesBecomeTheirCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(Sofa\nTavnesby)", "Sofa\nTavnesby"},
        {R"(K\u00e4lla \"Ost\")", "K\xC3\xA4lla \"Ost\""},
        {R"(a\tb\\c)", "a\tb\\c"},
        {R"(\u20ac 12)", "\xE2\x82\xAC 12"},
        {R"(left \x alone\)", R"(left \x alone\)"},
        {R"(short \u00)", R"(short \u00)"},
    };
    for (const auto& [written, shown] : cases) {
        EXPECT_EQ(UI::ResolveEscapes(written), shown) << written;
    }
    // Case changes reach letters beyond ASCII, but ß has no single-letter capital here and stays.
    // With both flags set, lower case wins, as the second call shows.
    EXPECT_EQ(UI::ApplyCase("Größe äb", true, false), "GRÖßE ÄB");
    EXPECT_EQ(UI::ApplyCase("ÖLKÄNNE", true, true), "ölkänne");
}

TEST(MainPanel, AnEscapedLineBreakInTheNameShowsTwoLines) {
    Panel p;
    p.parts.content->SetArticleName(R"(Sofa\nTavnesby)");
    p.parts.content->SetPrice("1.299,00 €");
    p.frame();
    engine::ui::Text& name = *p.parts.content->txtProductName;
    EXPECT_EQ(name.text(), "Sofa\nTavnesby");
    ASSERT_TRUE(name.layout());
    EXPECT_EQ(name.layout()->lines, 2);
    EXPECT_FALSE(name.wasTrimmed()) << "the header is tall enough for two lines";
    // The price below the name stays clear of the buttons under it.
    const engine::ui::Rect price = p.parts.content->txtPrice->rectTransform()->screenRect();
    // Screen y grows upwards and a rect's y is its lower edge, so y plus height is the top edge
    // that the element above must clear.
    const engine::ui::Rect button =
        p.parts.listToggle->sceneObject().getComponent<engine::ui::RectTransform>()->screenRect();
    EXPECT_GE(price.y, button.y + button.height);
    EXPECT_GE(name.rectTransform()->screenRect().y, price.y + price.height) << "no overlap";
    engine::ui::Text& summaryName = *p.parts.content->txtProductNameConfigPanel;
    EXPECT_EQ(summaryName.text(), "Sofa\nTavnesby");
    // The summary's text is already set while its list is closed; it is opened for two frames so
    // that there is a layout to count lines in.
    p.parts.listToggle->SetState(1);
    p.frames(2);
    ASSERT_TRUE(summaryName.layout());
    EXPECT_EQ(summaryName.layout()->lines, 2);
    EXPECT_FALSE(summaryName.wasTrimmed()) << "the summary's title grows with the name";
    p.parts.listToggle->SetState(0);
    EXPECT_EQ(p.parts.content->txtPrice->text(), "1.299,00 €");

    // The flag is switched on before the next names are set, and the checks read only texts set
    // after it.
    p.parts.content->useUpperCase = true;
    p.parts.content->SetArticleName("Stuhl Kästrup");
    EXPECT_EQ(name.text(), "STUHL KÄSTRUP");
    p.parts.content->SetConfigurationName("Eiche");
    // The configuration name gets a line break at its end, which the comparison has to include.
    EXPECT_EQ(p.parts.content->txtConfigNameConfigPanel->text(), "EICHE\n");
    p.parts.content->EnableConfigurationName(false);
    EXPECT_FALSE(p.parts.content->txtConfigNameConfigPanel->sceneObject().activeSelf());
}

TEST(MainPanel, OptionRowsAreReplacedAndABrokenTemplateIsRefused) {
    Panel p;
    auto& content = *p.parts.content;
    // Set on the template, so every row copied from it later inherits the flag: Cover becomes
    // COVER while the value keeps its case.
    content.configItemTemplate->getComponent<UI::UIMainPanelConfigItem>()->HeadlineUpperCase = true;
    content.SetConfigPanel({"Cover", "Legs", "Size"}, {"Linen grey", "Oak", "3-seater"});
    EXPECT_EQ(p.rows(),
              (std::vector<std::string>{"COVER=Linen grey", "LEGS=Oak", "SIZE=3-seater"}));
    content.SetConfigPanel({"Cover", "Legs"}, {"Velvet"}); // a value short: the pairs only
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"COVER=Velvet"}));
    // No frame runs between the two calls, so the three old rows must have left the parent at
    // once; otherwise four children would be counted.
    EXPECT_EQ(content.parentConfigInfoContent->transform().children().size(), 1u);

    // A template without a row component: the copy goes, nothing is listed.
    engine::SceneObject& plain = p.element("PlainTemplate", {0, 0}, {10, 10});
    // One row from the call before is still listed here, so the empty results below show both that
    // old rows are cleared and that the refused copy leaves nothing behind.
    content.configItemTemplate = &plain;
    content.SetConfigPanel({"Cover"}, {"Velvet"});
    EXPECT_TRUE(content.listConfigItems.empty());
    EXPECT_TRUE(content.parentConfigInfoContent->transform().children().empty());
}

TEST(MainPanel, TheListCloseRightAfterOpeningDoesNothingLaterItCloses) {
    Panel p;
    auto& content = *p.parts.content;
    content.SetConfigPanel({"Cover"}, {"Linen grey"});
    engine::SceneObject& list = *p.parts.optionList;
    ASSERT_FALSE(list.activeSelf());

    // The tap on the toggle also reaches the close button in the same frame.
    p.parts.listToggle->SetState(1);
    // No frame is stepped since the toggle opened the list, so this press falls in the frame of
    // the opening and must be ignored.
    content.btnCloseConfigInfo->press();
    // Four frames leave time for a close that was merely delayed to show itself.
    p.frames(4);
    EXPECT_TRUE(list.activeSelf());
    EXPECT_EQ(p.parts.listToggle->State(), 1);

    // A real tap on the close button later closes it.
    p.frame();
    p.clickOn(content.btnCloseConfigInfo->sceneObject());
    p.frames(3);
    EXPECT_FALSE(list.activeSelf());
    EXPECT_EQ(p.parts.listToggle->State(), 0);

    // Opened by a tap, closed when the panel is disabled.
    p.clickOn(p.parts.listToggle->sceneObject());
    EXPECT_TRUE(list.activeSelf());
    // Disabling the component resets the toggle and hides the list at once; the checks follow
    // without another frame.
    content.setEnabled(false);
    EXPECT_EQ(p.parts.listToggle->State(), 0);
    EXPECT_FALSE(list.activeSelf());
}

TEST(InfoMenu, RowsAndTheButtonFollowWhatTheConfigurationTells) {
    // One call of GenerateContent and what must show afterwards; the row flags for the two
    // descriptions are derived from the inputs in the loop.
    struct Case {
        const char* what;
        bool phone;
        std::string description, shortDescription, designer, year;
        bool button;
        std::string designerShown; // "" when the row is hidden
        bool yearRow;
    };
    // On the desktop the year has a row of its own; on a phone it joins the designer, so A and
    // 1956 read "A, 1956" and the year row stays hidden. A year alone fills its row but does not
    // bring up the button.
    const std::vector<Case> cases = {
        {"nothing", false, "", "", "", "", false, "", false},
        {"a year alone", false, "", "", "", "1956", false, "", true},
        {"desktop", false, "Long", "Short", "Mette Laurin", "1956", true, "Mette Laurin", true},
        {"desktop without a year", false, "Long", "", "Mette Laurin", "", true, "Mette Laurin",
         false},
        {"phone", true, "", "", "A", "1956", true, "A, 1956", false},
        {"phone without a year", true, "", "", "A", "", true, "A", false},
        {"phone description only", true, "Long", "", "", "", true, "", false},
    };
    for (const Case& c : cases) {
        UI::MainPanelLayout layout;
        layout.phone = c.phone;
        Panel p(layout);
        UI::UIInfoMenu& info = *p.parts.info;
        info.GenerateContent(c.description, c.shortDescription, c.designer, c.year);
        // The text's parent is its row. activeSelf reads the row's own flag, so the answer does
        // not depend on whether the info panel around it is open.
        const auto rowShown = [](engine::ui::Text& text) {
            return text.transform().parent()->sceneObject().activeSelf();
        };
        EXPECT_EQ(p.parts.infoToggle->sceneObject().activeSelf(), c.button) << c.what;
        EXPECT_EQ(rowShown(*info.infoItemDesigner), !c.designerShown.empty()) << c.what;
        if (!c.designerShown.empty()) {
            EXPECT_EQ(info.infoItemDesigner->text(), c.designerShown) << c.what;
        }
        EXPECT_EQ(rowShown(*info.infoItemDesignYear), c.yearRow) << c.what;
        // The description argument decides the row of infoItemShortDescription and the short one
        // the row of infoItemDescription: with "Long" and an empty short text, only the first of
        // these two rows shows.
        EXPECT_EQ(rowShown(*info.infoItemShortDescription), !c.description.empty()) << c.what;
        EXPECT_EQ(rowShown(*info.infoItemDescription), !c.shortDescription.empty()) << c.what;
    }
}

TEST(InfoMenu, TheToggleOpensThePanelAndTheCloseButtonClosesIt) {
    Panel p;
    p.parts.info->GenerateContent("A lamp of brass and linen.", "", "Mette Laurin", "1956");
    p.frame();
    ASSERT_FALSE(p.parts.infoPanel->activeSelf());
    p.clickOn(p.parts.infoToggle->sceneObject());
    EXPECT_TRUE(p.parts.infoPanel->activeSelf());
    p.parts.info->btnClose->press(); // the opening click is still in flight
    p.frames(4);
    EXPECT_TRUE(p.parts.infoPanel->activeSelf());
    p.clickOn(p.parts.info->btnClose->sceneObject());
    p.frames(3);
    EXPECT_FALSE(p.parts.infoPanel->activeSelf());
}

TEST(Drawer, OpensOnItsButtonAndATapOutsideClosesItATapInsideNot) {
    Panel p;
    UI::UIOpenClosePropertyPanel& drawer = *p.parts.drawer;
    auto& rect = p.cardRect();
    // Taken before the first tap, as the position the card must return to exactly.
    const float closed = rect.anchoredPosition.y;
    std::vector<bool> shown;
    // Records each show or hide event for the whole test; the tap inside the card must add none,
    // which the comparison after closing proves.
    drawer._onShowHideElements.addListener([&](bool show) { shown.push_back(show); });

    p.clickOn(p.parts.sizeToggle->sceneObject());
    int frames = 0;
    // The limit of 200 frames ends the loop if the slide never does, and the open check after it
    // then fails instead of the test hanging.
    for (; drawer.IsAnimating() && frames < 200; ++frames) {
        p.frame();
    }
    EXPECT_GT(frames, 3) << "the card slides over several frames";
    ASSERT_TRUE(drawer.IsOpen());
    // The card rises by its height less its minimum height, the part that shows when closed. A
    // card 300 high with a minimum of 80 would rise by 220.
    const float open = closed + rect.height() - engine::ui::minHeight(rect);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, open);

    // Inside the card (its empty panel area): stays open.
    const engine::ui::Rect card = rect.screenRect();
    p.click({card.x + card.width / 2, card.y + 40});
    // Twenty frames would reveal a slide started by mistake, as the position is compared again
    // afterwards.
    p.frames(20);
    EXPECT_TRUE(drawer.IsOpen());
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, open);

    // Beside it, over the 3D view: closes.
    p.click({card.x + card.width + 200, 300});
    // The click must have started the slide by now: if it had not, the loop would end at once and
    // the checks below would find the drawer open.
    for (frames = 0; drawer.IsAnimating() && frames < 200; ++frames) {
        p.frame();
    }
    EXPECT_FALSE(drawer.IsOpen());
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, closed);
    EXPECT_EQ(p.parts.sizeToggle->State(), 0);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));

    // Jumps: no slide, the toggle follows without raising its event.
    int toggleEvents = 0;
    // Added only after both slides, so the count covers just the two jumps below.
    p.parts.sizeToggle->_onStateChanged.addListener(
        [&](BUI::UIMultiStateButton&, int) { ++toggleEvents; });
    drawer.SetIsOpen(true);
    EXPECT_TRUE(drawer.IsOpen());
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, open);
    EXPECT_EQ(p.parts.sizeToggle->State(), 1);
    drawer.SetIsOpen(false);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, closed);
    EXPECT_EQ(toggleEvents, 0);
}

TEST(Drawer, SlidesInAboutTheSameTimeOnSlowFramesAsAt60FramesASecond) {
    // Frames of a tenth of a second (a slow page): the card must not take six times as long.
    Panel fast;
    Panel slow;
    // Adds up simulated seconds rather than real ones, so the result does not depend on how fast
    // the machine runs the test.
    const auto slideSeconds = [](Panel& p, float frameSeconds) {
        p.parts.sizeToggle->SetState(1);
        float seconds = 0.0f;
        for (int frames = 0; p.parts.drawer->IsAnimating() && frames < 200; ++frames) {
            p.world.step(frameSeconds);
            seconds += frameSeconds;
        }
        EXPECT_TRUE(p.parts.drawer->IsOpen());
        return seconds;
    };
    const float atSixty = slideSeconds(fast, 1.0f / 60.0f);
    const float atTen = slideSeconds(slow, 0.1f);
    // Long steps must not overshoot: both cards have to stop at the same height.
    EXPECT_FLOAT_EQ(slow.cardRect().anchoredPosition.y, fast.cardRect().anchoredPosition.y);
    // One slow frame for the wait before the slide, one for its last step.
    EXPECT_LE(atTen, atSixty + 0.3f) << "at 60 fps the slide takes " << atSixty << " s";
}

// ---- pixels

namespace {

// The renderer is created from the context, so the context is declared first: members are
// destroyed in reverse order and the renderer goes before it. After a failure, why holds the
// reason.
struct UiGpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::UiRenderer> ui;
    std::string why;
};

// Created on the first call and kept for the rest of the process; a failed attempt is kept too and
// not tried again.
UiGpu& uiGpu() {
    static UiGpu shared = [] {
        UiGpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        made.ui = made.context ? engine::UiRenderer::create(*made.context, &made.why) : nullptr;
        return made;
    }();
    return shared;
}

// A colour panel's look in the drawer's panel area: a heading and nine swatches, the chosen one
// ringed.
void AddSwatches(PanelWorld& w, engine::SceneObject& area) {
    engine::SceneObject& heading = w.element("Heading", {0, 0}, {0, 24}, &area);
    auto& headingRect = *heading.getComponent<engine::ui::RectTransform>();
    // Both anchors lie on the parent's top edge, from its left to its right corner, so the heading
    // is as wide as the area. The pivot at the top left makes the offset of -14 the distance of
    // its top from that edge.
    headingRect.anchorMin = {0, 1};
    headingRect.anchorMax = {1, 1};
    headingRect.pivot = {0, 1};
    headingRect.anchoredPosition = {0, -14};
    auto& text = heading.addComponent<engine::ui::Text>();
    text.setText("<b>Cover</b>  Linen grey");
    text.fontSize = 14;
    text.color = {0.11f, 0.12f, 0.14f, 1};
    text.vertical = engine::VerticalAlign::Middle;
    engine::SceneObject& grid = w.element("Grid", {0, 0}, {0, 0}, &area);
    auto& gridRect = *grid.getComponent<engine::ui::RectTransform>();
    gridRect.anchorMin = {0, 1};
    gridRect.anchorMax = {1, 1};
    gridRect.pivot = {0, 1};
    // The heading ends at 14 + 24 = 38 below the top, which leaves a gap of 8 above the grid.
    gridRect.anchoredPosition = {0, -46};
    // Two rows of 40 with 8 between them take 88 of this height.
    gridRect.sizeDelta = {0, 100};
    auto& layout = grid.addComponent<engine::ui::GridLayoutGroup>();
    layout.cellSize = {64, 40};
    layout.spacing = {8, 8};
    const glm::vec4 colours[] = {
        {0.80f, 0.78f, 0.74f, 1}, {0.62f, 0.60f, 0.57f, 1}, {0.35f, 0.36f, 0.38f, 1},
        {0.16f, 0.24f, 0.36f, 1}, {0.55f, 0.29f, 0.22f, 1}, {0.69f, 0.56f, 0.33f, 1},
        {0.33f, 0.42f, 0.31f, 1}, {0.86f, 0.84f, 0.80f, 1}, {0.12f, 0.12f, 0.13f, 1}};
    int index = 0;
    for (const glm::vec4& colour : colours) {
        engine::SceneObject& swatch =
            w.element("Swatch" + std::to_string(index), {0, 0}, {64, 40}, &grid);
        // The swatch's own image is the ring: the fill is 60 by 36, set in by 2, so a border 2
        // wide stays visible around it, blue on the chosen swatch and light grey on the others.
        swatch.addComponent<engine::ui::Image>().color =
            index == 1 ? glm::vec4(0.05f, 0.35f, 0.85f, 1) : glm::vec4(0.9f, 0.9f, 0.9f, 1);
        engine::SceneObject& fill = w.element("Fill", {2, 2}, {60, 36}, &swatch);
        fill.addComponent<engine::ui::Image>().color = colour;
        swatch.addComponent<engine::ui::Button>();
        auto& state = swatch.addComponent<BUI::UIMultiStateButton>();
        state._states.resize(2);
        // The same index that gets the blue ring starts in state 1, so look and state agree.
        state._iState = index == 1 ? 1 : 0;
        ++index;
    }
    grid.addComponent<UI::UIColorArrayAlign>().gridLayout = &layout;
}

} // namespace

TEST(MainPanelPicture, MatchesTheGoldenImage) {
    // Without a GPU context the test is skipped with the reason, not failed.
    if (!uiGpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << uiGpu().why;
    }
    Panel p;
    // The room behind the panel, on a canvas of its own below it.
    engine::SceneObject& backdrop = p.world.createObject("Backdrop");
    backdrop.addComponent<engine::ui::RectTransform>();
    backdrop.addComponent<engine::ui::Canvas>().sortingOrder = -1;
    backdrop.addComponent<engine::ui::Image>().color = {0.91f, 0.90f, 0.88f, 1};

    auto& content = *p.parts.content;
    content.SetArticleName("Lounge Chair Kestrup");
    content.SetConfigurationName("Oak, linen grey");
    content.SetPrice("1.299,00 €");
    content.SetConfigPanel({"Cover", "Frame", "Cushion", "Delivery"},
                           {"Linen grey", "Oiled oak", "Feather", "2–3 weeks"});
    p.parts.info->GenerateContent(
        "A low lounge chair with a frame of solid oak and a loose, feather-filled cushion.",
        "Made to be sat in for hours.", "Mette Laurin", "1956");
    AddSwatches(p, *p.parts.panelArea);
    p.frames(2);
    p.parts.listToggle->SetState(1);
    p.parts.infoToggle->SetState(1);
    p.frames(3);

    std::string why;
    auto target = engine::RenderTexture::create(1280, 720, 1, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(uiGpu().ui->render(p.world, *target, 96.0f));
    const engine::Image image = target->readPixels();
    // The variable holds the path to write to. The picture is saved before any comparison, so it
    // is there even when the test fails later.
    if (const char* keep = std::getenv("ZELVAR_UI_PICTURE")) { // to look at it
        ASSERT_TRUE(engine::files::writeBytes(keep, engine::encodePng(image)));
    }
    const std::string golden = std::string(ZELVAR_TEST_GOLDEN_DIR) + "/MainPanel.png";
    // Only a value starting with 1 rewrites the stored image; unset, empty or 0 goes on to
    // compare. The run then ends as skipped, since an image compared with itself would prove
    // nothing.
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    // Sizes are checked first because the loop below reads both images at the same x and y.
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    // Drivers round text edges differently: a few levels anywhere, more on a few pixels.
    int differing = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* a = image.pixel(x, y);
            const std::uint8_t* b = expected->pixel(x, y);
            // Only the first three channels count. A difference of 6 passes and 7 does not, and
            // the break counts a pixel once however many channels differ.
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a[c]) - int(b[c])) > 6) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // At 1280 by 720 this allows 921600 / 300 = 3072 differing pixels; the test fails from 3073
    // on.
    if (differing > image.width * image.height / 300) {
        // The picture goes to the temporary directory, leaving the stored one untouched. The
        // result of writing it is dropped on purpose, so the pixel failure is reported either way.
        const auto actual = std::filesystem::temp_directory_path() / "MainPanel-actual.png";
        (void)engine::files::writeBytes(actual.string(), engine::encodePng(image));
        ADD_FAILURE() << differing << " pixels differ by more than 6; the image is in " << actual;
    }
}
