#include "Zelvar/Configurator/FurnitureConfigurator.h"

#include "BUtilities/Localisation/LocalisationChangeArguments.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Instance/ArticleInstanceWrapperCustomized.h"
#include "Zelvar/Menu/DefaultMenuBuilder.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/Model/ArticleStringTableBundle.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/CultureFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Brenvik::Zelvar {

namespace {

std::string WithoutBlanksLower(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const unsigned char c : text) {
        if (!std::isspace(c)) {
            result += static_cast<char>(std::tolower(c));
        }
    }
    return result;
}

std::string UnderscoresAsCommas(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '_') {
            result += ", ";
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

FurnitureConfigurator::FurnitureConfigurator()
    : _formatPrice([](std::int32_t price) {
          return engine::CultureFormat().formatCurrency(static_cast<double>(price), "EUR");
      }) {}

FurnitureConfigurator::~FurnitureConfigurator() {
    SetUIConfigMenu(nullptr);
    LeaveLocalisationManager();
}

void FurnitureConfigurator::SetUIConfigMenu(ConfiguratorPanelLayer* panels) {
    if (ConfiguratorPanelLayer* previous = _uiConfigMenu.get(); previous && _clickListener != 0) {
        previous->onChangedItem().removeListener(_clickListener);
    }
    _clickListener = 0;
    _uiConfigMenu.set(panels);
    if (panels) {
        _clickListener = panels->onChangedItem().addListener(
            [this](const std::string& panelID, const std::string& itemID) {
                HandleMenuItemClick(panelID, itemID);
            });
    }
}

void FurnitureConfigurator::SetPriceFormatter(PriceFormatter formatter) {
    if (formatter) {
        _formatPrice = std::move(formatter);
    }
}

void FurnitureConfigurator::onStart() {
    menuExcludeCount = _preventSingleItemMenus ? 1 : 0;
    LeaveLocalisationManager();
    if (LocalisationManager* manager = LocalisationManager::Instance()) {
        _localisation = manager;
        _languageListener = manager->_onLanguageChanged.addListener(
            [this](LocalisationManager& sender, const LocalisationChangeArguments& args) {
                UpdateLanguage(sender, args);
            });
        _curLanguageID = manager->LanguageIDCurrentDirect();
    }
}

void FurnitureConfigurator::onDestroy() {
    SetUIConfigMenu(nullptr);
    LeaveLocalisationManager();
}

void FurnitureConfigurator::LeaveLocalisationManager() {
    if (LocalisationManager* manager = _localisation.get()) {
        manager->_onLanguageChanged.removeListener(_languageListener);
    }
    _localisation = nullptr;
    _languageListener = 0;
}

// ---- configuring an article

void FurnitureConfigurator::StartConfiguration() {
    AR::GetSceneObject* selection = _selectionScript.get();
    if (!selection) {
        engine::log::warning("[FurnitureConfigurator] No selection component is set: nothing to "
                             "configure.");
        return;
    }
    EvalSelection(selection->SceneObjectSelected());
}

void FurnitureConfigurator::EvalSelection(engine::SceneObject* go) {
    ArticleInstance* instance = go ? go->getComponent<ArticleInstance>() : nullptr;
    if (!instance) {
        return;
    }
    const ArticleCustomization* customization = nullptr;
    for (const ArticleCustomization& entry : _articleCustomizations) {
        if (entry.article == instance->Article) {
            customization = &entry; // the last matching entry wins
        }
    }
    if (customization) {
        _curArticleInstance =
            std::make_shared<ArticleInstanceWrapperCustomized>(instance, customization);
    } else {
        _curArticleInstance = std::make_shared<ArticleInstanceWrapper>(instance);
    }
    ShowMenuOfCurArticleInstance();
}

std::vector<std::unique_ptr<ConfiguratorMenuController>>
FurnitureConfigurator::BuildMenus(const std::shared_ptr<ArticleInstanceWrapper>& wrapper) {
    DefaultMenuBuilder builder(this, wrapper, _createSeparateSizeMenu);
    return builder.Build();
}

void FurnitureConfigurator::ShowMenuOfCurArticleInstance() {
    if (!_curArticleInstance) {
        _curMenuReference = nullptr;
        return;
    }
    const int instanceID = _curArticleInstance->GetInstanceID();
    const auto found = std::find_if(
        _menuReferences.begin(), _menuReferences.end(),
        [instanceID](const auto& entry) { return entry->ArticleInstanceID == instanceID; });
    if (found != _menuReferences.end()) {
        _curMenuReference = found->get();
    } else {
        auto entry = std::make_unique<ArticleToMenuReference>();
        entry->ArticleInstanceID = instanceID;
        entry->Menus = BuildMenus(_curArticleInstance);
        _curMenuReference = entry.get();
        _menuReferences.push_back(std::move(entry));
    }
    CreateUIAfterSelectionChange();
}

void FurnitureConfigurator::CreateUIAfterSelectionChange() {
    _curMenuItems.clear();
    if (ConfiguratorPanelLayer* panels = _uiConfigMenu.get()) {
        panels->ReleaseOldMenu();
    }
    CreatePanelsOfCurrentTree();
}

void FurnitureConfigurator::CreatePanelsOfCurrentTree() {
    if (!_curMenuReference || !_curArticleInstance) {
        return;
    }
    for (const auto& menu : _curMenuReference->Menus) {
        AddMenuItemsToPoolRecursive(*menu);
        CreateUI(*menu);
        _selectionHelper.ActivateMenuDownward(*menu, *_curArticleInstance);
    }
    CheckDataChanges(*_curArticleInstance);
}

void FurnitureConfigurator::CreateUIAfterLanguageChange(const std::string& newLanguageId) {
    ConfiguratorPanelLayer* panels = _uiConfigMenu.get();
    if (!_curMenuReference || !panels || !_curArticleInstance) {
        return;
    }
    engine::log::info("[FurnitureConfigurator] Language '" + newLanguageId +
                      "': the menus of the current article are built anew.");
    _curMenuItems.clear();
    panels->ReleaseOldMenu();
    _curMenuReference->Menus = BuildMenus(_curArticleInstance);
    _curMenuReference->RemovedItems.clear();
    CreatePanelsOfCurrentTree();
}

void FurnitureConfigurator::UpdateLanguage(LocalisationManager&,
                                           const LocalisationChangeArguments& args) {
    _curLanguageID = args.LanguageID();
    CreateUIAfterLanguageChange(_curLanguageID);
}

void FurnitureConfigurator::AddMenuItemsToPoolRecursive(
    const ConfiguratorMenuController& configMenu) {
    for (const auto& item : configMenu.menuItems) {
        _curMenuItems.push_back(item.get());
        if (const auto* sub = dynamic_cast<const SubMenuItem*>(item.get()); sub && sub->subMenu) {
            AddMenuItemsToPoolRecursive(*sub->subMenu);
        }
    }
}

void FurnitureConfigurator::CreateUI(ConfiguratorMenuController& menuController) {
    // Sub-menus too small to be worth a panel leave the tree; their items stay alive (and in the
    // pool) until the pool is rebuilt.
    for (std::size_t i = menuController.menuItems.size(); i-- > 0;) {
        auto* sub = dynamic_cast<SubMenuItem*>(menuController.menuItems[i].get());
        if (!sub) {
            continue;
        }
        const std::size_t count = sub->subMenu ? sub->subMenu->menuItems.size() : 0;
        if (count <= static_cast<std::size_t>(std::max(menuExcludeCount, 0))) {
            _curMenuReference->RemovedItems.push_back(menuController.RemoveMenuItem(sub));
        }
    }

    ConfiguratorPanelLayer* panels = _uiConfigMenu.get();
    if (panels) {
        const std::string title = Translate(menuController.title);
        switch (menuController.MenuType()) {
        case ConfiguratorMenuType::SizeMenu:
            panels->CreateScalingPanel(menuController.id, title,
                                       menuController.GetSizeItems(*this));
            break;
        case ConfiguratorMenuType::MaterialMenu:
            panels->CreateColorPanel(menuController.id, title, menuController.GetColorItems(*this));
            break;
        case ConfiguratorMenuType::TextMenu:
            panels->CreateListPanel(menuController.id, title, menuController.GetTextItems(*this));
            break;
        }
        if (const auto* sub = dynamic_cast<const SubConfiguratorMenuController*>(&menuController)) {
            panels->MenupanelIsDependant(menuController.id, sub->isDependantOptionMenu);
        }
    }

    for (const auto& item : menuController.menuItems) {
        if (auto* sub = dynamic_cast<SubMenuItem*>(item.get())) {
            if (sub->subMenu) {
                CreateUI(*sub->subMenu);
            }
            if (panels) {
                panels->ItemHasDependencies(menuController.id, item->id, true);
            }
        } else if (dynamic_cast<TextItem*>(item.get()) && panels) {
            panels->ItemHasDependencies(menuController.id, item->id, false);
        }
    }
}

// ---- clicks

void FurnitureConfigurator::HandleMenuItemClick(const std::string& /*panelID*/,
                                                const std::string& itemID) {
    if (_updatingUIByData) {
        return;
    }
    const auto found = std::find_if(_curMenuItems.begin(), _curMenuItems.end(),
                                    [&](const MenuItem* item) { return item->id == itemID; });
    if (found == _curMenuItems.end() || !_curArticleInstance) {
        engine::log::warning("WARNING: Unobserved menuItem with id '" + itemID + " clicked!");
        return;
    }
    MenuItem& item = **found;
    // The wrapper may be replaced by what the click starts; keep this one for the whole click.
    const std::shared_ptr<ArticleInstanceWrapper> data = _curArticleInstance;
    const auto configurationBefore = data->ArticleConfigurationCurrent();
    item.OnClick.invoke();
    // An option of another configuration (a size in the shared size menu) switches the
    // configuration: the other menus' paths are opened anew from the instance, so that the
    // versions show the configuration now current, before the clicked entry is selected.
    if (item.configReferenceID.empty() &&
        data->ArticleConfigurationCurrent() != configurationBefore && _curMenuReference) {
        for (const auto& menu : _curMenuReference->Menus) {
            _selectionHelper.ActivateMenuDownward(*menu, *data);
        }
    }
    _selectionHelper.SelectMenuItem(item, *data);
    if (!_updatingUIByData) {
        CheckDataChanges(*data);
    }
}

void FurnitureConfigurator::HandleFilterMenuClick(ConfiguratorMenuController& filterMenu,
                                                  ArticleInstanceWrapper& data) {
    if (_selectionHelper.HasSelectedOptionRecursive(filterMenu, data)) {
        return;
    }
    if (filterMenu.MenuType() == ConfiguratorMenuType::SizeMenu || filterMenu.menuItems.empty()) {
        return;
    }
    if (const auto* sub = dynamic_cast<const SubConfiguratorMenuController*>(&filterMenu);
        sub && sub->parentItem && sub->parentItem->menu) {
        // The option last chosen in a sibling filter group, by its short name.
        const std::string& holderID = sub->parentItem->menu->id;
        const std::vector<std::string> lastSelected = _DEBUGLastSelectedOptionTitles;
        bool ran = false;
        for (const auto& item : filterMenu.menuItems) {
            const std::string mine = RemoveSpecialCharacters(holderID + "-" + item->name);
            for (const std::string& last : lastSelected) {
                if (item->enabled && RemoveSpecialCharacters(last) == mine) {
                    item->OnClick.invoke();
                    ran = true;
                }
            }
        }
        if (ran) {
            return;
        }
    }
    SelectFirstAvailableOption(filterMenu.menuItems);
}

void FurnitureConfigurator::SelectFirstAvailableOption(
    const ConfiguratorMenuController::ItemList& items) {
    for (const auto& item : items) {
        if (item->enabled) {
            item->OnClick.invoke();
            return;
        }
    }
    engine::log::error("A filter menu was clicked, that doesn't contain any available options. "
                       "This hsould never happen.");
}

// ---- the refresh

void FurnitureConfigurator::CheckDataChanges(ArticleInstanceWrapper& data) {
    _updatingUIByData = true;
    _DEBUGLastSelectedOptionTitles.clear();

    const auto available = data.GetAvailableOptionIDs();
    const auto selected = data.GetSelectedOptionIDs();
    UpdateCurMenuItems({available.begin(), available.end()}, {selected.begin(), selected.end()});

    _updatedMenuIDs.clear();
    _updatedItemIDs.clear();
    if (_curMenuReference) {
        for (const auto& menu : _curMenuReference->Menus) {
            UpdateUIRecursive(*menu);
        }
    }
    UpdateUIMainConfigPanel(data);
    _updatingUIByData = false;
}

void FurnitureConfigurator::UpdateCurMenuItems(
    const std::unordered_set<std::string>& availableItems,
    const std::unordered_set<std::string>& selectItems) {
    for (MenuItem* item : _curMenuItems) {
        if (item->optionReferenceID.empty()) {
            item->enabled = true;
        } else if (selectItems.count(item->optionReferenceID) != 0) {
            item->selected = true;
            item->enabled = true;
        } else {
            item->selected = false;
            item->enabled = availableItems.count(item->optionReferenceID) != 0;
        }
    }
}

void FurnitureConfigurator::UpdateUIRecursive(ConfiguratorMenuController& menuController) {
    if (!_updatedMenuIDs.insert(menuController.id).second) {
        engine::log::warning("WARNING: Circle in recursive gui-updates of menu " +
                             menuController.id);
        return;
    }
    const auto* subMenu = dynamic_cast<const SubConfiguratorMenuController*>(&menuController);
    bool anySelected = false;
    bool anyEnabled = false;
    for (const auto& item : menuController.menuItems) {
        if (!_updatedItemIDs.insert(item->id).second) {
            engine::log::info("WARNING: Circle in recursive gui-updates of item " + item->id);
            continue;
        }
        if (auto* sub = dynamic_cast<SubMenuItem*>(item.get()); sub && sub->subMenu) {
            UpdateUIRecursive(*sub->subMenu);
        }
        anyEnabled = anyEnabled || item->enabled;
        anySelected = anySelected || item->selected;
        if (item->selected && !item->sku.empty() && subMenu && subMenu->parentItem &&
            subMenu->parentItem->menu) {
            _DEBUGLastSelectedOptionTitles.push_back(subMenu->parentItem->menu->id + "-" +
                                                     item->name);
        }
        if (ConfiguratorPanelLayer* panels = _uiConfigMenu.get()) {
            panels->ActivatePanelItem(menuController.id, item->id, item->enabled);
            panels->SelectPanelItem(menuController.id, item->id, item->selected);
        }
    }
    if (!anySelected) {
        menuController.active = false;
    }
    if (!anyEnabled && subMenu) {
        menuController.active = false;
        if (subMenu->parentItem && subMenu->parentItem->configReferenceID.empty()) {
            subMenu->parentItem->enabled = false;
        }
    }
    if (ConfiguratorPanelLayer* panels = _uiConfigMenu.get()) {
        panels->ActivateItem(menuController.active, menuController.id);
    }
}

void FurnitureConfigurator::UpdateUIMainConfigPanel(ArticleInstanceWrapper& data) {
    const auto configuration = data.ArticleConfigurationCurrent();
    if (ConfiguratorPanelLayer* panels = _uiConfigMenu.get()) {
        if (configuration) {
            panels->CreateInfoMenu(configuration->Description().value_or(""),
                                   configuration->ShortDesription().value_or(""),
                                   configuration->Designer().value_or(""),
                                   configuration->DesignYear().value_or(""));
        }
        panels->SetArticleLabel(Translate("#Article_Header_Category"));
    }
    MainPanelLayer* main = _uiMainConfigPanel.get();
    if (!main) {
        return;
    }
    main->SetPrice(_formatPrice(PriceWhole(data.Price())));
    main->SetArticleName(Translate("#Article_Name"));

    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const auto& option : data.ArticleInstanceOptions()) {
        if (!option || !option->Available()) {
            continue;
        }
        const auto& current = option->ConfigurationOptionCurrent();
        const auto group = current->ArticleConfigurationOptionGroup();
        names.push_back(Translate(group ? group->Title().value_or("") : std::string()));
        values.push_back(Translate(UnderscoresAsCommas(current->Title().value_or(""))));
    }
    main->SetConfigPanel(names, values);

    const std::string configTitle =
        configuration ? Translate(configuration->Title().value_or("")) : std::string();
    const std::string articleText = Translate(std::string(engine::enumName(data.Article())));
    main->EnableConfigurationName(WithoutBlanksLower(articleText) !=
                                  WithoutBlanksLower(configTitle));
    main->SetConfigurationName(configTitle);
}

// ---- texts

std::string FurnitureConfigurator::Translate(const std::string& from) const {
    if (!_articleStringTableBundle) {
        return from;
    }
    const auto article =
        _curArticleInstance ? _curArticleInstance->Article() : ArticlePrefab::EArticle::Unset;
    return _articleStringTableBundle->Translate(article, _curLanguageID, from);
}

std::string FurnitureConfigurator::RemoveSpecialCharacters(std::string_view str) {
    std::string result;
    result.reserve(str.size());
    for (const char c : str) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_') {
            result += c;
        }
    }
    return result;
}

std::int32_t FurnitureConfigurator::PriceWhole(float price) {
    // A price that is not a number, or beyond the range, must not become an arbitrary amount.
    if (!std::isfinite(price)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(static_cast<double>(price), lowest, highest));
}

} // namespace Brenvik::Zelvar
