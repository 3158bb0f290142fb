#pragma once
// The configurator controller: connects the selected article instance with the configurator's
// panels.
//
// StartConfiguration() takes the object selected in _selectionScript, wraps its article instance
// (customised when _articleCustomizations has an entry for its article), builds its menu tree
// once (DefaultMenuBuilder; cached per instance) and has the panel layer create one panel per
// menu. From then on each click reported by the panel layer runs the clicked entry's action (an
// SKU change of the instance), moves the selection path, and refreshes which entries are enabled
// and selected, which panels are shown, and the main panel's name, price and option summary.
// Texts are looked up in the article's string tables for the current language, which follows
// the localisation manager; a language change rebuilds the current article's panels.
//
//     auto& configurator = object.addComponent<FurnitureConfigurator>();
//     configurator._selectionScript = &selection;
//     configurator.SetUIConfigMenu(&panels);          // subscribes to its clicks
//     configurator.SetUIMainConfigPanel(&mainPanel);
//     configurator.SetPriceFormatter([&](std::int32_t p) { return settings.FormatPrice(p); });
//     configurator.StartConfiguration();              // when an article is shown
//
// The panel layer and the main panel are not owned. When they are engine objects (components),
// their destruction is noticed and they read as unset; anything else must be set to null before
// it is destroyed.
// Everything runs on the UI thread. Clicks that arrive while a refresh pushes data into the
// panels (panels echoing programmatic selections) are ignored.

#include "Zelvar/Configurator/ArticleToMenuReference.h"
#include "Zelvar/Configurator/ConfiguratorSelectionHelper.h"
#include "Zelvar/Menu/ConfiguratorMenuHost.h"
#include "Zelvar/Menu/MenuPanels.h"
#include "Zelvar/Model/ArticleCustomization.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {
class SceneObject;
}
namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::BUtilities::Localisation {
class LocalisationChangeArguments;
class LocalisationManager;
} // namespace Brenvik::BUtilities::Localisation

namespace Brenvik::Zelvar {

class ArticleInstanceWrapper;
class ArticleStringTableBundle;

class FurnitureConfigurator : public engine::Component, public ConfiguratorMenuHost {
public:
    // The price as shown, from the whole amount (fraction already dropped).
    using PriceFormatter = std::function<std::string(std::int32_t)>;
    using LocalisationManager = BUtilities::Localisation::LocalisationManager;
    using LocalisationChangeArguments = BUtilities::Localisation::LocalisationChangeArguments;

    FurnitureConfigurator();
    ~FurnitureConfigurator() override;

    const char* typeName() const override { return "FurnitureConfigurator"; }

    // ---- set in the scene
    engine::Ref<AR::GetSceneObject> _selectionScript;
    // Hide sub-menus that hold at most one item (read when the component starts).
    bool _preventSingleItemMenus = true;
    // Dimension options in a menu of their own.
    bool _createSeparateSizeMenu = true;
    std::vector<ArticleCustomization> _articleCustomizations;
    // The article string tables; none: texts are shown as their keys.
    std::shared_ptr<const ArticleStringTableBundle> _articleStringTableBundle;

    // ---- the screen sides (not owned)
    // Subscribes to the panel layer's clicks (and leaves the previous one).
    void SetUIConfigMenu(ConfiguratorPanelLayer* panels);
    ConfiguratorPanelLayer* UIConfigMenu() const { return _uiConfigMenu.get(); }
    void SetUIMainConfigPanel(MainPanelLayer* panel) { _uiMainConfigPanel.set(panel); }
    MainPanelLayer* UIMainConfigPanel() const { return _uiMainConfigPanel.get(); }
    // How a price is written; the default is the fallback culture's whole amount in euros.
    void SetPriceFormatter(PriceFormatter formatter);

    // ---- entry points
    // Configures the object currently selected in _selectionScript.
    void StartConfiguration();
    void HandleConfigurationStart() { StartConfiguration(); }
    // A click in a panel (panel id = menu id, item id = menu item id).
    void HandleMenuItemClick(const std::string& panelID, const std::string& itemID);
    // The action of a filter entry: keeps a same-named option of the new filter group, or
    // chooses its first available one; nothing when the group already holds the current option.
    void HandleFilterMenuClick(ConfiguratorMenuController& filterMenu,
                               ArticleInstanceWrapper& data) override;
    void UpdateLanguage(LocalisationManager& sender, const LocalisationChangeArguments& args);
    // The text of the key in the current article's string tables of the current language; the
    // key itself without a translation.
    std::string Translate(const std::string& from) const override;

    // Letters A-Z and a-z, digits, "." and "_"; everything else is dropped.
    static std::string RemoveSpecialCharacters(std::string_view str);
    // The price as shown: the fraction dropped (not rounded), then formatted.
    static std::int32_t PriceWhole(float price);

    // ---- state, for the app and for tests
    const std::string& CurrentLanguageID() const { return _curLanguageID; }
    const std::vector<std::unique_ptr<ArticleToMenuReference>>& MenuReferences() const {
        return _menuReferences;
    }
    ArticleToMenuReference* CurrentMenuReference() const { return _curMenuReference; }
    ArticleInstanceWrapper* CurrentArticleInstance() const { return _curArticleInstance.get(); }
    const std::vector<MenuItem*>& CurrentMenuItems() const { return _curMenuItems; }
    int MenuExcludeCount() const { return menuExcludeCount; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void EvalSelection(engine::SceneObject* go);
    void ShowMenuOfCurArticleInstance();
    void CreateUIAfterSelectionChange();
    void CreateUIAfterLanguageChange(const std::string& newLanguageId);
    void CreatePanelsOfCurrentTree();
    void CreateUI(ConfiguratorMenuController& menuController);
    void AddMenuItemsToPoolRecursive(const ConfiguratorMenuController& configMenu);
    void CheckDataChanges(ArticleInstanceWrapper& data);
    void UpdateCurMenuItems(const std::unordered_set<std::string>& availableItems,
                            const std::unordered_set<std::string>& selectItems);
    void UpdateUIRecursive(ConfiguratorMenuController& menuController);
    void UpdateUIMainConfigPanel(ArticleInstanceWrapper& data);
    void SelectFirstAvailableOption(const ConfiguratorMenuController::ItemList& items);
    std::vector<std::unique_ptr<ConfiguratorMenuController>>
    BuildMenus(const std::shared_ptr<ArticleInstanceWrapper>& wrapper);
    void LeaveLocalisationManager();

    // A screen side that is not owned; one that is an engine object reads null once destroyed.
    template <class T>
    class Unowned {
    public:
        void set(T* pointer) {
            _pointer = pointer;
            _object = dynamic_cast<engine::Object*>(pointer);
            _life = _object;
        }
        T* get() const { return _object && !_life ? nullptr : _pointer; }

    private:
        T* _pointer = nullptr;
        engine::Object* _object = nullptr;
        engine::Ref<engine::Object> _life;
    };

    Unowned<ConfiguratorPanelLayer> _uiConfigMenu;
    engine::ListenerId _clickListener = 0;
    Unowned<MainPanelLayer> _uiMainConfigPanel;
    PriceFormatter _formatPrice;

    engine::Ref<LocalisationManager> _localisation;
    engine::ListenerId _languageListener = 0;

    std::string _curLanguageID = "de";
    std::vector<std::unique_ptr<ArticleToMenuReference>> _menuReferences;
    ArticleToMenuReference* _curMenuReference = nullptr;
    std::shared_ptr<ArticleInstanceWrapper> _curArticleInstance;
    std::vector<MenuItem*> _curMenuItems;
    ConfiguratorSelectionHelper _selectionHelper;
    std::unordered_set<std::string> _updatedMenuIDs;
    std::unordered_set<std::string> _updatedItemIDs;
    bool _updatingUIByData = false;
    std::vector<std::string> _DEBUGLastSelectedOptionTitles;
    std::int32_t menuExcludeCount = 1;
};

} // namespace Brenvik::Zelvar
