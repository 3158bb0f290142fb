#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignable.h"

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedMaterialAssignableItem;

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("ArticleInstanceOptionChangedMaterialAssignableItem");
        t.field("_iDataMaterialIndex", &Item::_iDataMaterialIndex)
            .field("_materialAccess", &Item::_materialAccess);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedMaterialAssignable::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto option = args.ArticleConfigurationOption();
    if (!option || !option->MaterialData()) {
        return;
    }
    const auto& materials = option->MaterialData()->MaterialsRuntime();
    for (const Item& item : _items) {
        if (item._iDataMaterialIndex < 0 ||
            static_cast<std::size_t>(item._iDataMaterialIndex) >= materials.size()) {
            continue;
        }
        for (const auto& slot : item._materialAccess) {
            slot.SetMaterial(materials[static_cast<std::size_t>(item._iDataMaterialIndex)]);
        }
    }
}

} // namespace Brenvik::ModelBehaviours
