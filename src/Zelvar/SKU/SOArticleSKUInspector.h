#pragma once
// A stored SKU as a data asset of its own, so that several spawners can share one.

#include "Zelvar/SKU/ArticleSKUInspector.h"
#include "engine/scene/DataAsset.h"

namespace Brenvik::Zelvar {

class SOArticleSKUInspector : public engine::DataAsset {
public:
    ArticleSKUInspector _articleSKUInspector;
};

} // namespace Brenvik::Zelvar
