#include "Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.h"

namespace Brenvik::Zelvar::ArticlePrefab {

std::shared_ptr<ArticlePrefabMaterialDataItem>
SOArticlePrefabMaterialData::GetItem(const std::optional<std::string>& sku) {
    if (!sku) {
        return nullptr;
    }
    for (ArticlePrefabMaterialDataItem& item : _items) {
        if (item._sSKU == *sku) {
            // Shares ownership with the asset, so a linked option keeps the asset alive.
            return std::shared_ptr<ArticlePrefabMaterialDataItem>(weak_from_this().lock(), &item);
        }
    }
    return nullptr;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
