#include "Zelvar/Configurator/ConfiguratorSelectionHelper.h"

#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Menu/ConfiguratorMenuController.h"

namespace Brenvik::Zelvar {

bool ConfiguratorSelectionHelper::IsItemOfSelectedOption(const MenuItem& item,
                                                         const ArticleInstanceWrapper& data) const {
    return !item.optionReferenceID.empty() && data.IsSelectedOption(item.optionReferenceID);
}

bool ConfiguratorSelectionHelper::HasSelectedOptionRecursive(
    const ConfiguratorMenuController& menuController, const ArticleInstanceWrapper& data) const {
    for (const auto& item : menuController.menuItems) {
        if (IsItemOfSelectedOption(*item, data)) {
            return true;
        }
        const auto* sub = dynamic_cast<const SubMenuItem*>(item.get());
        if (sub && sub->subMenu && HasSelectedOptionRecursive(*sub->subMenu, data)) {
            return true;
        }
    }
    return false;
}

void ConfiguratorSelectionHelper::SelectMenuItem(MenuItem& item,
                                                 ArticleInstanceWrapper& data) const {
    if (!item.menu) {
        item.selected = true;
        return;
    }
    for (const auto& other : item.menu->menuItems) {
        other->selected = other.get() == &item;
        auto* sub = dynamic_cast<SubMenuItem*>(other.get());
        if (!sub || !sub->subMenu) {
            continue;
        }
        if (other.get() == &item) {
            ActivateMenuDownward(*sub->subMenu, data);
        } else {
            DeactivateDownwardRecursive(*sub->subMenu, data);
        }
    }
}

void ConfiguratorSelectionHelper::ActivateMenuDownward(ConfiguratorMenuController& menuController,
                                                       ArticleInstanceWrapper& data) const {
    DeactivateAllMenuesRecursive(menuController, data);
    menuController.active = true;

    bool selectedAny = false;
    // Indexes, not iterators: a selection can run a click, but the list itself stays as it is.
    for (std::size_t i = 0; i < menuController.menuItems.size(); ++i) {
        MenuItem& item = *menuController.menuItems[i];
        if (IsItemOfSelectedOption(item, data)) {
            SelectMenuItem(item, data);
            selectedAny = true;
        }
    }
    for (std::size_t i = 0; i < menuController.menuItems.size(); ++i) {
        auto* sub = dynamic_cast<SubMenuItem*>(menuController.menuItems[i].get());
        if (sub && sub->subMenu && HasSelectedOptionRecursive(*sub->subMenu, data)) {
            SelectMenuItem(*sub, data);
            selectedAny = true;
            break;
        }
    }
    if (!selectedAny && !menuController.menuItems.empty()) {
        MenuItem& first = *menuController.menuItems.front();
        SelectMenuItem(first, data);
        first.OnClick.invoke();
    }
}

void ConfiguratorSelectionHelper::DeactivateDownwardRecursive(
    ConfiguratorMenuController& menuController, ArticleInstanceWrapper& data) const {
    menuController.active = false;
    for (const auto& item : menuController.menuItems) {
        if (auto* sub = dynamic_cast<SubMenuItem*>(item.get())) {
            sub->selected = false;
            if (sub->subMenu) {
                DeactivateDownwardRecursive(*sub->subMenu, data);
            }
        }
    }
}

void ConfiguratorSelectionHelper::DeactivateAllMenuesRecursive(ConfiguratorMenuController& menu,
                                                               ArticleInstanceWrapper& data) const {
    menu.active = false;
    for (const auto& item : menu.menuItems) {
        if (auto* sub = dynamic_cast<SubMenuItem*>(item.get()); sub && sub->subMenu) {
            DeactivateAllMenuesRecursive(*sub->subMenu, data);
        }
        item->selected = false;
    }
}

} // namespace Brenvik::Zelvar
