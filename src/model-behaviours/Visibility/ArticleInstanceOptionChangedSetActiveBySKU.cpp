#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveBySKU.h"

#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedSetActiveBySKU::SetActiveGaemObjectItem;

void Item::Apply(EMatchSceneObjectAction action) const {
    for (const auto& go : _gos) {
        ApplyMatchSceneObjectAction(action, go.get());
    }
}

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("SetActiveGaemObjectItem");
        AddFields(t);
        t.field("_gos", &Item::_gos)
            .field("_actionPre", &Item::_actionPre)
            .field("_actionMatch", &Item::_actionMatch)
            .field("_actionMismatch", &Item::_actionMismatch)
            .field("_flowMatch", &Item::_flowMatch)
            .field("_flowMismatch", &Item::_flowMismatch);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedSetActiveBySKU::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void ArticleInstanceOptionChangedSetActiveBySKU::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void ArticleInstanceOptionChangedSetActiveBySKU::HandleSKUChanged(
    const Zelvar::ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) {
    if (disabled) {
        return;
    }
    for (const Item& item : _itemsNoMatch) {
        item.Apply(item._actionPre);
    }
    for (const Item& item : _items) {
        item.Apply(item._actionPre);
    }
    int matches = 0;
    for (const Item& item : _items) {
        EMatchFlow flow;
        if (item.Match(articleSKU, optionSKU)) {
            item.Apply(item._actionMatch);
            ++matches;
            flow = item._flowMatch;
        } else {
            item.Apply(item._actionMismatch);
            flow = item._flowMismatch;
        }
        if (flow == EMatchFlow::Break) {
            break;
        }
    }
    if (matches == 0) {
        for (const Item& item : _itemsNoMatch) {
            item.Apply(item._actionMatch);
        }
    }
}

} // namespace Brenvik::ModelBehaviours
