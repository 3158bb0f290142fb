#include "model-behaviours/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"

#include "Zelvar/ArticleConfigurationOption.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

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
    const ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void Component::HandleArticleInstanceOptionSKUChanged(
    const ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto current = args.ArticleConfigurationOption();
    const std::optional<std::string> optionSKU = current ? current->SKU() : std::nullopt;
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void Component::HandleSKUChanged(const ArticleSKU& articleSKU,
                                 std::optional<std::string_view> optionSKU) {
    // A trace line content tools look for; kept word for word.
    engine::log::info("EYYYY YOOO " + std::string(engine::shortTypeName<ArticleSKU>()), this);
    int matches = 0;
    for (const MaterialItem& item : _items) {
        if (!item.Match(articleSKU, optionSKU)) {
            continue;
        }
        ApplyItem(item);
        ++matches;
        if (item._flowMatch == EMatchFlow::Break) {
            break;
        }
    }
    if (matches == 0) {
        for (const MaterialItem& item : _itemsNoMatch) {
            ApplyItem(item);
        }
    }
}

void Component::ApplyItem(const MaterialItem& item) {
    if (!item._material) {
        return;
    }
    for (const MaterialApplyDescription& description : _materialApplyDescriptions) {
        Brenvik::BObject::Materials::ApplyMaterialCopy(
            _materialsUniqueCached, _texturePropertyNameRemap, item._material, description);
    }
}
