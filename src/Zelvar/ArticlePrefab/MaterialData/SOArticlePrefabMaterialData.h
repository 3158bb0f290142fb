#pragma once
// An article's material data, authored with its model package: for every material option SKU
// the materials (with colours, and alternative sets under tags) that stand for it. After each
// load the article manager links every material option of the article to its item here.

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/scene/DataAsset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class SOArticlePrefabMaterialData
    : public engine::DataAsset,
      public std::enable_shared_from_this<SOArticlePrefabMaterialData> {
public:
    using PairMaterialColor = Brenvik::Zelvar::ArticlePrefab::PairMaterialColor;

    EArticle _article = EArticle::Unset; // informative
    std::vector<ArticlePrefabMaterialDataItem> _items;

    // The first item whose SKU equals the text exactly; none for an absent SKU. The item shares
    // the asset's lifetime.
    std::shared_ptr<ArticlePrefabMaterialDataItem> GetItem(const std::optional<std::string>& sku);
    std::shared_ptr<ArticlePrefabMaterialDataItem>
    GetItem(const std::optional<std::string>& sku) const {
        return const_cast<SOArticlePrefabMaterialData*>(this)->GetItem(sku);
    }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
