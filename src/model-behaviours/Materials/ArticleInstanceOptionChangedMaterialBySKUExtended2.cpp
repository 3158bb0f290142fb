#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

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

void Component::HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                                 std::optional<std::string_view> optionSKU) {
    // A trace line content tools look for; kept word for word.
    engine::log::info("EYYYY YOOO " + std::string(engine::shortTypeName<Zelvar::ArticleSKU>()),
                      this);
    Walk(articleSKU, optionSKU);
}

void Component::ApplyItem(const MaterialItem& item) {
    ApplyMaterial(item._material, _materialApplyDescriptions);
}

} // namespace Brenvik::ModelBehaviours
