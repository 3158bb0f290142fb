#pragma once
// One entry of the lists of SKU searchers that option-change components hold.

#include "Zelvar/Filters/SKUNeedleSearcher.h"
#include "engine/scene/FieldTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {

class SKUNeedleSearcherItem {
public:
    SKUNeedleSearcherItem() = default;
    explicit SKUNeedleSearcherItem(SKUNeedleSearcher skuComparer)
        : _skuComparer(std::move(skuComparer)) {}

    bool Match(const ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) const {
        return _skuComparer.Match(articleSKU, optionSKU);
    }

    // Mode, then both searchers: "Option Configuration: Always \"\" SKU: Equals \"oak\"".
    std::string ToString() const;

    const SKUNeedleSearcher& SKUComparer() const { return _skuComparer; }
    SKUNeedleSearcher& SKUComparer() { return _skuComparer; }

    // "_skuComparer", for scene and template files.
    static const engine::FieldTable<SKUNeedleSearcherItem>& fieldTable();
    // Adds "_skuComparer" to the table of a derived item; call it first, as the base's field
    // comes first in files.
    template <class T>
    static void AddFields(engine::FieldTable<T>& table) {
        table.field("_skuComparer", &SKUNeedleSearcherItem::_skuComparer);
    }

private:
    SKUNeedleSearcher _skuComparer;
};

} // namespace Brenvik::Zelvar
