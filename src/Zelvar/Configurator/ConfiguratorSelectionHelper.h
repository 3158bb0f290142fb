#pragma once
// Keeps the selection path through a menu tree: which entry of each menu is selected and which
// menus are open (active), following the article instance's current options.
//
//     ConfiguratorSelectionHelper helper;
//     helper.ActivateMenuDownward(topMenu, wrapper);  // open the path of the current options
//     helper.SelectMenuItem(clickedItem, wrapper);    // after a click
//
// Opening a branch in which nothing is chosen chooses its first entry and runs that entry's
// click, which may change the article's configuration.

namespace Brenvik::Zelvar {

class ArticleInstanceWrapper;
class ConfiguratorMenuController;
class MenuItem;

class ConfiguratorSelectionHelper {
public:
    // Whether the menu, or a menu below it, holds an item of a currently selected option.
    bool HasSelectedOptionRecursive(const ConfiguratorMenuController& menuController,
                                    const ArticleInstanceWrapper& data) const;
    // Whether the item stands for a currently selected option.
    bool IsItemOfSelectedOption(const MenuItem& item, const ArticleInstanceWrapper& data) const;
    // Makes the item the only selected one of its menu; opens its sub-menu's path and closes
    // the sub-menus of the other items.
    void SelectMenuItem(MenuItem& item, ArticleInstanceWrapper& data) const;
    // Closes everything below the menu, opens it and selects the path of the current options
    // (or the first entry when none lies below).
    void ActivateMenuDownward(ConfiguratorMenuController& menuController,
                              ArticleInstanceWrapper& data) const;
    // Closes the menu and every menu below it; clears the selection of entries that open menus.
    void DeactivateDownwardRecursive(ConfiguratorMenuController& menuController,
                                     ArticleInstanceWrapper& data) const;
    // Closes the menu and every menu below it and clears every entry's selection.
    void DeactivateAllMenuesRecursive(ConfiguratorMenuController& menu,
                                      ArticleInstanceWrapper& data) const;
};

} // namespace Brenvik::Zelvar
