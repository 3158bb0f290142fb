#pragma once
// One menu of the configurator's tree and the panel records made from it.
//
// A menu owns its items in order; SubConfiguratorMenuController is every menu below the top
// level and knows the item that opens it. The panel records (UIColorItem, UIScaleValue,
// UITextItem) carry texts already translated through the host.
//
//     ConfiguratorMenuController menu("m", "#Article_Header_Version");
//     menu.AddMenuItem(std::make_unique<TextItem>("m:_a_menu_item1", "A"));
//     if (menu.MenuType() == ConfiguratorMenuType::TextMenu)
//         panels.CreateListPanel(menu.id, host.Translate(menu.title), menu.GetTextItems(host));

#include "Zelvar/Menu/ConfiguratorMenuType.h"
#include "Zelvar/Menu/MenuItem.h"
#include "Zelvar/Menu/MenuPanels.h"

#include <memory>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ConfiguratorMenuHost;

class ConfiguratorMenuController {
public:
    using ItemList = std::vector<std::unique_ptr<MenuItem>>;

    ConfiguratorMenuController(std::string id, std::string title);
    virtual ~ConfiguratorMenuController();
    ConfiguratorMenuController(const ConfiguratorMenuController&) = delete;
    ConfiguratorMenuController& operator=(const ConfiguratorMenuController&) = delete;

    std::string id;
    std::string title; // a text key
    // Whether the menu lies on the open path of the current selection.
    bool active = false;
    ItemList menuItems;

    // Makes this menu the item's menu and appends it; returns the item.
    MenuItem& AddMenuItem(std::unique_ptr<MenuItem> item);
    // Takes the item out of the list (its `menu` is cleared); null when it is not here.
    std::unique_ptr<MenuItem> RemoveMenuItem(const MenuItem* item);

    // MaterialMenu when every item is a MaterialItem (also without items), else SizeMenu when
    // every item is a SizeItem, else TextMenu.
    ConfiguratorMenuType MenuType() const;
    bool HasSizeItems() const;

    // One swatch per MaterialItem, in item order.
    std::vector<UIColorItem> GetColorItems(const ConfiguratorMenuHost& configurator) const;
    // The SizeItems under their translated group headings, headings in the order first met.
    UIScaleGroups GetSizeItems(const ConfiguratorMenuHost& configurator) const;
    // One entry per item of any kind, in item order.
    std::vector<UITextItem> GetTextItems(const ConfiguratorMenuHost& configurator) const;

    // Appends every item of this menu and of the menus below it, depth first; an item already in
    // the list is neither appended nor descended into again.
    void GetAllMenuItemsRecursive(std::vector<MenuItem*>& items) const;
};

class SubConfiguratorMenuController : public ConfiguratorMenuController {
public:
    using ConfiguratorMenuController::ConfiguratorMenuController;

    // The item that opens this menu; set by SubMenuItem::SetSubMenu.
    SubMenuItem* parentItem = nullptr;
    // An option menu or a filter menu (its panel points back to its parent).
    bool isDependantOptionMenu = false;
};

} // namespace Brenvik::Zelvar
