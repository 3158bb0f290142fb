#include "Zelvar/Filters/SKUNeedleSearcherItem.h"

namespace Brenvik::Zelvar {

namespace {
std::string Describe(const StringNeedleSearcher& searcher) {
    return StringNeedleSearcher::CompareMethodName(searcher.CompareMethod()) + " \"" +
           searcher.Needle().value_or("") + "\"";
}
} // namespace

std::string SKUNeedleSearcherItem::ToString() const {
    return SKUNeedleSearcher::SearchModeName(_skuComparer.SKUSearchMode()) +
           " Configuration: " + Describe(_skuComparer.StringNeedleSearcherConfiguration()) +
           " SKU: " + Describe(_skuComparer.StringNeedleSearcherSKU());
}

const engine::FieldTable<SKUNeedleSearcherItem>& SKUNeedleSearcherItem::fieldTable() {
    static const engine::FieldTable<SKUNeedleSearcherItem> table = [] {
        engine::FieldTable<SKUNeedleSearcherItem> t("SKUNeedleSearcherItem");
        AddFields(t);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
