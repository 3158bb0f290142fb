#pragma once
// Which kind of panel shows a menu: a list of texts, a row of colour swatches, or dimension
// steppers. ConfiguratorMenuController::MenuType derives it from the menu's items.

#include "engine/core/Enum.h"

#include <cstdint>

namespace Brenvik::Zelvar {

enum class ConfiguratorMenuType : std::int32_t {
    TextMenu = 0,
    MaterialMenu = 1,
    SizeMenu = 2,
};
ENGINE_REFLECT_ENUM(ConfiguratorMenuType, TextMenu, MaterialMenu, SizeMenu)

} // namespace Brenvik::Zelvar
