#pragma once
// On the root of an article's data template: points to the article's material data.

#include "Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.h"
#include "engine/core/Component.h"

#include <memory>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabDataHolder : public engine::Component {
public:
    const char* typeName() const override { return "ArticlePrefabDataHolder"; }

    const std::shared_ptr<SOArticlePrefabMaterialData>& MaterialData() const {
        return _materialData;
    }

    // Set in the template.
    std::shared_ptr<SOArticlePrefabMaterialData> _materialData;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
