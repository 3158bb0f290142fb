#pragma once
// The configurator's menus on screen, the same in the desktop window and on the web page: the
// main panel card (the article's name, the price, the option summary and the info card) with the
// option panels inside it, driven by the configurator controller for the article the view shows.
//
//     ScreenUi screenUi(world, input);
//     ConfiguratorScreen menus(world, screenUi);
//     view.onShown = [&](const std::string&) { menus.Show(view.Instance()); };
//
// Show() makes the instance the selected article and builds (or reuses) its menus; choices in
// the panels change the instance at once and the panels, name, price and summary follow. Texts
// come from the shipped article string tables in the current language; prices are written in the
// app settings' currency. The bar's catalogue button opens the article selection over the view
// (every article as a card with its rendered picture); a choice closes it and is handed to
// onChooseArticle, which shows that article. Presses on the card do not reach the 3D view
// (ScreenUi's blocker asks the event system, which sees the card).
//
// A table article gets the fixed-layout table panel in place of the generic card: its sizes,
// versions, colours and price on one card at the screen's side (a bottom sheet on a phone),
// each choice one press or one typed size away.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Camera;
class World;
} // namespace engine

namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::Zelvar {
class ArticleInstance;
class FurnitureConfigurator;
} // namespace Brenvik::Zelvar

namespace engine {
class SceneObject;
}

namespace Brenvik::UI {
class ArticleSelectionMenu;
class UIConfigurationMenu;
struct MainPanelParts;
struct TablePanelParts;
} // namespace Brenvik::UI

namespace Brenvik::App {

class ScreenUi;

class ConfiguratorScreen {
public:
    ConfiguratorScreen(engine::World& world, ScreenUi& screenUi);
    ~ConfiguratorScreen();
    ConfiguratorScreen(const ConfiguratorScreen&) = delete;
    ConfiguratorScreen& operator=(const ConfiguratorScreen&) = delete;

    // The article now shown (none: nothing to configure).
    void Show(Zelvar::ArticleInstance* instance);
    // Keeps the camera's picture centred in the part of the screen the card leaves free (beside
    // it on wide screens, above it where it spans a phone's width), following it as it slides.
    void FollowCamera(engine::Camera* camera);

    // The shown article's name for shoppers (from the string tables, in the current language);
    // the fallback where the tables have none.
    std::string ArticleTitle(const std::string& fallback) const;

    // The article chosen in the selection, as its index in Zelvar::ArticleNames().
    std::function<void(std::size_t)> onChooseArticle;
    void OpenCatalogue(bool open);
    bool CatalogueOpen() const;

    Zelvar::FurnitureConfigurator& Configurator() const { return *_configurator; }
    UI::UIConfigurationMenu& Panels() const { return *_panels; }
    const UI::MainPanelParts& MainPanel() const { return *_parts; }
    const UI::TablePanelParts& TablePanel() const { return *_table; }

private:
    engine::World& _world;
    engine::SceneObject* _screenRoot = nullptr; // ScreenUi's canvas
    engine::SceneObject* _screenBar = nullptr;  // and its top bar
    std::unique_ptr<UI::MainPanelParts> _parts;
    UI::UIConfigurationMenu* _panels = nullptr;
    Zelvar::FurnitureConfigurator* _configurator = nullptr;
    AR::GetSceneObject* _selection = nullptr;
    engine::Camera* _camera = nullptr;         // FollowCamera's
    engine::SceneObject* _catalogue = nullptr; // the overlay with the selection menu
    UI::ArticleSelectionMenu* _picker = nullptr;
    std::unique_ptr<UI::TablePanelParts> _table; // shown for table articles
};

} // namespace Brenvik::App
