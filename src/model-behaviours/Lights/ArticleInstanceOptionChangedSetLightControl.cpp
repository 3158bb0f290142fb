#include "model-behaviours/Lights/ArticleInstanceOptionChangedSetLightControl.h"

#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"
#include "model-behaviours/Matching/SelectMatchingItem.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedSetLightControl::SetLightControlItem;

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("SetLightControlItem");
        AddFields(t);
        t.field("_item", &Item::_item);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedSetLightControl::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void ArticleInstanceOptionChangedSetLightControl::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void ArticleInstanceOptionChangedSetLightControl::HandleSKUChanged(
    const Zelvar::ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) {
    const Item* selected =
        SelectMatchingItem(_items, _itemNoMatch, _bUseItemNoMatch, articleSKU, optionSKU);
    if (selected && _lightControl) {
        _lightControl->SetItem(selected->_item);
    }
}

} // namespace Brenvik::ModelBehaviours
