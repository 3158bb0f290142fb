#pragma once
// The entries of the configurator's menu tree. A menu (ConfiguratorMenuController) owns its
// items; an item that opens a further menu (SubMenuItem) owns that menu. `menu` and the sub-menu's
// `parentItem` are plain back-references.
//
// An item's id is unique within one built tree and is what the panels report clicks by; `name` is
// a text key or a literal title, translated before display. OnClick is what a click does: for an
// option item it sets the option in the article instance, for a configuration item the
// configuration.
//
//     auto item = std::make_unique<TextItem>("menu:_Round_menu_item7", "Round");
//     item->OnClick.addListener([&] { wrapper.SetOptionSKU("TA", "geoTop", "RND"); });
//     menu.AddMenuItem(std::move(item));

#include "engine/core/Event.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine::ui {
class Sprite;
}

namespace Brenvik::Zelvar {

class ConfiguratorMenuController;
class SubConfiguratorMenuController;

class MenuItem {
public:
    // Run on click; may have no listener.
    using DelAction = engine::Event<>;

    MenuItem(std::string id, std::string name);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string id;
    std::string name;
    bool enabled = true;
    bool selected = false;
    // The menu that holds the item; set by ConfiguratorMenuController::AddMenuItem.
    ConfiguratorMenuController* menu = nullptr;
    // Decimal option ID for option items, empty otherwise.
    std::string optionReferenceID;
    // Configuration SKU for configuration items, empty otherwise.
    std::string configReferenceID;
    // The option's SKU for option items, empty otherwise.
    std::string sku;
    DelAction OnClick;
};

// Opens a sub-menu: a configuration, an option group, a filter group or bundled size groups.
class SubMenuItem : public MenuItem {
public:
    SubMenuItem(std::string id, std::string headline,
                std::unique_ptr<SubConfiguratorMenuController> subMenu);
    ~SubMenuItem() override;

    // Takes the sub-menu and makes this item its parent.
    void SetSubMenu(std::unique_ptr<SubConfiguratorMenuController> menu);

    std::unique_ptr<SubConfiguratorMenuController> subMenu;
};

// An option of a material group, shown as a swatch.
class MaterialItem : public MenuItem {
public:
    MaterialItem(std::string id, std::string name, const glm::vec4& color,
                 std::shared_ptr<engine::ui::Sprite> sprite);

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<engine::ui::Sprite> sprite; // none: the colour is shown
};

// An option of a dimension group (length, width, height).
class SizeItem : public MenuItem {
public:
    SizeItem(std::string id, std::string name, std::string dimType);

    std::string value;   // the option's SKU
    std::string dimType; // the title of the option's group
};

// An option of an untyped or geometry group, shown as a line of text.
class TextItem : public MenuItem {
public:
    TextItem(std::string id, std::string name);
};

} // namespace Brenvik::Zelvar
