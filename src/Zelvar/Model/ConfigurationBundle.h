#pragma once
// A designer-defined group of an article's configurations that a menu shows as one entry.

#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

struct ConfigurationBundle {
    std::string title;                          // menu title; "<title>_" is the bundle's SKU
    std::int32_t id = 0;                        // the bundle configuration's ID
    std::vector<std::string> configurationSKUs; // the real configurations it unites

    static const engine::FieldTable<ConfigurationBundle>& fieldTable();
};

} // namespace Brenvik::Zelvar
