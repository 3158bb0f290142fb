#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"
#include "model-behaviours/Matching/SelectMatchingItem.h"

namespace Brenvik::ModelBehaviours {

using Component = ArticleInstanceOptionChangedMaterialBySKUExtended2;

const engine::FieldTable<Component::MaterialItem>& Component::MaterialItem::fieldTable() {
    static const engine::FieldTable<MaterialItem> table = [] {
        engine::FieldTable<MaterialItem> t(
            "ArticleInstanceOptionChangedMaterialBySKUExtended2.MaterialItem");
        AddFields(t);
        t.field("_flowMatch", &MaterialItem::_flowMatch)
            .field("_material", &MaterialItem::_material);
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
    // A trace line content tools look for; kept word for word.
    engine::log::info("EYYYY YOOO " + std::string(engine::shortTypeName<Zelvar::ArticleSKU>()),
                      this);
    ApplyMatchingItems(_items, _itemsNoMatch, articleSKU, optionSKU,
                       [this](const MaterialItem& item) { ApplyItem(item); });
}

void Component::ApplyItem(const MaterialItem& item) {
    if (!item._material) {
        return;
    }
    for (const BObject::Materials::MaterialApplyDescription& description :
         _materialApplyDescriptions) {
        Brenvik::BObject::Materials::ApplyMaterialCopy(
            _materialsUniqueCached, _texturePropertyNameRemap, item._material, description);
    }
}

} // namespace Brenvik::ModelBehaviours
