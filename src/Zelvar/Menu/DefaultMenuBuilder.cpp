#include "Zelvar/Menu/DefaultMenuBuilder.h"

#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Enum.h"

#include <algorithm>
#include <functional>

namespace Brenvik::Zelvar {

namespace {

using Type = MenuBuilder::EArticleConfigurationOptionType;

bool IsDimension(Type type) {
    return type == Type::DimensionLength || type == Type::DimensionWidth ||
           type == Type::DimensionHeight;
}

// The IDNames of the included configurations' groups whose type matches.
std::vector<std::string> GroupIDsWhere(const DefaultMenuBuilder::ConfigurationList& configurations,
                                       const std::function<bool(Type)>& matches) {
    std::vector<std::string> ids;
    for (const auto& configuration : configurations) {
        if (!configuration) {
            continue;
        }
        for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
            if (group && matches(group->Type())) {
                ids.push_back(group->IDName().value_or(""));
            }
        }
    }
    return ids;
}

} // namespace

DefaultMenuBuilder::DefaultMenuBuilder(ConfiguratorMenuHost* configurator,
                                       std::shared_ptr<ArticleInstanceWrapper> data,
                                       bool separateSize)
    : MenuBuilder(configurator, std::move(data)), separateSize(separateSize) {}

DefaultMenuBuilder::ConfigurationList DefaultMenuBuilder::AllConfigurations() const {
    const auto group = data ? data->ArticleConfigurationGroup() : nullptr;
    return group ? group->ArticleConfigurations() : ConfigurationList{};
}

void DefaultMenuBuilder::ConcreteBuild() {
    if (separateSize) {
        auto materials =
            GetMaterialGeometryAndUntypedMenu("#Article_Header_Material_2b", nullptr, true);
        if (!materials->menuItems.empty()) {
            result.push_back(std::move(materials));
        }
        auto sizes = GetSizeMenu("#Article_Header_Dimension_menu", nullptr, true);
        if (!sizes->menuItems.empty()) {
            result.push_back(std::move(sizes));
        }
        return;
    }
    auto menu = GetMenu("menu", nullptr, {}, true);
    BundleSizeOptionsInMenu(*menu);
    if (!menu->menuItems.empty()) {
        result.push_back(std::move(menu));
    }
}

std::unique_ptr<ConfiguratorMenuController> DefaultMenuBuilder::GetMenu(
    const std::string& menuID, const ConfigurationList* includedConfigurations,
    const std::vector<std::string>& excludedOptionGroups, bool filterOptions) {
    const ConfigurationList configurations =
        includedConfigurations ? *includedConfigurations : AllConfigurations();
    const std::string versionID = menuID + ":_ConfigSelection_menu";
    auto versions =
        std::make_unique<ConfiguratorMenuController>(versionID, "#Article_Header_Version");

    for (const auto& configuration : configurations) {
        if (!configuration) {
            continue;
        }
        const std::string configID = std::to_string(configuration->ID());
        const std::string configSKU = configuration->SKUConfiguration().value_or("");
        const std::string componentID = versionID + ":_" + configID + "_menu";
        auto component = std::make_unique<SubConfiguratorMenuController>(
            componentID, "#Article_Header_Component");

        for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
            if (!group) {
                continue;
            }
            const std::string groupID = group->IDName().value_or("");
            if (std::find(excludedOptionGroups.begin(), excludedOptionGroups.end(), groupID) !=
                excludedOptionGroups.end()) {
                continue;
            }
            const OptionList options = group->ArticleConfigurationOptionsInGroup();
            if (options.empty()) {
                continue;
            }
            const auto& titles = OPTION_GROUP_TYPE_TO_ID_MAP();
            const auto title = titles.find(group->Type());
            auto optionMenu =
                GetOptionMenu(componentID + ":_" + groupID + "_menu",
                              title != titles.end() ? title->second
                                                    : std::string(engine::enumName(group->Type())),
                              groupID, options, configSKU, filterOptions);
            auto item =
                std::make_unique<SubMenuItem>(componentID + ":_" + groupID + "_menu_item",
                                              group->Title().value_or(""), std::move(optionMenu));
            item->selected = component->menuItems.empty();
            component->AddMenuItem(std::move(item));
        }

        if (configurations.size() == 1) {
            return component;
        }
        auto item = std::make_unique<SubMenuItem>(versionID + ":_" + configID + "_menu_item",
                                                  configuration->Title().value_or(""),
                                                  std::move(component));
        item->configReferenceID = data->GetConfigID(configuration.get()).value_or("");
        item->selected = data->IsSelectedConfiguration(configuration.get());
        item->OnClick.addListener([wrapper = data, configSKU = configuration->SKUConfiguration()] {
            wrapper->SetConfigurationSKU(configSKU);
        });
        versions->AddMenuItem(std::move(item));
    }
    return versions;
}

std::unique_ptr<ConfiguratorMenuController> DefaultMenuBuilder::GetMaterialGeometryAndUntypedMenu(
    const std::string& menuID, const ConfigurationList* includedConfigurations,
    bool filterOptions) {
    const ConfigurationList configurations =
        includedConfigurations ? *includedConfigurations : AllConfigurations();
    const auto excluded = GroupIDsWhere(configurations, [](Type type) {
        return type != Type::None && type != Type::Material && type != Type::Geometry;
    });
    return GetMenu(menuID, &configurations, excluded, filterOptions);
}

std::unique_ptr<ConfiguratorMenuController>
DefaultMenuBuilder::GetSizeMenu(const std::string& menuID,
                                const ConfigurationList* includedConfigurations,
                                bool filterOptions) {
    const ConfigurationList configurations =
        includedConfigurations ? *includedConfigurations : AllConfigurations();
    const auto excluded =
        GroupIDsWhere(configurations, [](Type type) { return !IsDimension(type); });
    auto tree = GetMenu(menuID, &configurations, excluded, filterOptions);

    std::vector<MenuItem*> items;
    tree->GetAllMenuItemsRecursive(items);
    auto sizes =
        std::make_unique<ConfiguratorMenuController>(tree->id, "#Article_Header_Dimension");
    for (MenuItem* item : items) {
        if (dynamic_cast<SizeItem*>(item) && item->menu) {
            sizes->AddMenuItem(item->menu->RemoveMenuItem(item));
        }
    }
    return sizes;
}

void DefaultMenuBuilder::BundleSizeOptionsInMenu(ConfiguratorMenuController& menu) {
    std::vector<MenuItem*> collected;
    for (const auto& item : menu.menuItems) {
        auto* sub = dynamic_cast<SubMenuItem*>(item.get());
        if (!sub || !sub->subMenu) {
            continue;
        }
        if (sub->subMenu->HasSizeItems()) {
            collected.push_back(sub);
        } else {
            BundleSizeOptionsInMenu(*sub->subMenu);
        }
    }
    if (collected.size() < 2) {
        return;
    }
    ConfiguratorMenuController& owner = *collected.front()->menu;
    const std::string bundleID = owner.id + ":BundledSizeMenu";
    auto bundle =
        std::make_unique<SubConfiguratorMenuController>(bundleID, "#Article_Header_Dimension");
    for (MenuItem* item : collected) {
        bundle->AddMenuItem(owner.RemoveMenuItem(item));
    }
    owner.AddMenuItem(
        std::make_unique<SubMenuItem>(bundleID, "#Article_Header_Dimension", std::move(bundle)));
}

} // namespace Brenvik::Zelvar
