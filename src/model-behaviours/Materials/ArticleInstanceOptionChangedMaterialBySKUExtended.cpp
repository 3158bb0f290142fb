#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"
#include "model-behaviours/Matching/SelectMatchingItem.h"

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

void Component::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void Component::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void Component::HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                                 std::optional<std::string_view> optionSKU) {
    ApplyMatchingItems(_items, _itemsNoMatch, articleSKU, optionSKU,
                       [this](const MaterialItem& item) { ApplyItem(item); });
    _onSKUChangedPost.invoke();
}

void Component::ApplyItem(const MaterialItem& item) {
    for (const MaterialItemData& association : item._associations) {
        if (!association._material) {
            continue;
        }
        for (const BObject::Materials::MaterialApplyDescription& description :
             association._materialApplyDescriptions) {
            Brenvik::BObject::Materials::ApplyMaterialCopy(_materialsUniqueCached,
                                                           _texturePropertyNameRemap,
                                                           association._material, description);
        }
    }
}

} // namespace Brenvik::ModelBehaviours
