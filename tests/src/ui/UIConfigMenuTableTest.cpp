// The table configurator's panel on the shipped table article, driven by a scripted pointer and
// keyboard through the event system: typed and stepped sizes (and typing that is refused),
// the configuration buttons with the swatches rebuilt for the new offer, a swatch press that
// repaints the top, the price line, the card's place at phone, tablet and desktop sizes, and the
// card drawn at a desktop size against a golden image (ZELVAR_UPDATE_GOLDENS=1 writes it anew;
// ZELVAR_PANELS_PICTURE=<folder> keeps the picture).

#include "ui/UIConfigMenuTable.h"

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/GraphicsHelper.h"
#include "OptionPanelRig.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/Image.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIColorFrame.h"
#include "ui/UIConfigMenuTableTemplates.h"
#include "ui/UIScalingMenu.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Brenvik;
using namespace Brenvik::UI;

namespace {

namespace ui = engine::ui;

// The shipped table in the "Main" scene's world with the panel over an overlay canvas.
struct TableRig {
    glm::ivec2 screen;
    // Holds the world that the canvas, event system, table and panel are all created in, so it
    // comes before the input and the pointers into that world.
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    // Points into the source owned by `input`, so it is good only as long as `input` lives.
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    ui::Canvas* canvas = nullptr;
    Zelvar::ArticleInstance* table = nullptr;
    TablePanelParts parts;

    // Builds in a fixed order: components registered, font set, input and canvas made, table
    // spawned and selected, and then the panel over it. A constructor cannot use ASSERT, which
    // returns, so failures are only recorded here and each test asks Ready() before it goes on.
    explicit TableRig(glm::ivec2 size = {1280, 800}) : screen(size) {
        EXPECT_TRUE(session.Ready()) << session.Error();
        Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        // Set before the panel is built, as its texts are measured and drawn with the default
        // font.
        ui::Text::setDefaultFont(panelstest::shippedFont());
        engine::World& world = session.GetWorld();
        auto source = std::make_unique<engine::ScriptedInputSource>(size);
        source->moveMouse({2, 2});
        // Taken before the move below, after which `source` would be null.
        script = source.get();
        input = std::make_unique<engine::Input>(world, std::move(source));

        engine::SceneObject& canvasObject = world.createObject("Canvas");
        canvasObject.addComponent<ui::RectTransform>();
        canvas = &canvasObject.addComponent<ui::Canvas>();
        canvasObject.addComponent<ui::GraphicRaycaster>();
        world.createObject("EventSystem").addComponent<ui::EventSystem>().setInput(input.get());
        // The page behind the card, so the picture is opaque.
        engine::SceneObject& area = world.createObject("Area", canvasObject.transform());
        auto& rect = area.addComponent<ui::RectTransform>();
        // Anchored to all four corners with no extra size, so the area always covers the whole
        // canvas.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        auto& page = area.addComponent<ui::Image>();
        page.color = PanelStyle::kColumn;
        // The page fills the screen behind the card and must not catch the pointer.
        page.raycastTarget = false;

        auto* selection = world.findFirst<AR::GetSceneObject>();
        EXPECT_NE(selection, nullptr);
        table = session.Spawn(Zelvar::ArticlePrefab::EArticle::TableArvelund);
        EXPECT_NE(table, nullptr) << session.Error();
        // The EXPECTs above do not stop the constructor, so both pointers are tested before use.
        if (selection && table) {
            selection->SetArticleInstanceSelected(table);
        }
        TablePanelBinding binding;
        // The order here is the order of parts.configurationButtons: index 0 is the fixed table,
        // index 1 the extendable one.
        binding.configurations = {{"ARV-F", "Fixed"}, {"ARV-X", "Extendable"}};
        parts = BuildTablePanel(world, area, binding, selection);
        // Written before the panel is activated and settled, so the price line reads "1290 EUR"
        // from the first check on.
        parts.table->strUnit = "EUR";
        parts.root->setActive(true);
        settle();
    }
    // The default font is shared by the whole process, so it is taken back for the suites that run
    // afterwards.
    ~TableRig() { ui::Text::setDefaultFont(nullptr); }

    bool Ready() const { return table && parts.root; }
    void frame() {
        // Laid out before the step, so the pointer is tested against rectangles of the current
        // size and content.
        canvas->update(screen);
        session.Step();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    void settle() { frames(12); }
    glm::vec2 centreOf(const engine::SceneObject& object) {
        // A row may have appeared, gone or moved since the last frame; without a fresh layout the
        // click could land on its old place.
        canvas->update(screen);
        return object.getComponent<ui::RectTransform>()->screenRect().centre();
    }
    // Move, press and release each get a frame of their own, so the event system sees them as
    // separate steps. The pointer is then parked in the corner again, so that no hover stays on
    // the card and shows up in a picture.
    void click(const engine::SceneObject& object) {
        script->moveMouse(centreOf(object));
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(2);
        script->moveMouse({2, 2});
        frames(2);
    }
    // Types into a size field as a user does: a click into it, the text, Enter.
    void type(UISizeController& field, const std::string& text) {
        click(field.inputField->sceneObject());
        ui::InputField* focused = ui::InputField::focused();
        ASSERT_EQ(focused, field.inputField.get());
        // The field still holds the old size. Without clearing it first, typing "200" into "160"
        // would not leave a plain "200".
        focused->selectAll();
        script->pressKey(engine::Key::Backspace);
        frame();
        script->releaseKey(engine::Key::Backspace);
        frame();
        ASSERT_EQ(focused->text(), "");
        // Handed to the field directly, without key events per character; only Backspace and Enter
        // go through the scripted keyboard. Enter is what submits the text, even an empty one.
        focused->typeText(text);
        script->pressKey(engine::Key::Enter);
        frame();
        script->releaseKey(engine::Key::Enter);
        frames(2);
    }
    // Empty both when the table has no such group at present and when its option has no SKU, so a
    // test can compare without checking for null.
    std::string Option(const std::string& group) const {
        auto* option = table->GetArticleInstanceOption(group);
        return option && option->SKU() ? *option->SKU() : "";
    }
    std::string Configuration() const {
        return table->ArticleConfigurationCurrent()->SKUConfiguration().value_or("");
    }
    // Null when the row does not offer the SKU. A changed offer rebuilds the row, so look the
    // swatch up again after a switch and do not keep the pointer.
    engine::SceneObject* Swatch(UIColorController& row, const std::string& sku) {
        for (auto& [object, option] : row.Swatches()) {
            if (option && option->SKU() == sku) {
                return object;
            }
        }
        return nullptr;
    }
    // Collects every marked swatch and not just the first, so comparing with a list of one also
    // proves that no second mark was left behind.
    std::vector<std::string> Marked(UIColorController& row) {
        std::vector<std::string> marked;
        for (auto& [object, option] : row.Swatches()) {
            if (object->getComponent<BUI::UIMultiStateButton>()->State() == 1) {
                marked.push_back(option->SKU().value_or(""));
            }
        }
        return marked;
    }
};

} // namespace

TEST(GraphicsHelper, RGBToHSV) {
    struct Case {
        glm::vec3 rgb;
        float hue, saturation, value;
    };
    // Hue is in degrees, the other two run from 0 to 1. For {1, 0.2, 0.2} the value is the largest
    // channel, 1, and the saturation (1 - 0.2) / 1 = 0.8. For {1, 0, 0.5} the hue comes to 60 x (0
    // - 0.5) = -30 and wraps round to 330. Grey and black have no hue, and black no saturation
    // either, so these are expected as 0.
    for (const Case& c : std::vector<Case>{{{1, 0.2f, 0.2f}, 0, 0.8f, 1},
                                           {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
                                           {{0, 0, 0}, 0, 0, 0},
                                           {{0.2f, 1, 0.2f}, 120, 0.8f, 1},
                                           {{0.2f, 0.2f, 1}, 240, 0.8f, 1},
                                           {{1, 0, 0.5f}, 330, 1, 1}}) {
        // Starts outside the valid range, so a result that is never written fails the check.
        float h = -1, s = -1, v = -1;
        BUtilities::GraphicsHelper::RGBToHSV(c.rgb.x, c.rgb.y, c.rgb.z, 1, h, s, v);
        EXPECT_NEAR(h, c.hue, 1e-3f) << c.rgb.x << " " << c.rgb.y << " " << c.rgb.z;
        EXPECT_NEAR(s, c.saturation, 1e-3f);
        EXPECT_NEAR(v, c.value, 1e-3f);
    }
}

TEST(UIConfigMenuTable, SizeFieldsWriteTheSizeGroupsAndThePriceFollows) {
    TableRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_EQ(rig.Configuration(), "ARV-F");
    EXPECT_EQ(rig.Option("dilLength"), "160");
    EXPECT_EQ(rig.parts.price->text(), "1290 EUR");
    EXPECT_EQ(rig.parts.length->inputField->text(), "160");

    // An exact size: it is taken as typed and leaves no message, unlike the sizes between two
    // offers further down.
    rig.type(*rig.parts.length, "200");
    EXPECT_EQ(rig.Option("dilLength"), "200");
    EXPECT_EQ(rig.parts.length->scalingScript->CurrentValue(), "200");
    EXPECT_EQ(rig.parts.price->text(), "1510 EUR") << "the 200 cm top costs 220 more";
    EXPECT_EQ(rig.parts.length->Message(), "");

    // At 200 cm the wider top is offered: the width's stepper reaches it.
    rig.click(rig.parts.width->scalingScript->btnNext->sceneObject());
    EXPECT_EQ(rig.Option("diwWidth"), "100");
    EXPECT_EQ(rig.parts.width->inputField->text(), "100");
    EXPECT_EQ(rig.parts.price->text(), "1590 EUR");

    // Between two sizes the nearer one is taken (the smaller on a tie), and the field says so.
    rig.type(*rig.parts.length, "235 cm");
    EXPECT_EQ(rig.Option("dilLength"), "240");
    EXPECT_EQ(rig.parts.length->inputField->text(), "240");
    EXPECT_NE(rig.parts.length->Message().find("240 cm"), std::string::npos);
    rig.type(*rig.parts.length, "170");
    EXPECT_EQ(rig.Option("dilLength"), "160");
    // The narrower length no longer offers the wide top: the width followed the instance.
    EXPECT_EQ(rig.Option("diwWidth"), "90");
    EXPECT_EQ(rig.parts.width->inputField->text(), "90");
}

TEST(UIConfigMenuTable, TypedSizesThatAreNotOnOfferChangeNothingAndSayWhy) {
    TableRig rig;
    ASSERT_TRUE(rig.Ready());
    // Moves away from the initial 160 first, so that a refusal that keeps the size can be told
    // from one that falls back to the start.
    rig.type(*rig.parts.length, "180");
    ASSERT_EQ(rig.Option("dilLength"), "180");
    // The SKU of the whole article, so a change to any group would show and not only one to the
    // typed field.
    const std::string sku = rig.table->ArticleSKU().SKU();

    struct Case {
        UISizeController* field;
        std::string typed;
        std::string says;  // part of the message
        std::string shown; // the field's text afterwards
    };
    // The cases run one after another on the same table. As each must leave the SKU alone, the
    // next starts from the same 180 x 90. Unlike 170 in the test above, 300 and 20 lie outside the
    // range of 160 to 240, so they are refused and not moved to the nearest size.
    for (const Case& c : std::vector<Case>{
             {rig.parts.length, "long", "\"long\" is not a length", "180"},
             {rig.parts.length, "1,8 m", "not a length", "180"},
             {rig.parts.length, "-200", "not a length", "180"},
             {rig.parts.length, "300", "300 cm is not available: length from 160 to 240 cm", "180"},
             {rig.parts.length, "20", "from 160 to 240 cm", "180"},
             {rig.parts.length, "", "Enter a length from 160 to 240 cm", "180"},
             {rig.parts.length, "   ", "Enter a length", "180"},
             // At 180 cm only the narrow top is made.
             {rig.parts.width, "100", "only 90 cm with the current choices", "90"},
         }) {
        rig.type(*c.field, c.typed);
        EXPECT_EQ(rig.table->ArticleSKU().SKU(), sku) << "typed: " << c.typed;
        EXPECT_NE(c.field->Message().find(c.says), std::string::npos)
            << "typed: '" << c.typed << "', message: " << c.field->Message();
        // The refused text does not stay in the field: it returns to the size the table really
        // has.
        EXPECT_EQ(c.field->inputField->text(), c.shown) << "typed: " << c.typed;
        EXPECT_TRUE(c.field->txtMessage->sceneObject().activeSelf());
    }
    // A good size afterwards clears the message.
    rig.type(*rig.parts.length, "200");
    EXPECT_EQ(rig.Option("dilLength"), "200");
    EXPECT_EQ(rig.parts.length->Message(), "");
    // Clearing means both an empty message and its text object switched off.
    EXPECT_FALSE(rig.parts.length->txtMessage->sceneObject().activeSelf());
}

TEST(UIConfigMenuTable, ConfigurationButtonsSwitchTheConfigurationAndRebuildTheSwatches) {
    TableRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_EQ(rig.parts.configurationButtons.size(), 2u);
    UIButtonSKU& fixed = *rig.parts.configurationButtons[0];
    UIButtonSKU& extendable = *rig.parts.configurationButtons[1];
    EXPECT_TRUE(fixed.IsSelected());
    EXPECT_FALSE(extendable.IsSelected());
    EXPECT_EQ(rig.parts.top->Swatches().size(), 4u);
    EXPECT_EQ(rig.parts.edge->Swatches().size(), 2u);
    // Kept only to compare addresses after the switch; the object behind it may be gone by then,
    // so it must not be used.
    engine::SceneObject* oakBefore = rig.Swatch(*rig.parts.top, "OAK");

    rig.click(extendable.sceneObject());
    EXPECT_EQ(rig.Configuration(), "ARV-X");
    EXPECT_TRUE(extendable.IsSelected());
    EXPECT_FALSE(fixed.IsSelected());
    EXPECT_EQ(rig.parts.price->text(), "1690 EUR");
    // The extendable table's offer: two tops, no width and no edge choice.
    std::vector<std::string> tops;
    for (auto& [object, option] : rig.parts.top->Swatches()) {
        tops.push_back(option->SKU().value_or(""));
    }
    // Compared as a list, so the order of the swatches counts as well as their number.
    EXPECT_EQ(tops, (std::vector<std::string>{"OAK", "WAL"}));
    EXPECT_NE(rig.Swatch(*rig.parts.top, "OAK"), oakBefore) << "the row was rebuilt";
    // Oak is offered by both configurations, so it stays chosen, and the new row has to carry the
    // mark over.
    EXPECT_EQ(rig.Marked(*rig.parts.top), (std::vector<std::string>{"OAK"}));
    EXPECT_FALSE(rig.parts.width->sceneObject().activeSelf());
    EXPECT_FALSE(rig.parts.edge->sceneObject().activeSelf());
    // Hiding the row is not enough: its swatches still stand for options the extendable table does
    // not have.
    EXPECT_TRUE(rig.parts.edge->Swatches().empty()) << "no stale edge swatches to press";
    EXPECT_EQ(rig.parts.length->scalingScript->Values().size(), 3u);

    // Back again: rows that were hidden and emptied must return with their full offer.
    rig.click(fixed.sceneObject());
    EXPECT_EQ(rig.Configuration(), "ARV-F");
    EXPECT_TRUE(fixed.IsSelected());
    EXPECT_FALSE(extendable.IsSelected());
    EXPECT_EQ(rig.parts.top->Swatches().size(), 4u);
    EXPECT_TRUE(rig.parts.width->sceneObject().activeSelf());
    ASSERT_EQ(rig.parts.edge->Swatches().size(), 2u);
    // The edge options have no colour: white chips named after them, outlined on the card.
    for (auto& [object, option] : rig.parts.edge->Swatches()) {
        EXPECT_TRUE(object->getComponent<UIColorFrame>()->OutlineOn());
        EXPECT_FALSE(object->getComponentInChildren<ui::Text>()->text().empty());
    }
    EXPECT_FALSE(rig.Swatch(*rig.parts.top, "WAL")->getComponent<UIColorFrame>()->OutlineOn());

    // A configuration set elsewhere moves the mark; no button is left marked beside it.
    rig.table->SetConfigurationSKU("ARV-X");
    rig.frames(2);
    EXPECT_TRUE(extendable.IsSelected());
    EXPECT_FALSE(fixed.IsSelected());
}

TEST(UIConfigMenuTable, ARestrictionShowsTheMatchingSwatchesAndBuildsNothingNewWhenRepeated) {
    TableRig rig;
    ASSERT_TRUE(rig.Ready());
    // Limits the row to the three wooden tops of the four on offer.
    rig.parts.top->UpdateColors("Wood");
    // A copy, not a reference, so the second call cannot change what it is compared with.
    const auto first = rig.parts.top->Swatches();
    std::vector<std::string> shown;
    for (auto& [object, option] : first) {
        shown.push_back(option->SKU().value_or(""));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"OAK", "ASH", "WAL"}));
    rig.parts.top->UpdateColors("Wood");
    const auto second = rig.parts.top->Swatches();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The same objects and not just the same SKUs: a repeated restriction must reuse the
        // swatches it already has.
        EXPECT_EQ(second[i].first, first[i].first);
    }
}

namespace {

struct Studio {
    // Null when the studio could not be created; `why` then holds the reason for the skip message.
    std::unique_ptr<Zelvar::ArticlePhotoStudio> studio;
    std::string why;
};

// Created on the first call and kept for the rest of the process. A failure is kept too, so later
// calls do not try again.
Studio& studio() {
    static Studio shared = [] {
        Studio made;
        made.studio = Zelvar::ArticlePhotoStudio::Create(&made.why);
        return made;
    }();
    return shared;
}

} // namespace

TEST(UIConfigMenuTable, ASwatchPressChangesTheOptionAndRepaintsTheTop) {
    TableRig rig;
    ASSERT_TRUE(rig.Ready());
    if (!studio().studio) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << studio().why;
    }
    // Taken before the first photograph, so that whatever context was current comes back at the
    // end of the test, also when an ASSERT leaves it early.
    const panelstest::KeepCurrentContext keep;
    // Straight down on the top's centre: the top fills the middle of the picture.
    Zelvar::PhotoSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.orbit = Zelvar::OrbitPose{0.0f, 20.0f, 3.0f};
    std::string why;
    // Photographed before the press, with the same settings as the second picture, so the only
    // difference between the two is the table's top.
    const auto oak =
        studio().studio->Photograph(rig.session.GetWorld(), *rig.table, settings, &why);
    ASSERT_TRUE(oak) << why;

    engine::SceneObject* walnut = rig.Swatch(*rig.parts.top, "WAL");
    ASSERT_NE(walnut, nullptr);
    rig.click(*walnut);
    EXPECT_EQ(rig.Option("matTop"), "WAL");
    // The mark moved from oak to walnut; a list of one shows that oak lost it.
    EXPECT_EQ(rig.Marked(*rig.parts.top), (std::vector<std::string>{"WAL"}));
    EXPECT_EQ(rig.parts.top->txtColorName->text(), "WALNUT");
    EXPECT_EQ(rig.parts.price->text(), "1530 EUR");

    const auto repainted =
        studio().studio->Photograph(rig.session.GetWorld(), *rig.table, settings, &why);
    ASSERT_TRUE(repainted) << why;
    // The middle of the 160 x 120 picture, a spot on the table top in both photographs.
    const std::uint8_t* before = oak->pixel(80, 60);
    const std::uint8_t* after = repainted->pixel(80, 60);
    // Sums of three channels from 0 to 255, added as ints, so nothing wraps. A margin of 150 is an
    // average of 50 per channel, more than slight differences in rendering would give.
    EXPECT_GT(before[0] + before[1] + before[2], after[0] + after[1] + after[2] + 150)
        << "walnut is much darker than oak";

    // Pressing the marked swatch again changes nothing.
    const std::string sku = rig.table->ArticleSKU().SKU();
    // Looked up anew, in case the first press rebuilt the row. Pressing the chosen swatch must not
    // work as a toggle that takes the choice away.
    rig.click(*rig.Swatch(*rig.parts.top, "WAL"));
    EXPECT_EQ(rig.table->ArticleSKU().SKU(), sku);
}

// ---- the card's place

struct LayoutCase {
    // Serves as the suffix of the test's name and in the picture's file name, so it may hold only
    // letters, digits and underscores, as GoogleTest asks of parameter names.
    const char* name;
    glm::ivec2 screen;
    TablePanelLayout layout;
};

class TablePanelPlace : public testing::TestWithParam<LayoutCase> {};

// Checks the layout chosen for each screen size, then the card's rectangle. Positions count from
// the bottom left, so card.y is the lower edge and card.y + card.height the upper one.
TEST_P(TablePanelPlace, TheCardFitsTheScreen) {
    const LayoutCase& c = GetParam();
    TableRig rig(c.screen);
    ASSERT_TRUE(rig.Ready());
    auto* layout = rig.parts.root->getComponent<UIConfigMenuTableLayout>();
    EXPECT_EQ(layout->Current(), c.layout);
    // Lays the canvas out once more, so the rectangles read below belong to this screen size.
    rig.canvas->update(c.screen);
    const ui::Rect card = rig.parts.root->getComponent<ui::RectTransform>()->screenRect();
    EXPECT_GE(card.x, 0.0f);
    EXPECT_LE(card.x + card.width, float(c.screen.x));
    EXPECT_GE(card.y, 0.0f);
    EXPECT_LE(card.y + card.height, float(c.screen.y));
    // On the 390 x 800 phone the sheet must be wider than 351 and end below 480. On the 820 wide
    // tablet the card must be narrower than 369 and start right of 410; on the 1280 wide desktop
    // the limits are 576 and 640.
    if (c.layout == TablePanelLayout::Phone) {
        // A sheet across the bottom, the table visible above it.
        EXPECT_GT(card.width, c.screen.x * 0.9f);
        EXPECT_LT(card.y + card.height, c.screen.y * 0.6f);
    } else {
        // A card at the right, the table visible beside it.
        EXPECT_LT(card.width, c.screen.x * 0.45f);
        EXPECT_GT(card.x, c.screen.x * 0.5f);
        EXPECT_GT(card.height, 500.0f) << "the whole content";
    }
    // The price line and the first swatches are on the card.
    const ui::Rect price =
        rig.parts.price->sceneObject().getComponent<ui::RectTransform>()->screenRect();
    // Tested by its centre, so a price line that only touches the card's edge from outside does
    // not count.
    EXPECT_TRUE(card.contains(price.centre()));

    // ZELVAR_PANELS_PICTURE=<folder> keeps a picture of each size for a look.
    const char* folder = std::getenv("ZELVAR_PANELS_PICTURE");
    // The picture is an extra: without the variable or a GPU the layout checks above still count
    // and the test does not skip.
    if (folder && panelstest::gpu().ui) {
        rig.settle();
        const panelstest::KeepCurrentContext keep;
        panelstest::gpu().context->makeCurrent();
        auto target = engine::RenderTexture::create(c.screen.x, c.screen.y, 1, nullptr);
        if (target && panelstest::gpu().ui->render(rig.session.GetWorld(), *target)) {
            engine::files::writeBytes(std::string(folder) + "/table-" + c.name + ".png",
                                      engine::encodePng(target->readPixels()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TablePanelPlace,
    testing::Values(LayoutCase{"phone", {390, 800}, TablePanelLayout::Phone},
                    LayoutCase{"tablet", {820, 1100}, TablePanelLayout::Tablet},
                    LayoutCase{"desktop", {1280, 800}, TablePanelLayout::Desktop}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- picture

TEST(UIConfigMenuTable, TheCardAtADesktopSizeMatchesTheGoldenImage) {
    TableRig rig({1280, 800});
    ASSERT_TRUE(rig.Ready());
    // After the Ready check, so a broken rig fails even on a machine where the picture has to be
    // skipped.
    REQUIRE_GPU();
    rig.settle();
    std::optional<engine::Image> screen;
    {
        // The block limits how long the UI renderer's context stays current. `target` is declared
        // after `keep` and so is destroyed before it, while that context is still current; the
        // earlier context returns at the closing brace.
        const panelstest::KeepCurrentContext keep;
        panelstest::gpu().context->makeCurrent();
        std::string why;
        auto target = engine::RenderTexture::create(rig.screen.x, rig.screen.y, 1, &why);
        ASSERT_TRUE(target) << why;
        ASSERT_TRUE(panelstest::gpu().ui->render(rig.session.GetWorld(), *target));
        // Read inside the block because the target does not outlive it; the image is kept in
        // memory for the comparison.
        screen = target->readPixels();
    }
    ASSERT_TRUE(screen);
    // Only the card's column: the right 420 pixels.
    constexpr int kWidth = 420;
    engine::Image image;
    image.width = kWidth;
    image.height = screen->height;
    // Copies the right end of each row, from pixel 860 of 1280, as 420 x 4 = 1680 bytes. Rows are
    // appended in the same order, so the result is a complete image of 420 x 800.
    for (int y = 0; y < screen->height; ++y) {
        const std::uint8_t* row = screen->pixel(screen->width - kWidth, y);
        image.rgba.insert(image.rgba.end(), row, row + kWidth * 4);
    }
    // Written before the comparison, so the picture is there even when the test fails.
    if (const char* folder = std::getenv("ZELVAR_PANELS_PICTURE")) {
        engine::files::writeBytes(std::string(folder) + "/table-desktop.png",
                                  engine::encodePng(image));
    }
    // Found beside this source file by its compile-time path, and so independent of the working
    // directory.
    const std::string golden =
        (std::filesystem::path(__FILE__).parent_path() / "golden" / "table-desktop.png").string();
    // Only a value that begins with 1 rewrites the image. The test then reports a skip and not a
    // pass, as nothing was compared.
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    // Both sizes must agree before the loop, which uses the new image's indices to read the
    // expected one as well.
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    int differing = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            // A channel may be off by up to 3 without counting. The break makes a pixel count
            // once, however many of its channels differ.
            if (std::abs(int(image.rgba[i + k]) - int(expected->rgba[i + k])) > 3) {
                ++differing;
                break;
            }
        }
    }
    // One pixel in 500 may differ: for 420 x 800 = 336000 pixels that is 672, and the 673rd fails
    // the test. The picture is then saved to the temporary folder, so it can be compared with the
    // golden one.
    if (differing > image.width * image.height / 500) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / "table-desktop-actual.png").string();
        (void)engine::files::writeBytes(actual, engine::encodePng(image));
        ADD_FAILURE() << differing << " pixels differ by more than 3; the image is in " << actual;
    }
}
