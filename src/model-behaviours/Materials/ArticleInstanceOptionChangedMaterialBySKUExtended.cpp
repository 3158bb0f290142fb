#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"

namespace Brenvik::ModelBehaviours {

using Component = ArticleInstanceOptionChangedMaterialBySKUExtended;

const engine::FieldTable<Component::MaterialItemData>& Component::MaterialItemData::fieldTable() {
    static const engine::FieldTable<MaterialItemData> table = [] {
        engine::FieldTable<MaterialItemData> t(
            "ArticleInstanceOptionChangedMaterialBySKUExtended.MaterialItemData");
        t.field("_material", &MaterialItemData::_material)
            .field("_materialApplyDescriptions", &MaterialItemData::_materialApplyDescriptions);
        return t;
    }();
    return table;
}

const engine::FieldTable<Component::MaterialItem>& Component::MaterialItem::fieldTable() {
    static const engine::FieldTable<MaterialItem> table = [] {
        engine::FieldTable<MaterialItem> t(
            "ArticleInstanceOptionChangedMaterialBySKUExtended.MaterialItem");
        AddFields(t);
        t.field("_flowMatch", &MaterialItem::_flowMatch)
            .field("_associations", &MaterialItem::_associations);
        return t;
    }();
    return table;
}

void Component::HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                                 std::optional<std::string_view> optionSKU) {
    Walk(articleSKU, optionSKU);
    _onSKUChangedPost.invoke();
}

void Component::ApplyItem(const MaterialItem& item) {
    for (const MaterialItemData& association : item._associations) {
        ApplyMaterial(association._material, association._materialApplyDescriptions);
    }
}

} // namespace Brenvik::ModelBehaviours
