#pragma once
// Small articles for the menu and configurator tests: options with titles of their own (the menus
// read titles, the instance SKUs), a host that records filter clicks, and recording screen sides.

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Menu/ConfiguratorMenuController.h"
#include "Zelvar/Menu/ConfiguratorMenuHost.h"
#include "Zelvar/Menu/MenuPanels.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace menutest {

using namespace Brenvik::Zelvar;

struct Opt {
    std::string sku;
    std::string title;
    int id = 0; // 0: the next free ID
};

// An article built the way the configuration data conversion builds one.
struct Article {
    std::shared_ptr<ArticleConfigurationGroup> group =
        std::make_shared<ArticleConfigurationGroup>();
    int nextOptionID = 1;
    int nextConfigID = 1;

    std::shared_ptr<ArticleConfigurationOptionGroup>
    Group(const std::string& id, const std::string& title, const std::vector<Opt>& options) {
        auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(id);
        optionGroup->SetTitle(title);
        auto all = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup, ArticleConfigurationOptionCollection::OptionList{}, 1, std::nullopt);
        for (const Opt& option : options) {
            all->CreateArticleConfigurationOption(option.sku, option.title, 0.0f, Id(option),
                                                  std::nullopt);
        }
        optionGroup->SetOptionCollectionsDefault(all);
        optionGroup->SetOptionCollectionAllOptions(all);
        return optionGroup;
    }
    // A collection offered when the filter matches (an Opt with an id copies that option).
    void Filtered(const std::shared_ptr<ArticleConfigurationOptionGroup>& optionGroup,
                  const std::string& filter, const std::vector<Opt>& options) {
        auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup, ArticleConfigurationOptionCollection::OptionList{}, 2, filter);
        for (const Opt& option : options) {
            collection->CreateArticleConfigurationOption(option.sku, option.title, 0.0f, Id(option),
                                                         std::nullopt);
        }
        optionGroup->AddArticleConfigurationOptionCollection(
            std::make_shared<ArticleSKUFilter>(filter), collection);
    }
    std::shared_ptr<ArticleConfiguration>
    Configuration(const std::string& sku, ArticleConfiguration::OptionGroupList groups,
                  float price = 0.0f, int id = 0) {
        auto configuration = std::make_shared<ArticleConfiguration>(
            group, std::move(groups), sku, sku, id != 0 ? id : nextConfigID++, price, "",
            std::vector<std::string>{});
        group->AppendArticleConfiguration(configuration);
        return configuration;
    }
    int Id(const Opt& option) { return option.id != 0 ? option.id : nextOptionID++; }
};

// A catalogue article's configuration data, converted.
inline std::shared_ptr<ArticleConfigurationGroup> LoadCatalogueArticle(const std::string& name) {
    const std::string folder = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/articles/";
    ArticlePrefab::ArticlePrefabConfigData data;
    if (data.SetJSONData(engine::files::readText(folder + name + "_en.json").value) ||
        data.SetJSONDataCustom(engine::files::readText(folder + name + "_custom.json").value)) {
        return nullptr;
    }
    return data.ConvertConfigData();
}

// An article instance on an object of its own world.
struct Instance {
    engine::World& world;
    ArticleInstance* instance = nullptr;
    std::shared_ptr<ArticleInstanceWrapper> wrapper;

    Instance(engine::World& world, const std::shared_ptr<ArticleConfigurationGroup>& group,
             ArticlePrefab::EArticle article = ArticlePrefab::EArticle::TableArvelund)
        : world(world) {
        instance = &world.createObject("article").addComponent<ArticleInstance>();
        instance->Article = article;
        instance->SetArticleInstanceOptionsInit(
            ArticleInstance::ArticleInstanceOptionsForAllGroups(*group));
        instance->SetArticleConfigurationGroup(group);
        wrapper = std::make_shared<ArticleInstanceWrapper>(instance);
    }
    std::string SKU() const { return instance->ArticleSKU().SKU(); }
};

struct Host : ConfiguratorMenuHost {
    std::map<std::string, std::string> texts;
    std::vector<std::string> filterClicks;

    std::string Translate(const std::string& from) const override {
        const auto found = texts.find(from);
        return found == texts.end() ? from : found->second;
    }
    void HandleFilterMenuClick(ConfiguratorMenuController& filterMenu,
                               ArticleInstanceWrapper&) override {
        filterClicks.push_back(filterMenu.id);
    }
};

// Depth first, the first item for which the test holds.
inline MenuItem* FindItem(const ConfiguratorMenuController& menu,
                          const std::function<bool(const MenuItem&)>& test) {
    for (const auto& item : menu.menuItems) {
        if (test(*item)) {
            return item.get();
        }
        if (const auto* sub = dynamic_cast<const SubMenuItem*>(item.get()); sub && sub->subMenu) {
            if (MenuItem* found = FindItem(*sub->subMenu, test)) {
                return found;
            }
        }
    }
    return nullptr;
}
template <class Menus>
MenuItem* FindNamed(const Menus& menus, const std::string& name) {
    for (const auto& menu : menus) {
        if (MenuItem* found =
                FindItem(*menu, [&](const MenuItem& item) { return item.name == name; })) {
            return found;
        }
    }
    return nullptr;
}
inline std::vector<std::string> Names(const ConfiguratorMenuController& menu) {
    std::vector<std::string> names;
    for (const auto& item : menu.menuItems) {
        names.push_back(item->name);
    }
    return names;
}
inline const ConfiguratorMenuController& SubOf(const MenuItem* item) {
    return *dynamic_cast<const SubMenuItem&>(*item).subMenu;
}

// The panel layer as calls and state: panels by id with their title and entry ids, entries'
// enabled and selected state, panels shown.
struct RecordingPanels : ConfiguratorPanelLayer {
    struct Panel {
        std::string kind;
        std::string title;
        std::vector<std::string> itemIDs;
        std::vector<std::string> itemTitles;
        std::vector<glm::vec4> colors; // colour panels
        bool dependant = false;
    };
    std::map<std::string, Panel> panels;
    std::vector<std::string> panelOrder;
    std::map<std::pair<std::string, std::string>, bool> activeItems, selectedItems;
    std::map<std::string, bool> shown;
    std::string label;
    std::vector<std::string> info;
    int releases = 0;
    // Called on every SelectPanelItem, as a panel that reports programmatic changes would.
    std::function<void(const std::string&, const std::string&, bool)> echo;

    void ReleaseOldMenu() override {
        ++releases;
        panels.clear();
        panelOrder.clear();
        activeItems.clear();
        selectedItems.clear();
        shown.clear();
    }
    void Add(const std::string& id, std::string kind, const std::string& title,
             std::vector<std::string> ids, std::vector<std::string> titles) {
        if (panels.count(id)) {
            return;
        }
        panels[id] = {std::move(kind), title, std::move(ids), std::move(titles)};
        panelOrder.push_back(id);
    }
    void CreateColorPanel(const std::string& id, const std::string& title,
                          const std::vector<UIColorItem>& items) override {
        std::vector<std::string> ids, titles;
        for (const auto& item : items) {
            ids.push_back(item.id);
            titles.push_back(item.title);
        }
        Add(id, "color", title, ids, titles);
        for (const auto& item : items) {
            panels[id].colors.push_back(item.color);
        }
    }
    void CreateListPanel(const std::string& id, const std::string& title,
                         const std::vector<UITextItem>& items) override {
        std::vector<std::string> ids, titles;
        for (const auto& item : items) {
            ids.push_back(item.id);
            titles.push_back(item.title);
        }
        Add(id, "list", title, ids, titles);
    }
    void CreateScalingPanel(const std::string& id, const std::string& title,
                            const UIScaleGroups& groups) override {
        std::vector<std::string> ids, titles;
        for (const auto& [heading, values] : groups) {
            for (const auto& value : values) {
                ids.push_back(value.id);
                titles.push_back(value.title);
            }
        }
        Add(id, "scaling", title, ids, titles);
    }
    void MenupanelIsDependant(const std::string& id, bool isDependant) override {
        panels[id].dependant = isDependant;
    }
    void ItemHasDependencies(const std::string&, const std::string&, bool) override {}
    void ActivatePanelItem(const std::string& panel, const std::string& item,
                           bool isActive) override {
        activeItems[{panel, item}] = isActive;
    }
    void SelectPanelItem(const std::string& panel, const std::string& item,
                         bool doSelect) override {
        selectedItems[{panel, item}] = doSelect;
        if (echo) {
            echo(panel, item, doSelect);
        }
    }
    void ActivateItem(bool isActive, const std::string& panel) override { shown[panel] = isActive; }
    void CreateInfoMenu(const std::string& description, const std::string& shortDescription,
                        const std::string& designer, const std::string& year) override {
        info = {description, shortDescription, designer, year};
    }
    void SetArticleLabel(const std::string& text) override { label = text; }

    void Click(const std::string& panel, const std::string& item) {
        _onChangedItem.invoke(panel, item);
    }
    // The panel whose entries include the id.
    std::string PanelOf(const std::string& itemID) const {
        for (const auto& [id, panel] : panels) {
            for (const auto& entry : panel.itemIDs) {
                if (entry == itemID) {
                    return id;
                }
            }
        }
        return {};
    }
};

struct RecordingMainPanel : MainPanelLayer {
    std::string name, configName, price;
    bool configNameShown = false;
    std::vector<std::string> optionNames, optionValues;

    void SetArticleName(const std::string& text) override { name = text; }
    void SetConfigurationName(const std::string& text) override { configName = text; }
    void EnableConfigurationName(bool flag) override { configNameShown = flag; }
    void SetPrice(const std::string& text) override { price = text; }
    void SetConfigPanel(const std::vector<std::string>& names,
                        const std::vector<std::string>& values) override {
        optionNames = names;
        optionValues = values;
    }
};

} // namespace menutest
