#include "Zelvar/Menu/ConfiguratorMenuController.h"

#include "Zelvar/Menu/ConfiguratorMenuHost.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Brenvik::Zelvar {

ConfiguratorMenuController::ConfiguratorMenuController(std::string id, std::string title)
    : id(std::move(id)), title(std::move(title)) {}

ConfiguratorMenuController::~ConfiguratorMenuController() = default;

MenuItem& ConfiguratorMenuController::AddMenuItem(std::unique_ptr<MenuItem> item) {
    item->menu = this;
    menuItems.push_back(std::move(item));
    return *menuItems.back();
}

std::unique_ptr<MenuItem> ConfiguratorMenuController::RemoveMenuItem(const MenuItem* item) {
    const auto found = std::find_if(menuItems.begin(), menuItems.end(),
                                    [item](const auto& held) { return held.get() == item; });
    if (found == menuItems.end()) {
        return nullptr;
    }
    std::unique_ptr<MenuItem> taken = std::move(*found);
    menuItems.erase(found);
    taken->menu = nullptr;
    return taken;
}

ConfiguratorMenuType ConfiguratorMenuController::MenuType() const {
    const auto all = [this](auto isKind) {
        return std::all_of(menuItems.begin(), menuItems.end(),
                           [&](const auto& item) { return isKind(item.get()); });
    };
    if (all([](const MenuItem* item) { return dynamic_cast<const MaterialItem*>(item); })) {
        return ConfiguratorMenuType::MaterialMenu;
    }
    if (all([](const MenuItem* item) { return dynamic_cast<const SizeItem*>(item); })) {
        return ConfiguratorMenuType::SizeMenu;
    }
    return ConfiguratorMenuType::TextMenu;
}

bool ConfiguratorMenuController::HasSizeItems() const {
    return std::any_of(menuItems.begin(), menuItems.end(), [](const auto& item) {
        return dynamic_cast<const SizeItem*>(item.get()) != nullptr;
    });
}

std::vector<UIColorItem>
ConfiguratorMenuController::GetColorItems(const ConfiguratorMenuHost& configurator) const {
    std::vector<UIColorItem> items;
    for (const auto& item : menuItems) {
        if (const auto* material = dynamic_cast<const MaterialItem*>(item.get())) {
            items.push_back({material->id, configurator.Translate(material->name), material->color,
                             material->sprite});
        }
    }
    return items;
}

UIScaleGroups
ConfiguratorMenuController::GetSizeItems(const ConfiguratorMenuHost& configurator) const {
    UIScaleGroups groups;
    for (const auto& item : menuItems) {
        const auto* size = dynamic_cast<const SizeItem*>(item.get());
        if (!size) {
            continue;
        }
        const std::string heading = configurator.Translate(size->dimType);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == heading; });
        if (group == groups.end()) {
            groups.emplace_back(heading, std::vector<UIScaleValue>{});
            group = std::prev(groups.end());
        }
        UIScaleValue value;
        value.id = size->id;
        value.title = configurator.Translate(size->name);
        value.value = configurator.Translate(size->value);
        group->second.push_back(std::move(value));
    }
    return groups;
}

std::vector<UITextItem>
ConfiguratorMenuController::GetTextItems(const ConfiguratorMenuHost& configurator) const {
    std::vector<UITextItem> items;
    items.reserve(menuItems.size());
    for (const auto& item : menuItems) {
        items.push_back({item->id, configurator.Translate(item->name)});
    }
    return items;
}

namespace {

void CollectItems(const ConfiguratorMenuController& menu, std::vector<MenuItem*>& items,
                  std::unordered_set<const MenuItem*>& seen) {
    for (const auto& item : menu.menuItems) {
        if (!seen.insert(item.get()).second) {
            continue;
        }
        items.push_back(item.get());
        if (const auto* sub = dynamic_cast<const SubMenuItem*>(item.get()); sub && sub->subMenu) {
            CollectItems(*sub->subMenu, items, seen);
        }
    }
}

} // namespace

void ConfiguratorMenuController::GetAllMenuItemsRecursive(std::vector<MenuItem*>& items) const {
    std::unordered_set<const MenuItem*> seen(items.begin(), items.end());
    CollectItems(*this, items, seen);
}

} // namespace Brenvik::Zelvar
