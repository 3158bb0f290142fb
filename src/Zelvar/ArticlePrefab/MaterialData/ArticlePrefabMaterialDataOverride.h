#pragma once
// While one exists, every material data item makes its run-time materials from the first of its
// alternative sets whose tag is listed here (tags in this order). A persistent singleton.

#include "BUtilities/SingletonComponentNullablePersistent.h"

#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabMaterialDataOverride
    : public BUtilities::SingletonComponentNullablePersistent<ArticlePrefabMaterialDataOverride> {
public:
    const char* typeName() const override { return "ArticlePrefabMaterialDataOverride"; }

    // Set in the scene.
    std::vector<std::string> _sTags;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
