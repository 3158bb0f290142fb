#include "model-behaviours/Transforms/ArticleInstanceOptionChangedSetTransformValues.h"

#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedSetTransformValues::SetTransformValuesItem;

void Item::Apply() const {
    for (const TransformValueBlock& block : _transformValueBlocks) {
        block.Apply();
    }
}

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("SetTransformValuesItem");
        AddFields(t);
        t.field("_transformValueBlocks", &Item::_transformValueBlocks);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedSetTransformValues::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    const auto sku = ArticleInstanceChangeReading::SKUAfresh(args.ArticleInstance());
    HandleSKUChanged(sku ? &*sku : nullptr, std::nullopt);
}

void ArticleInstanceOptionChangedSetTransformValues::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto sku = ArticleInstanceChangeReading::SKUAfresh(args.ArticleInstance());
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(sku ? &*sku : nullptr, optionSKU);
}

void ArticleInstanceOptionChangedSetTransformValues::HandleSKUChanged(
    const Zelvar::ArticleSKU* articleSKU, std::optional<std::string_view> optionSKU) {
    _itemDefault.Apply();
    if (!articleSKU) {
        return;
    }
    for (const Item& item : _items) {
        if (item.Match(*articleSKU, optionSKU)) {
            item.Apply();
            return;
        }
    }
    _itemNoMatch.Apply();
}

} // namespace Brenvik::ModelBehaviours
