#pragma once
// How the SKU-matched behaviours walk their items.

#include "Zelvar/SKU/ArticleSKU.h"
#include "model-behaviours/Matching/EMatchFlow.h"

#include <optional>
#include <string_view>
#include <vector>

// The choice of the behaviours that select one setting per change (camera preset, light
// control): the first item that matches the SKU value and option SKU; when none does, or the
// match is the no-match item itself, the no-match item if it is in use; otherwise none.
namespace Brenvik::ModelBehaviours {

template <class Item>
const Item* SelectMatchingItem(const std::vector<Item>& items, const Item& itemNoMatch,
                               bool useItemNoMatch, const Zelvar::ArticleSKU& articleSKU,
                               std::optional<std::string_view> optionSKU) {
    const Item* selected = nullptr;
    for (const Item& item : items) {
        if (item.Match(articleSKU, optionSKU)) {
            selected = &item;
            break;
        }
    }
    if (!selected || selected == &itemNoMatch) {
        return useItemNoMatch ? &itemNoMatch : nullptr;
    }
    return selected;
}

// The walk of the material behaviours: every item that matches is applied, in order, until one
// whose _flowMatch is Break; when none matched, every no-match item is applied.
template <class Item, class Apply>
void ApplyMatchingItems(const std::vector<Item>& items, const std::vector<Item>& itemsNoMatch,
                        const Zelvar::ArticleSKU& articleSKU,
                        std::optional<std::string_view> optionSKU, Apply&& apply) {
    bool matched = false;
    for (const Item& item : items) {
        if (!item.Match(articleSKU, optionSKU)) {
            continue;
        }
        apply(item);
        matched = true;
        if (item._flowMatch == EMatchFlow::Break) {
            break;
        }
    }
    if (!matched) {
        for (const Item& item : itemsNoMatch) {
            apply(item);
        }
    }
}

} // namespace Brenvik::ModelBehaviours
