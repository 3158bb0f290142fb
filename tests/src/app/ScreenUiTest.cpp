// The configurator's on-screen UI in a catalogue scene, as the window and the page have it: its
// pixels over the rendered view, presses on it that leave the camera alone, the language menu
// switching every text at once, and the shipped font drawing umlauts, ß and €. The pixel cases
// skip where the machine has no headless GPU context.

#include "app/Window/ScreenUi.h"

#include "BCamera/CameraOrbit.h"
#include "BUtilities/Localisation/LanguageSelection.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "HeadlessGpu.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorView.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik;
using BUtilities::Localisation::LocalisationManager;

namespace {

constexpr glm::ivec2 kScreen{640, 360};

HeadlessGpu& gpu() {
    return headlessGpu();
}

#define REQUIRE_GPU()                                                                              \
    if (!gpu().ui) {                                                                               \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// The shipped resources: a sandbox of another suite in this process may have left its own.
bool ShippedResources() {
    engine::resources::clearSearchFolders();
    return true;
}

// A catalogue article in the configurator's view with the screen UI over it, driven by a
// scripted pointer.
struct Configurator {
    bool resources = ShippedResources();
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;

    Configurator() {
        App::ZelvarAppSettings::ResetForTests();
        EXPECT_TRUE(session.Ready()) << session.Error();
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        script = source.get();
        input = std::make_unique<engine::Input>(session.GetWorld(), std::move(source));
        view = std::make_unique<App::ConfiguratorView>(session, [] { return kScreen; });
        view->Camera().setTargetSize(kScreen.x, kScreen.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        view->onShown = [this](const std::string& name) {
            ui->ShowArticle(name, view->Instance()->Price());
        };
        EXPECT_TRUE(view->ShowArticle(0, false));
        // Until the language manager has chosen its start language and the view has settled.
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            frame();
        }
        frames(30);
    }
    ~Configurator() {
        ui.reset();
        App::ZelvarAppSettings::ResetForTests();
    }
    engine::World& world() { return session.GetWorld(); }
    void frame() { world().step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // The screen centre of a UI element, in pixels from the bottom left.
    glm::vec2 centreOf(const engine::SceneObject& object) {
        const engine::ui::Rect r = object.getComponent<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void click(glm::vec2 at) {
        script->moveMouse(at);
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(2);
    }
    void drag(glm::vec2 from, glm::vec2 by) {
        script->moveMouse(from);
        frame();
        script->pressMouse(0);
        frame();
        for (int i = 1; i <= 10; ++i) {
            script->moveMouse(from + by * (static_cast<float>(i) / 10.0f));
            frame();
        }
        script->releaseMouse(0);
        frames(60);
    }
    float azimuth() { return view->Rig().Orbit().Azimut(); }
};

glm::ivec4 at(const engine::Image& image, int x, int yUp) {
    const std::uint8_t* p = image.pixel(x, image.height - 1 - yUp);
    return {p[0], p[1], p[2], p[3]};
}

int differing(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::ivec4 d = glm::abs(at(a, x, y) - at(b, x, y));
            count += (d.x + d.y + d.z > 24) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(ScreenUi, TheBarIsDrawnOverTheSceneAndTheViewBelowStays) {
    REQUIRE_GPU();
    Configurator c;
    std::string why;
    auto target = engine::RenderTexture::create(kScreen.x, kScreen.y, 1, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(gpu().scene->render(c.world(), c.view->Camera(), *target));
    const engine::Image scene = target->readPixels();
    ASSERT_TRUE(gpu().ui->render(c.world(), *target, 96.0f));
    const engine::Image shown = target->readPixels();
    if (const char* keep = std::getenv("ZELVAR_UI_PICTURE")) { // to look at it
        engine::files::writeBytes(keep, engine::encodePng(shown));
    }
    EXPECT_GE(gpu().ui->lastStatistics().canvases, 1);

    const int bar = static_cast<int>(App::ScreenUi::kBarHeight);
    // The bar's light background where it has no text: the middle of the bar.
    const glm::ivec4 middle = at(shown, kScreen.x / 2 + 20, kScreen.y - bar / 2);
    EXPECT_GT(middle.x, 225);
    EXPECT_GT(middle.y, 225);
    // The article's name in dark ink on the left of the bar.
    int ink = 0;
    for (int y = kScreen.y - bar; y < kScreen.y; ++y) {
        for (int x = 0; x < kScreen.x / 3; ++x) {
            ink += at(shown, x, y).x < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 40) << "no text in the bar";
    // Below the bar (the language menu is closed) the scene is untouched.
    EXPECT_EQ(differing(scene, shown, 0, 0, kScreen.x, kScreen.y - bar - 2), 0);
    EXPECT_GT(differing(scene, shown, 0, kScreen.y - bar, kScreen.x, kScreen.y), 1000);
}

TEST(ScreenUi, PressesOnTheUiLeaveTheCameraAloneAndTheViewStillTurns) {
    Configurator c;
    const float start = c.azimuth();
    // A drag that starts on the bar.
    c.drag({100, kScreen.y - 20.0f}, {200, -150});
    EXPECT_NEAR(c.azimuth(), start, 1e-3f);
    // A click on the language button opens the menu; the camera stays.
    c.click(c.centreOf(c.ui->LanguageButton().sceneObject()));
    EXPECT_TRUE(c.ui->LanguageMenu().IsOpen());
    EXPECT_NEAR(c.azimuth(), start, 1e-3f);
    // The same drag over the open view turns it.
    c.drag({320, 150}, {200, 0});
    EXPECT_GT(std::abs(c.azimuth() - start), 1.0f);
}

TEST(ScreenUi, ChoosingALanguageInTheMenuChangesEveryVisibleText) {
    Configurator c;
    struct Shown {
        std::string language;
        std::vector<std::string> texts; // price label, language button, menu title
    };
    const std::vector<Shown> cases = {
        {"de", {"Preis", "Deutsch", "Sprache"}},
        {"en", {"Price", "English", "Language"}},
        {"de", {"Preis", "Deutsch", "Sprache"}},
    };
    auto& menu = c.ui->LanguageMenu();
    engine::ui::Text* title = nullptr;
    for (auto* text : menu.visualContent->getComponentsInChildren<engine::ui::Text>(true)) {
        title = title ? title : text;
    }
    ASSERT_TRUE(title);
    auto* languageLabel =
        c.ui->LanguageButton().sceneObject().getComponentInChildren<engine::ui::Text>();
    ASSERT_TRUE(languageLabel);
    EXPECT_EQ(c.ui->PriceLabel().text(), "Price");
    for (const Shown& expected : cases) {
        c.click(c.centreOf(c.ui->LanguageButton().sceneObject()));
        ASSERT_TRUE(menu.IsOpen());
        EXPECT_EQ(menu.availableLanguages,
                  *LocalisationManager::Instance()->LanguageIDsAvailable());
        EXPECT_EQ(menu.availableLanguages.size(), 2u);
        c.frames(2); // laid out
        engine::SceneObject* choice = nullptr;
        for (const auto& button : menu.languageButtons) {
            if (button->languageId == expected.language) {
                choice = &button->sceneObject();
            }
        }
        ASSERT_TRUE(choice);
        c.click(c.centreOf(*choice));
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_EQ(LocalisationManager::Instance()->LanguageIDCurrent(), expected.language);
        EXPECT_EQ(App::ZelvarAppSettings::AppSettings().WebsiteLanguageID(), expected.language);
        EXPECT_EQ((std::vector<std::string>{c.ui->PriceLabel().text(), languageLabel->text(),
                                            title->text()}),
                  expected.texts)
            << expected.language;
    }
}

TEST(ScreenUi, TypedTextReachesTheFocusedFieldAndKeepsTheViewKeys) {
    Configurator c;
    engine::SceneObject& object = c.world().createObject("Field", c.ui->Bar().transform());
    object.addComponent<engine::ui::RectTransform>();
    auto& field = object.addComponent<engine::ui::InputField>();
    EXPECT_FALSE(c.ui->WantsKeyboard());
    field.activate();
    c.frame();
    ASSERT_TRUE(c.ui->WantsKeyboard());
    c.script->type("Größe 12 €");
    c.frame();
    c.ui->HandleTyping(*c.input);
    EXPECT_EQ(field.text(), "Größe 12 €");
    c.frame();
    c.ui->HandleTyping(*c.input); // a frame later nothing is typed twice
    EXPECT_EQ(field.text(), "Größe 12 €");
}

TEST(ScreenUi, TheShippedFontDrawsUmlautsSharpSAndEuro) {
    REQUIRE_GPU();
    Configurator c;
    std::string why;
    auto target = engine::RenderTexture::create(kScreen.x, kScreen.y, 1, &why);
    ASSERT_TRUE(target) << why;
    engine::SceneObject& object = c.world().createObject("Sample", c.ui->Bar().transform());
    auto& rect = object.addComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, -150};
    rect.sizeDelta = {120, 90};
    auto& text = object.addComponent<engine::ui::Text>();
    text.fontSize = 64;
    text.color = {0, 0, 0, 1};
    text.horizontal = engine::HorizontalAlign::Centre;
    text.vertical = engine::VerticalAlign::Middle;
    const auto draw = [&](const std::string& shown) {
        text.setText(shown);
        c.frame();
        EXPECT_TRUE(gpu().scene->render(c.world(), c.view->Camera(), *target)); // a fresh frame
        EXPECT_TRUE(gpu().ui->render(c.world(), *target, 96.0f));
        return target->readPixels();
    };
    // A private-use character is in no font: what a missing glyph looks like.
    const engine::Image missing = draw("\xEE\x80\x80");
    const engine::Image blank = draw(" ");
    const int x0 = kScreen.x / 2 - 60, x1 = kScreen.x / 2 + 60;
    const int y0 = kScreen.y - static_cast<int>(App::ScreenUi::kBarHeight / 2) - 150 - 45;
    const int y1 = y0 + 90;
    for (const char* sample : {"ä", "Ö", "ü", "ß", "€"}) {
        const engine::Image drawn = draw(sample);
        EXPECT_GT(differing(blank, drawn, x0, y0, x1, y1), 80) << sample << " left no ink";
        EXPECT_GT(differing(missing, drawn, x0, y0, x1, y1), 80) << sample << " is drawn missing";
    }
}
