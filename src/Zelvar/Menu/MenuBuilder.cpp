#include "Zelvar/Menu/MenuBuilder.h"

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Menu/ConfiguratorMenuHost.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_map>

namespace Brenvik::Zelvar {

namespace {

using Type = MenuBuilder::EArticleConfigurationOptionType;

bool IsDimension(Type type) {
    return type == Type::DimensionLength || type == Type::DimensionWidth ||
           type == Type::DimensionHeight;
}

Type TypeOf(const ArticleConfigurationOption& option) {
    const auto group = option.ArticleConfigurationOptionGroup();
    return group ? group->Type() : Type::None;
}

std::vector<std::string> SplitAtUnderscore(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('_', start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string ConcreteTitle(const std::string& title, bool extended) {
    if (extended) {
        std::string text;
        text.reserve(title.size() + 8);
        for (const char c : title) {
            if (c == '_') {
                text += ", ";
            } else {
                text += c;
            }
        }
        return text;
    }
    const std::size_t last = title.rfind('_');
    return last == std::string::npos ? title : title.substr(last + 1);
}

std::string FilterTitle(Type type) {
    if (type == Type::Material) {
        return "#Article_Header_Material_2b";
    }
    if (IsDimension(type)) {
        return "#Article_Header_Dimension";
    }
    if (type == Type::Geometry) {
        return "#Article_Header_Geometry";
    }
    return "#Article_Header_Component";
}

} // namespace

const std::map<MenuBuilder::EArticleConfigurationOptionType, std::string>&
MenuBuilder::OPTION_GROUP_TYPE_TO_ID_MAP() {
    static const std::map<EArticleConfigurationOptionType, std::string> table = {
        {Type::DimensionHeight, "#Article_Header_Dimension"},
        {Type::DimensionLength, "#Article_Header_Dimension"},
        {Type::DimensionWidth, "#Article_Header_Dimension"},
        {Type::Material, "#Article_Header_Material_1"},
        {Type::Geometry, "#Article_Header_Geometry"},
    };
    return table;
}

MenuBuilder::MenuBuilder(ConfiguratorMenuHost* configurator,
                         std::shared_ptr<ArticleInstanceWrapper> data)
    : configurator(configurator), data(std::move(data)) {}

MenuBuilder::~MenuBuilder() = default;

MenuBuilder::MenuList MenuBuilder::Build() {
    result.clear();
    ConcreteBuild();
    return std::move(result);
}

std::unique_ptr<SubConfiguratorMenuController>
MenuBuilder::GetOptionMenu(const std::string& menuID, const std::string& menuTitle,
                           const std::string& optionGroupID, const OptionList& options,
                           const std::string& configSKU, bool filterOptions) {
    const std::vector<std::string> configSKUs(options.size(), configSKU);
    return GetOptionMenu(menuID, menuTitle, optionGroupID, options, configSKUs, filterOptions,
                         true);
}

std::unique_ptr<MenuItem> MenuBuilder::MakeOptionItem(const ConfiguratorMenuController& menu,
                                                      const ArticleConfigurationOption& option,
                                                      bool extendedOptionTitle) {
    const std::string title = ConcreteTitle(option.Title().value_or(""), extendedOptionTitle);
    const std::string optionID = data->GetOptionID(option);
    const Type type = TypeOf(option);
    if (IsDimension(type)) {
        const auto group = option.ArticleConfigurationOptionGroup();
        auto item =
            std::make_unique<SizeItem>(menu.id + ":_" + title + "_menu_item (" +
                                           std::string(engine::enumName(type)) + ")" + optionID,
                                       title, group ? group->Title().value_or("") : std::string());
        item->value = option.SKU().value_or("");
        return item;
    }
    if (type == Type::Material) {
        glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
        const auto& materialData = option.MaterialData();
        const auto material = materialData ? materialData->MaterialRuntime() : nullptr;
        if (material) {
            const glm::vec4 main = material->mainColor();
            color = {main.x, main.y, main.z, 1.0f};
        } else {
            engine::log::warning("WARNING: Missing MaterialData for option SKU '" +
                                 option.SKU().value_or("") + "' and Title '" +
                                 option.Title().value_or("") + "'!");
        }
        // Material data pictures are not loaded yet; the swatch shows the colour.
        return std::make_unique<MaterialItem>(menu.id + ":_" + title + "_menu_item " + optionID,
                                              title, color, nullptr);
    }
    return std::make_unique<TextItem>(menu.id + ":_" + title + "_menu_item" + optionID, title);
}

std::unique_ptr<SubConfiguratorMenuController>
MenuBuilder::GetOptionMenu(const std::string& id, const std::string& title,
                           const std::string& optionGroupID, const OptionList& options,
                           const std::vector<std::string>& configSKUs, bool filterOptions,
                           bool extendedOptionTitle) {
    auto menu = std::make_unique<SubConfiguratorMenuController>(id, title);
    menu->isDependantOptionMenu = true;
    const auto selected = data->GetSelectedOption(optionGroupID);
    const auto configSKUAt = [&](std::size_t k) {
        return k < configSKUs.size() ? configSKUs[k] : std::string(UndefinedConfigSKU);
    };

    FilteredOptions filtered;
    if (filterOptions) {
        filtered = FilteredOptionGroup(options);
    }
    if (!filterOptions || filtered.size() == 1) {
        for (std::size_t k = 0; k < options.size(); ++k) {
            const auto& option = options[k];
            if (!option) {
                continue;
            }
            auto item = MakeOptionItem(*menu, *option, extendedOptionTitle);
            if (!menuIDs.insert(item->id).second) {
                continue;
            }
            item->optionReferenceID = data->GetOptionID(*option);
            item->selected = option == selected;
            item->sku = option->SKU().value_or("");
            item->OnClick.addListener([wrapper = data, configSKU = configSKUAt(k), optionGroupID,
                                       optionSKU = option->SKU()] {
                wrapper->SetOptionSKU(configSKU, optionGroupID, optionSKU);
            });
            menu->AddMenuItem(std::move(item));
        }
        return menu;
    }

    menu->title = "#Article_Header_Material_2a";
    // Each option's first position in the list, for its configuration SKU.
    std::unordered_map<const ArticleConfigurationOption*, std::size_t> position;
    for (std::size_t k = 0; k < options.size(); ++k) {
        position.emplace(options[k].get(), k);
    }
    for (const auto& [key, groupOptions] : filtered) {
        std::vector<std::string> groupConfigSKUs;
        groupConfigSKUs.reserve(groupOptions.size());
        for (const auto& option : groupOptions) {
            groupConfigSKUs.push_back(configSKUAt(position.at(option.get())));
        }
        auto filterMenu = GetOptionMenu(menu->id + ":_" + key + "_menu",
                                        FilterTitle(TypeOf(*groupOptions.front())), optionGroupID,
                                        groupOptions, groupConfigSKUs, true, false);
        SubConfiguratorMenuController* filterMenuRef = filterMenu.get();
        auto item = std::make_unique<SubMenuItem>(menu->id + ":_" + key + "_menu_item", key,
                                                  std::move(filterMenu));
        item->selected = selected && std::find(groupOptions.begin(), groupOptions.end(),
                                               selected) != groupOptions.end();
        item->OnClick.addListener([host = configurator, wrapper = data, filterMenuRef] {
            if (host) {
                host->HandleFilterMenuClick(*filterMenuRef, *wrapper);
            }
        });
        menu->AddMenuItem(std::move(item));
    }
    return menu;
}

MenuBuilder::FilteredOptions MenuBuilder::FilteredOptionGroup(const OptionList& options) {
    FilteredOptions groups;
    for (const auto& option : options) {
        if (!option || !option->Title()) {
            continue;
        }
        const std::vector<std::string> parts = SplitAtUnderscore(*option->Title());
        const std::string key = parts.size() >= 2 ? parts.front() : "#Article_Header_Group_Other";
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == key; });
        if (group == groups.end()) {
            groups.emplace_back(key, OptionList{});
            group = std::prev(groups.end());
        }
        group->second.push_back(option);
    }
    return groups;
}

} // namespace Brenvik::Zelvar
