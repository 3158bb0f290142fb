#pragma once
// An alternative material set of a material data item, chosen by its tag.

#include "Zelvar/ArticlePrefab/MaterialData/PairMaterialColor.h"
#include "engine/scene/FieldTable.h"

#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

struct MaterialColorOverride {
    std::string _sTag;
    std::vector<PairMaterialColor> _materials;

    static const engine::FieldTable<MaterialColorOverride>& fieldTable();
};

} // namespace Brenvik::Zelvar::ArticlePrefab
