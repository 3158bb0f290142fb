#pragma once
// How an article's configurations are regrouped for the menus: the bundles, and the option group
// whose options pick the real configuration inside a bundle.

#include "Zelvar/Model/ConfigurationBundle.h"
#include "engine/scene/FieldTable.h"

#include <string>
#include <vector>

namespace Brenvik::Zelvar {

struct CustomConfigurationStructure {
    std::vector<ConfigurationBundle> configurationBundles;
    std::string configspecificOptionGroupID;

    static const engine::FieldTable<CustomConfigurationStructure>& fieldTable();
};

} // namespace Brenvik::Zelvar
