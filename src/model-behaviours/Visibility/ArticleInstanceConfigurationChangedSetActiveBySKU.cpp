#include "model-behaviours/Visibility/ArticleInstanceConfigurationChangedSetActiveBySKU.h"

#include "Zelvar/Model/ArticleConfiguration.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceConfigurationChangedSetActiveBySKUItem;

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("ArticleInstanceConfigurationChangedSetActiveBySKUItem");
        t.field("_skuConfigurationComparer", &Item::_skuConfigurationComparer)
            .field("_go", &Item::_go);
        return t;
    }();
    return table;
}

void ArticleInstanceConfigurationChangedSetActiveBySKU::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    const auto& configuration = args.ArticleConfiguration();
    if (!configuration) {
        return;
    }
    for (const Item& item : _items) {
        if (item._go) {
            item._go->setActive(false);
        }
    }
    const auto& sku = configuration->SKUConfiguration();
    for (const Item& item : _items) {
        if (item._go && item._skuConfigurationComparer.Match(sku)) {
            item._go->setActive(true);
        }
    }
}

} // namespace Brenvik::ModelBehaviours
