// The configurator's menus on screen as the window and the page have them, driven by a scripted
// pointer: the option panels inside the main panel's card answer presses and the wheel.

#include "app/Window/ConfiguratorScreen.h"

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/UIMainPanelTemplates.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Brenvik;

namespace {

// The tests press and scroll the configurator's menus through real input handling and check what
// changes in the article and in the layout. A Screen puts a catalogue article, its view, the
// screen UI and the menus into one world; a scripted input source takes the mouse's place. Nothing
// happens between frames: a test sets the pointer, steps the world, and then reads positions or
// the price. The view's shown callback passes the article's instance to the menus, so it has to be
// in place before an article is shown.
constexpr glm::ivec2 kScreen{1280, 800};

// Returns a value so that it can initialise a member: members are built in declaration order,
// which clears the search folders before the session is constructed.
bool ShippedResources() {
    engine::resources::clearSearchFolders();
    return true;
}

struct Screen {
    bool resources = ShippedResources();
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    // Not owned: the source is moved into the input, so this pointer is valid only as long as the
    // input lives.
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;
    std::unique_ptr<App::ConfiguratorScreen> menus;

    Screen() {
        App::ZelvarAppSettings::ResetForTests();
        EXPECT_TRUE(session.Ready()) << session.Error();
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        script = source.get();
        input = std::make_unique<engine::Input>(session.GetWorld(), std::move(source));
        view = std::make_unique<App::ConfiguratorView>(session, [] { return kScreen; });
        view->Camera().setTargetSize(kScreen.x, kScreen.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        menus = std::make_unique<App::ConfiguratorScreen>(session.GetWorld(), *ui);
        view->onShown = [this](const std::string&) {
            menus->Show(view->Instance());
        };
        const auto names = Zelvar::ArticleNames();
        std::size_t sofa = 0;
        // A name that is not in the list leaves the index at 0, the first article.
        for (std::size_t i = 0; i < names.size(); ++i) {
            sofa = names[i] == "SofaTavnesby" ? i : sofa;
        }
        EXPECT_TRUE(view->ShowArticle(sofa, false));
        using BUtilities::Localisation::LocalisationManager;
        // Ends after 600 frames, ten simulated seconds, even if the language manager never
        // finishes.
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            frame();
        }
        frames(30);
    }
    // The menus were built on the UI, so they go first; both are gone before the settings are
    // reset.
    ~Screen() {
        menus.reset();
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
    // Finds the first selectable whose name ends in the given text, or null. The length check
    // comes first because the subtraction would wrap around for a shorter name.
    engine::SceneObject* named(const std::string& end) {
        for (auto* selectable : world().findAll<engine::ui::Selectable>()) {
            const std::string& name = selectable->sceneObject().name();
            if (name.size() >= end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0) {
                return &selectable->sceneObject();
            }
        }
        return nullptr;
    }
    glm::vec2 centreOf(const engine::SceneObject& object) {
        const engine::ui::Rect r = object.getComponent<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // Arrival, press and release each get a frame of their own, so the UI meets them as separate
    // states.
    void click(glm::vec2 at) {
        script->moveMouse(at);
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(2);
    }
};

TEST(ConfiguratorScreen, AVersionChosenInTheOpenCardChangesTheInstance) {
    Screen s;
    ASSERT_NE(s.view->Instance(), nullptr);
    const float price = s.view->Instance()->Price();
    s.click(s.centreOf(s.menus->MainPanel().sizeToggle->sceneObject()));
    // 90 frames are 1.5 simulated seconds for the card to open; the item's position is read after
    // that.
    s.frames(90);
    engine::SceneObject* twoSeat = s.named("_1402_menu_item");
    ASSERT_NE(twoSeat, nullptr);
    s.click(s.centreOf(*twoSeat));
    s.frames(10);
    ASSERT_NE(s.view->Instance(), nullptr);
    EXPECT_NE(s.view->Instance()->Price(), price) << "the two-seat version has its own price";
}

TEST(ConfiguratorScreen, TheWheelScrollsTheOptionPanels) {
    Screen s;
    s.click(s.centreOf(s.menus->MainPanel().sizeToggle->sceneObject()));
    s.frames(90);
    engine::SceneObject* twoSeat = s.named("_1402_menu_item");
    ASSERT_NE(twoSeat, nullptr);
    const float before = s.centreOf(*twoSeat).y;
    s.script->moveMouse(s.centreOf(*twoSeat));
    s.frame();
    s.script->scroll(-3.0f); // towards the user: what is below comes up
    s.frames(5);
    // Screen y grows upwards, so a larger value means the item rose; ten pixels rule out mere
    // rounding.
    EXPECT_GT(s.centreOf(*twoSeat).y, before + 10.0f);
}

} // namespace
