// The article selection menu over the shipped catalogue: a click or the keyboard chooses an
// article once, the focus scrolls the grid, a missing picture becomes a placeholder with one log
// line, the "from" price, the web page's word on which articles need the network, and the menu's
// pixels at a desktop size against a golden image (ZELVAR_UPDATE_GOLDENS=1 writes it anew). The
// pixel case skips without a headless GPU context.

#include "ui/ArticleSelectionMenu.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/text/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestRig.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using Brenvik::BUtilities::Localisation::LocalisationManager;
using Localisation = LocalisationManager;
using Brenvik::UI::ArticleSelectionMenu;
using Brenvik::Zelvar::ArticlePrefab::EArticle;
using zelvar_ui_test::UiRig;

namespace {

// The shipped resources and font for the menu's texts and pictures, undone afterwards.
struct ShippedData {
    // Search folders and the default font are global to the process, so the old folders are
    // cleared first and lookups go only to the test data. The font is a function-local static: it
    // is loaded by the first ShippedData of the run and shared by later ones.
    ShippedData() {
        engine::resources::clearSearchFolders();
        engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
        static std::shared_ptr<engine::Font> font = engine::Font::loadShipped(&why);
        engine::ui::Text::setDefaultFont(font);
    }
    // Puts the global state back for tests that bring their own font or folders. The static shared
    // pointer in the constructor still holds the font, so clearing the default here does not free
    // it.
    ~ShippedData() {
        engine::ui::Text::setDefaultFont(nullptr);
        engine::resources::clearSearchFolders();
    }
    std::string why;
};

// The menu filling a 1280 x 720 canvas, started and laid out.
struct MenuRig {
    // Declared first on purpose: members are built in this order and destroyed in reverse, so the
    // font and folders are there before the menu is created and outlast the world it lives in.
    ShippedData data;
    UiRig rig;
    ArticleSelectionMenu& menu;
    std::vector<EArticle> chosen;

    // Replaces the picture loader and adds the listener between Create and the first frame, so
    // pictures fetched while the menu starts already come from the given function. The listener
    // captures this, so a MenuRig has to stay where it was built.
    explicit MenuRig(
        std::function<std::shared_ptr<engine::ui::Sprite>(EArticle, std::string*)> pictures = {})
        : menu(ArticleSelectionMenu::Create(rig.world, rig.canvasObject)) {
        // An empty function leaves the menu with its own loader, which is how most cases run.
        if (pictures) {
            menu.loadPicture = std::move(pictures);
        }
        menu.onArticleChosen.addListener([this](EArticle a) { chosen.push_back(a); });
        for (int i = 0; i < 3; ++i) {
            rig.frame();
        }
    }
    // Reads the card's rectangle at the moment of the call, so a point taken before the grid
    // scrolls no longer fits afterwards. The article must have a card: the result of Card is used
    // without a check.
    glm::vec2 centreOf(EArticle article) {
        const engine::ui::Rect r =
            menu.Card(article)->getComponent<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    bool ringShown(EArticle article) {
        return menu.Card(article)->transform().findChild("Ring")->sceneObject().activeSelf();
    }
    // Compares the event system's selected object with each card by pointer. The loop relies on
    // the eleven catalogue articles having the values 1 to 11; a focus on nothing, or on an object
    // that is no card, comes back as Unset.
    EArticle focused() {
        engine::SceneObject* selected = rig.events.selected();
        for (int a = 1; a <= 11; ++a) {
            if (selected && selected == menu.Card(static_cast<EArticle>(a))) {
                return static_cast<EArticle>(a);
            }
        }
        return EArticle::Unset;
    }
};

// Follows the choice through its three traces: the event, the selected article and the ring. The
// whole list of events is compared, so a click reported twice fails just like one not reported.
TEST(ArticleSelectionMenu, AClickChoosesTheArticleOnceAndMarksItsCard) {
    MenuRig m;
    ASSERT_NE(m.menu.Card(EArticle::LampGrindvar), nullptr) << "a card per catalogue article";
    ASSERT_EQ(m.menu.Card(EArticle::Unset), nullptr);

    // The click lands on the middle of the card, which needs the layout that MenuRig's frames have
    // already produced.
    m.rig.click(m.centreOf(EArticle::ChairKestrup));
    EXPECT_EQ(m.chosen, std::vector<EArticle>{EArticle::ChairKestrup});
    EXPECT_EQ(m.menu.SelectedArticle(), EArticle::ChairKestrup);
    EXPECT_TRUE(m.ringShown(EArticle::ChairKestrup));
    EXPECT_FALSE(m.ringShown(EArticle::SofaTavnesby));

    // Setting the selection from code marks another card and raises nothing.
    m.menu.SetSelectedArticle(EArticle::SofaTavnesby);
    m.rig.frame();
    EXPECT_TRUE(m.ringShown(EArticle::SofaTavnesby));
    EXPECT_FALSE(m.ringShown(EArticle::ChairKestrup));
    EXPECT_EQ(m.chosen.size(), 1u);

    // A press that leaves the card before it is released chooses nothing.
    m.rig.press(m.centreOf(EArticle::TableArvelund));
    // The point near the screen's corner is off the card, so the release no longer belongs to the
    // pressed one. The count stays at 1 from the click at the start.
    m.rig.moveTo({5, 5});
    m.rig.release();
    EXPECT_EQ(m.chosen.size(), 1u);
}

// One walk through the grid without a pointer. Each key starts from where the previous one left
// the focus, so the order of the presses matters, and moving the focus alone must leave the chosen
// list empty until Enter.
TEST(ArticleSelectionMenu, TheKeyboardMovesTheFocusScrollsToItAndEnterChooses) {
    MenuRig m;
    EXPECT_EQ(m.focused(), EArticle::TableArvelund) << "the menu starts focused on its first card";
    EXPECT_FALSE(m.ringShown(EArticle::TableArvelund)) << "a ring only once the keyboard moves";
    m.rig.key(engine::Key::Right);
    EXPECT_EQ(m.focused(), EArticle::ChairKestrup);
    m.rig.key(engine::Key::Down); // five cards a row at this width: the one below
    EXPECT_EQ(m.focused(), EArticle::ShelfKorvelund);
    m.rig.key(engine::Key::Tab);
    EXPECT_EQ(m.focused(), EArticle::SideboardLinmarsk);
    EXPECT_TRUE(m.ringShown(EArticle::SideboardLinmarsk)) << "the focused card shows a ring";
    EXPECT_TRUE(m.chosen.empty());

    // The last row is below the fold until the focus reaches it.
    auto* grid = m.menu.Card(EArticle::LampGrindvar)
                     ->transform()
                     .parent()
                     ->sceneObject()
                     .getComponent<engine::ui::RectTransform>();
    // Zero is the unscrolled position. Checking it here, with the focus in the second row, shows
    // that the later positive value comes from the move to the last row.
    EXPECT_FLOAT_EQ(grid->anchoredPosition.y, 0.0f);
    // Eleven cards at five a row fill two rows and leave one card in the third, so two presses
    // from the second row must end on that card, whatever column they started in.
    m.rig.key(engine::Key::Down);
    m.rig.key(engine::Key::Down);
    EXPECT_EQ(m.focused(), EArticle::LampGrindvar);
    const engine::ui::Rect card = m.menu.Card(EArticle::LampGrindvar)
                                      ->getComponent<engine::ui::RectTransform>()
                                      ->screenRect();
    EXPECT_GT(grid->anchoredPosition.y, 0.0f);
    EXPECT_GE(card.y, 0.0f) << "the focused card is scrolled into view";

    // Enter goes through the same event as a click: the focused card is reported once and becomes
    // the selected article.
    m.rig.key(engine::Key::Enter);
    EXPECT_EQ(m.chosen, std::vector<EArticle>{EArticle::LampGrindvar});
    EXPECT_EQ(m.menu.SelectedArticle(), EArticle::LampGrindvar);
}

// Runs the menu twice, first with the shipped pictures as the control and then with one taken
// away, so the placeholder and the warning can be put down to that one picture.
TEST(ArticleSelectionMenu, AMissingPictureShowsThePlaceholderAndLogsOneLine) {
    {
        // The sink is created before the rig because the pictures are loaded during the frames in
        // MenuRig's constructor. The block ends both, so the second half counts from zero with a
        // sink of its own.
        engine::CapturingLogSink log;
        MenuRig shipped;
        EXPECT_EQ(shipped.menu.PlaceholderCount(), 0) << "the build renders every article";
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "[ArticleSelectionMenu]"), 0);
    }
    engine::CapturingLogSink log;
    // Only LampSvelmo gets no picture, and no reason is written to why; the other articles still
    // go through the shipped loader.
    MenuRig m([](EArticle article, std::string* why) {
        return article == EArticle::LampSvelmo ? nullptr
                                               : Brenvik::UI::LoadShippedThumbnail(article, why);
    });
    // One frame more than the start needs: a menu that tried again and logged in every frame would
    // give more than one line below.
    m.rig.frame();
    EXPECT_EQ(m.menu.PlaceholderCount(), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "[ArticleSelectionMenu]"), 1);
    // Together with the count above, this shows that the one warning of the menu is also the one
    // that names the article.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "LampSvelmo"), 1);
    const auto* picture = m.menu.Card(EArticle::LampSvelmo)
                              ->transform()
                              .findChild("PictureGround")
                              ->findChild("Picture")
                              ->sceneObject()
                              .getComponent<engine::ui::Image>();
    ASSERT_TRUE(picture && picture->sprite);
    // The sprite's name tells the placeholder from a real picture; a sprite being set would not be
    // enough, as both cases have one.
    EXPECT_EQ(picture->sprite->name, "ArticlePlaceholder");
    // The card still works.
    m.rig.click(m.centreOf(EArticle::LampSvelmo));
    EXPECT_EQ(m.chosen, std::vector<EArticle>{EArticle::LampSvelmo});
}

// Builds its world by hand instead of using MenuRig, because the localisation manager has to be
// there and finished before the menu is created.
TEST(ArticleSelectionMenu, TextsFollowTheLanguage) {
    engine::CapturingLogSink log; // the manager's information lines stay off the console
    ShippedData data;
    UiRig rig;
    auto& manager = rig.world.createObject("LocalisationManager").addComponent<Localisation>();
    // These settings go in before the first frame, since the manager's start-up advances only
    // while the frames below run. The English texts expected first should not depend on the
    // machine's own language.
    manager.URI.clear();
    manager._bUseSystemLanguage = false;
    // Waits for the start-up frame by frame but gives up after 600, so a manager that never
    // finishes cannot hang the test run.
    for (int i = 0; i < 600 && !manager.StartUpFinished(); ++i) {
        rig.frame();
    }
    auto& menu = ArticleSelectionMenu::Create(rig.world, rig.canvasObject);
    // A fixed format keeps the expected texts short: 1200.0 is cut to an int and becomes "EUR
    // 1200", and the menu puts the translated "from" or "ab" in front. It is set before the menu's
    // first frame, so the first texts already use it.
    menu.formatPrice = [](double price) {
        return "EUR " + std::to_string(int(price));
    };
    rig.frame();
    // Looks the label up anew on each call and returns a copy of its text, so the same helper
    // serves before and after the switch of language.
    auto text = [&](const char* child) {
        return menu.Card(EArticle::TableArvelund)
            ->transform()
            .findChild(child)
            ->sceneObject()
            .getComponent<engine::ui::Text>()
            ->text();
    };
    EXPECT_EQ(text("Name"), "Arvelund dining table");
    EXPECT_EQ(text("Price"), "from EUR 1200");
    // Kept to compare after the switch: the texts must change in place, because a rebuilt card
    // would lose its focus and whatever else holds a pointer to it.
    engine::SceneObject* card = menu.Card(EArticle::TableArvelund);

    manager.SetLanguage("de");
    rig.frame();
    EXPECT_EQ(text("Name"), "Arvelund Esstisch");
    EXPECT_EQ(text("Price"), "ab EUR 1200");
    EXPECT_EQ(menu.Card(EArticle::TableArvelund), card) << "the same cards, new texts";
    EXPECT_EQ(menu.sceneObject()
                  .transform()
                  .findChild("Title")
                  ->sceneObject()
                  .getComponent<engine::ui::Text>()
                  ->text(),
              "Artikel auswählen");
    rig.world.destroyImmediate(menu.sceneObject()); // before the manager it listens to
}

// Checks the data behind the cards without a menu: first the shipped documents, then the price
// rule on small documents written here.
TEST(ArticleSelectionCards, NamesAndFromPricesComeFromTheArticleDocuments) {
    ShippedData data;
    const auto english = Brenvik::UI::ShippedArticleCards("en");
    const auto german = Brenvik::UI::ShippedArticleCards("de");
    // The size is asserted, not just expected, because the first element is read below.
    ASSERT_EQ(english.size(), 11u);
    ASSERT_EQ(german.size(), 11u);
    EXPECT_EQ(english[0].article, EArticle::TableArvelund);
    EXPECT_EQ(english[0].name, "Arvelund dining table");
    EXPECT_EQ(german[0].name, "Arvelund Esstisch");
    // A language without documents falls back to English.
    EXPECT_EQ(Brenvik::UI::ShippedArticleCards("fr")[0].name, english[0].name);
    for (const auto& card : english) {
        EXPECT_TRUE(card.fromPrice) << card.name;
    }

    // An empty lowest stands for a document with no price to show, which is different from a price
    // of 0.
    struct Case {
        const char* document;
        std::optional<double> lowest;
    };
    // In the first document the configurations come to 500 - 90 + 30 = 440 and 400 + 50 = 450, so
    // the one with the higher base price wins. An empty option list adds nothing, which leaves
    // 100. A configuration without a price, or a document without configurations, gives no value
    // at all.
    const Case cases[] = {
        // The cheapest option of each list, a negative one too, over the cheapest configuration.
        {R"({"configurations": [
             {"price": 500, "options": {"A": [{"price": 0}, {"price": -90}], "B": [{"price": 30}]}},
             {"price": 400, "options": {"A": [{"price": 50}]}}]})",
         440},
        {R"({"configurations": [{"price": 100, "options": {"A": []}}]})", 100},
        {R"({"configurations": [{"title": "no price"}]})", std::nullopt},
        {R"({"articles": []})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::parseJson(c.document);
        ASSERT_TRUE(parsed.ok()) << c.document;
        EXPECT_EQ(Brenvik::UI::LowestPrice(parsed.root()), c.lowest) << c.document;
    }
}

// A web page that answers which packages it could not get, with whatever text the test gives.
class OfflinePage : public engine::HostPage {
public:
    // Set by the test before the cards are collected; left empty, the page behaves like one that
    // does not know the function.
    std::optional<std::string> answer;
    bool call(const std::string&, const std::vector<std::string>&) override { return false; }
    // Answers one function name only and ignores the arguments, so any other question gets the
    // same empty reply as on a page that lacks it.
    std::optional<std::string> ask(const std::string& function,
                                   const std::vector<std::string>&) override {
        return function == "zelvarPackagesNeedingNetwork" ? answer : std::nullopt;
    }
    // Calls back at once, inside the request itself, with no answer, so nothing is left pending
    // when the test ends.
    void request(const std::string&, const std::vector<std::string>&,
                 std::function<void(std::optional<std::string>)> onAnswer) override {
        onAnswer(std::nullopt);
    }
    void emit(const std::string&, const std::string&) override {}
};

// Installs the page for one scope. The host page is global, so the destructor takes it out again
// for the tests that follow. Declare it before the rig: the menu already asks while it starts, and
// the page then also outlives it.
struct PageInstalled {
    std::shared_ptr<OfflinePage> page = std::make_shared<OfflinePage>();
    PageInstalled() { engine::setHostPage(page); }
    ~PageInstalled() { engine::setHostPage(nullptr); }
};

TEST(ArticleSelectionMenu, ACardWhoseCurrentModelTheDeviceLacksSaysItNeedsTheNetwork) {
    PageInstalled installed;
    // One package belongs to a card and one to none; the unknown name must not disturb the rest.
    installed.page->answer = R"(["lampsvelmo.glb", "unknown.glb"])";
    MenuRig m;
    auto price = [&](EArticle article) {
        return m.menu.Card(article)
            ->transform()
            .findChild("Price")
            ->sceneObject()
            .getComponent<engine::ui::Text>()
            ->text();
    };
    EXPECT_EQ(price(EArticle::LampSvelmo), "Current model needs the network");
    // Finding "from " with rfind at position 0 is a test for the start of the text, so the check
    // does not depend on the amount, which comes from the shipped data.
    EXPECT_EQ(price(EArticle::LampHeddrup).rfind("from ", 0), 0u) << price(EArticle::LampHeddrup);

    // Back online the page has it; the menu asks again when it is opened next.
    installed.page->answer = "[]";
    // The new answer alone changes nothing on a card that is already filled; switching the menu
    // off and on stands for closing and reopening it.
    m.menu.sceneObject().setActive(false);
    m.menu.sceneObject().setActive(true);
    m.rig.frame();
    EXPECT_EQ(price(EArticle::LampSvelmo).rfind("from ", 0), 0u) << price(EArticle::LampSvelmo);
}

TEST(ArticleSelectionCards, OnlyAPageListOfPackageNamesMarksCards) {
    ShippedData data;
    PageInstalled installed;
    struct Case {
        std::optional<std::string> answer;
        bool svelmoNeedsNetwork;
    };
    const Case cases[] = {
        {std::nullopt, false}, // no page, or one that offers no such function
        {"not json", false},
        {R"({"lampsvelmo.glb": true})", false},
        {R"(["LampSvelmo"])", false}, // package file names, not article names
        {R"(["lampsvelmo.glb"])", true},
    };
    // Lives outside the loop, so it collects the warnings of all the cases; the check at the end
    // needs at least one answer to have been reported as no array.
    engine::CapturingLogSink log;
    for (const Case& c : cases) {
        installed.page->answer = c.answer;
        const auto cards = Brenvik::UI::ShippedArticleCards("en");
        int marked = 0;
        for (const auto& card : cards) {
            // The flag counts as 0 or 1, so the sum is the number of marked cards. Compared with 1
            // or 0 below, it shows that no card other than LampSvelmo's was marked.
            marked += card.needsNetwork;
            if (card.article == EArticle::LampSvelmo) {
                EXPECT_EQ(card.needsNetwork, c.svelmoNeedsNetwork) << c.answer.value_or("none");
            }
        }
        EXPECT_EQ(marked, c.svelmoNeedsNetwork ? 1 : 0) << c.answer.value_or("none");
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "is no JSON array"));
}

#ifndef __EMSCRIPTEN__
// Keeps the context another test of this process made current.
class KeepCurrentContext {
public:
    // Takes down all four values that eglMakeCurrent needs to put the present state back: display,
    // both surfaces and the context.
    KeepCurrentContext()
        : m_display(eglGetCurrentDisplay()), m_draw(eglGetCurrentSurface(EGL_DRAW)),
          m_read(eglGetCurrentSurface(EGL_READ)), m_context(eglGetCurrentContext()) {}
    ~KeepCurrentContext() {
        // With no context current at the start there is nothing to go back to, and the call is
        // left out.
        if (m_context != EGL_NO_CONTEXT) {
            eglMakeCurrent(m_display, m_draw, m_read, m_context);
        }
    }

private:
    EGLDisplay m_display;
    EGLSurface m_draw;
    EGLSurface m_read;
    EGLContext m_context;
};
#else
struct KeepCurrentContext {
    KeepCurrentContext() {} // nothing to keep in the page; not an unused variable either
};
#endif

// ui is null whenever either step failed, and why then holds the reason. The renderer is declared
// after the context it was created on, so it is destroyed before it.
struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::UiRenderer> ui;
    std::string why;
};

// Built on the first call and shared for the rest of the process. A failure is kept too: later
// calls return the same empty renderer and reason without trying again.
Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.ui = engine::UiRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

// Counts pixels, not channels: the break leaves a pixel after its first channel beyond the
// tolerance. With a tolerance of 4, 100 against 104 is equal and 100 against 105 differs. Only the
// length both images share is compared, so the caller has to check the sizes first.
int DifferingPixels(const engine::Image& a, const engine::Image& b, int tolerance) {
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

// A disc on a clear ground, its colour by article.
std::shared_ptr<engine::ui::Sprite> TestPicture(EArticle article, std::string*) {
    constexpr int size = 184; // about the size it is drawn at, so its edge stays sharp
    // Runs up to 1 for article 11, so red climbs towards 240 and green falls towards 80, and each
    // article gets its own colour.
    const float hue = static_cast<float>(article) / 11.0f;
    std::vector<std::uint8_t> rgba(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre to a point 8 pixels below the middle of the
            // picture. The disc reaches down to 160, well inside the 184 rows.
            const float d = std::hypot(x + 0.5f - 92.0f, y + 0.5f - 100.0f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = static_cast<std::uint8_t>(60 + 180 * hue);
            p[1] = static_cast<std::uint8_t>(200 - 120 * hue);
            p[2] = static_cast<std::uint8_t>(120);
            // A radius of 60 with an edge one pixel wide: up to a distance of 59 the alpha is 255,
            // at 59.5 it is 127, and from 60 on it is 0.
            p[3] = static_cast<std::uint8_t>(std::clamp(60.0f - d, 0.0f, 1.0f) * 255.0f);
        }
    }
    return engine::ui::Sprite::fromRgba("Test", size, size, std::move(rgba));
}

TEST(ArticleSelectionMenuPicture, TheDesktopMenuMatchesItsGoldenImage) {
    // Comes before the first gpu() call, which may itself change the current context, and as the
    // first local it is destroyed last, after the rig.
    const KeepCurrentContext keep;
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    // The shared context may have been created long ago, and another test may have made its own
    // current since then.
    gpu().context->makeCurrent();
    // Pictures of its own, so the image shows the menu and not the renderer's latest thumbnails
    // (the thumbnails have their own checks); ZELVAR_UI_PICTURE=<file> keeps the menu with the
    // shipped ones for a look.
    const char* look = std::getenv("ZELVAR_UI_PICTURE");
    // Both branches need one common type, so the first function is wrapped by hand and the second
    // converts to it.
    MenuRig m(look ? std::function<std::shared_ptr<engine::ui::Sprite>(EArticle, std::string*)>(
                         Brenvik::UI::LoadShippedThumbnail)
                   : TestPicture);
    // One card selected and another hovered, so a single image covers both of these looks beside
    // the plain cards.
    m.menu.SetSelectedArticle(EArticle::ChairKestrup);
    m.rig.moveTo(m.centreOf(EArticle::LampHeddrup)); // hovered
    for (int i = 0; i < 20; ++i) {
        m.rig.frame(); // the hover fade settles
    }
    std::string why;
    auto target = engine::RenderTexture::create(1280, 720, 4, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(gpu().ui->render(m.rig.world, *target));
    const engine::Image image = target->readPixels();
    // Ends before the comparison: with the shipped thumbnails the picture is meant to differ from
    // the golden one.
    if (look) {
        ASSERT_TRUE(engine::files::writeBytes(look, engine::encodePng(image)));
        GTEST_SKIP() << "wrote " << look;
    }

    const std::string golden =
        (std::filesystem::path(__FILE__).parent_path() / "golden" / "article-selection-desktop.png")
            .string();
    // Only a value starting with 1 writes the file; unset, empty or 0 goes on to the comparison.
    // The path comes from __FILE__, so the new image lands beside the test's source. Skipping
    // afterwards keeps such a run from counting as a passed comparison.
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    // Needed before DifferingPixels, which would pass over the surplus rows of a larger image.
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    const int differing = DifferingPixels(*expected, image, 4);
    // One pixel in 400 may differ, here 1280 * 720 / 400 = 2304, which leaves room for small
    // differences at edges between drivers. Beyond that the drawn image is saved for a look, and
    // the test fails whether or not that file could be written.
    if (differing > image.width * image.height / 400) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / "article-selection-desktop-actual.png")
                .string();
        (void)engine::files::writeBytes(actual, engine::encodePng(image));
        ADD_FAILURE() << differing << " pixels differ by more than 4; the image is in " << actual;
    }
}

} // namespace
