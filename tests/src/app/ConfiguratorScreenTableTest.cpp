// The configurator screen with the table article: the table's own card takes the place of the
// generic card, answers presses, and gives way again when another article is shown.

#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIConfigMenuTable.h"
#include "ui/UIConfigMenuTableTemplates.h"
#include "ui/UIMainPanelTemplates.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Brenvik;

namespace {

// Sets up a configurator that draws nothing: an apply session supplies the world, scripted mouse
// input feeds it, and the view, screen UI and menus are built on that same world. Showing an
// article reaches the menus through the view's onShown callback, which passes them the current
// instance. The test then steps frames by hand, clicks by screen position, and reads the result
// from the two panel roots and from the article instance.
constexpr glm::ivec2 kScreen{1280, 800};

// An unknown name gives 0, the same answer as for the first article, so pass only names that are
// in the catalogue.
std::size_t ArticleIndex(const std::string& name) {
    const auto names = Zelvar::ArticleNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return i;
        }
    }
    return 0;
}

struct TableScreen {
    // Members are initialised in declaration order, so this has to stay above session: the search
    // folders are then cleared before the session is constructed.
    bool resources = [] {
        engine::resources::clearSearchFolders();
        return true;
    }();
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;
    std::unique_ptr<App::ConfiguratorScreen> menus;

    TableScreen() {
        App::ZelvarAppSettings::ResetForTests();
        EXPECT_TRUE(session.Ready()) << session.Error();
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        // Taken before the move, which leaves source empty; from then on script is a borrowed
        // pointer that click() uses to drive the mouse.
        script = source.get();
        input = std::make_unique<engine::Input>(session.GetWorld(), std::move(source));
        view = std::make_unique<App::ConfiguratorView>(session, [] { return kScreen; });
        view->Camera().setTargetSize(kScreen.x, kScreen.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        menus = std::make_unique<App::ConfiguratorScreen>(session.GetWorld(), *ui);
        // Set before the first ShowArticle, so that the menus are handed the table as well.
        view->onShown = [this](const std::string&) {
            menus->Show(view->Instance());
        };
        EXPECT_TRUE(view->ShowArticle(ArticleIndex("TableArvelund"), false));
        using BUtilities::Localisation::LocalisationManager;
        // At most 600 steps of 1/60 s, or 10 simulated seconds; running out ends the wait without
        // failing the test.
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            frame();
        }
        frames(30);
    }
    // The menus were built on ui, so they go first, and both go while the session's world still
    // exists.
    ~TableScreen() {
        menus.reset();
        ui.reset();
        App::ZelvarAppSettings::ResetForTests();
    }
    void frame() { session.GetWorld().step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Move, press and release are stepped separately, so the button is down in one frame and up in
    // a later one. The object needs a RectTransform, since the result is dereferenced unchecked.
    void click(const engine::SceneObject& object) {
        const engine::ui::Rect r = object.getComponent<engine::ui::RectTransform>()->screenRect();
        script->moveMouse(r.centre());
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(3);
    }
};

} // namespace

TEST(ConfiguratorScreenTable, TheTableGetsItsOwnCardInPlaceOfTheGenericOne) {
    TableScreen s;
    Zelvar::ArticleInstance* table = s.view->Instance();
    ASSERT_NE(table, nullptr);
    // This reference is read again after the sofa is shown, so the card's parts must outlive its
    // closing.
    const UI::TablePanelParts& card = s.menus->TablePanel();
    EXPECT_TRUE(card.root->activeInHierarchy());
    EXPECT_FALSE(s.menus->MainPanel().root->activeInHierarchy());
    EXPECT_EQ(card.table->CurrentArticle(), table);
    EXPECT_FALSE(card.price->text().empty());

    // A press on the card reaches the instance (and not the camera).
    s.click(card.configurationButtons[1]->sceneObject());
    EXPECT_EQ(table->ArticleConfigurationCurrent()->SKUConfiguration(), "ARV-X");
    EXPECT_TRUE(card.configurationButtons[1]->IsSelected());

    // Another article: the generic card is back and the table's card is closed.
    ASSERT_TRUE(s.view->ShowArticle(ArticleIndex("SofaTavnesby"), false));
    s.frames(30);
    EXPECT_FALSE(card.root->activeInHierarchy());
    EXPECT_TRUE(s.menus->MainPanel().root->activeInHierarchy());
}
