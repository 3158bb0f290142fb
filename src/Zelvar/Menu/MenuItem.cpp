#include "Zelvar/Menu/MenuItem.h"

#include "Zelvar/Menu/ConfiguratorMenuController.h"

#include <utility>

namespace Brenvik::Zelvar {

MenuItem::MenuItem(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}

MenuItem::~MenuItem() = default;

SubMenuItem::SubMenuItem(std::string id, std::string headline,
                         std::unique_ptr<SubConfiguratorMenuController> subMenu)
    : MenuItem(std::move(id), std::move(headline)) {
    SetSubMenu(std::move(subMenu));
}

SubMenuItem::~SubMenuItem() = default;

void SubMenuItem::SetSubMenu(std::unique_ptr<SubConfiguratorMenuController> menu) {
    subMenu = std::move(menu);
    if (subMenu) {
        subMenu->parentItem = this;
    }
}

MaterialItem::MaterialItem(std::string id, std::string name, const glm::vec4& color,
                           std::shared_ptr<engine::ui::Sprite> sprite)
    : MenuItem(std::move(id), std::move(name)), color(color), sprite(std::move(sprite)) {}

SizeItem::SizeItem(std::string id, std::string name, std::string dimType)
    : MenuItem(std::move(id), std::move(name)), dimType(std::move(dimType)) {}

TextItem::TextItem(std::string id, std::string name) : MenuItem(std::move(id), std::move(name)) {}

} // namespace Brenvik::Zelvar
