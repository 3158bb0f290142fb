#pragma once
// The value that names one variant of an article by SKU texts: the configuration's SKU and, per
// option group, the SKU of the chosen option.
//
//     ArticleSKU sku;
//     sku.SetSKUConfiguration("CFG");
//     sku.SetOptionSKU("matFrame", "A");
//     sku.SetOptionSKU("matCover", "B");
//     sku.SKU(); // "CFG-A-B"
//
// A SKU is a value: whoever receives one may change it. Texts may be absent (std::nullopt), which
// is not the same as the empty text. The group IDs never appear in the text form, so a reader of
// a SKU text needs the configuration's sort order to split it.

#include "BUtilities/Types/Pair.h"
#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleSKU {
public:
    // Option-group ID -> SKU of the chosen option (absent: nothing chosen in that group).
    using OptionSKUs = Brenvik::Zelvar::InsertionOrderedMap<std::optional<std::string>>;
    // Option-group IDs in the order in which option SKUs are written into the text form. Shared,
    // not copied, by DeepCopy.
    using SortOrder = std::shared_ptr<std::vector<std::string>>;
    using OptionSKUPair =
        Brenvik::BUtilities::Types::DotNetExtended::Pair<std::string, std::optional<std::string>>;

    // No configuration, no option SKUs, no sort order.
    ArticleSKU() = default;

    const std::optional<std::string>& SKUConfiguration() const { return _sSKUConfiguration; }
    void SetSKUConfiguration(std::optional<std::string> skuConfiguration) {
        _sSKUConfiguration = std::move(skuConfiguration);
    }

    OptionSKUs& ConfigurationOptionsSKUs() { return _configurationOptionsSKUs; }
    const OptionSKUs& ConfigurationOptionsSKUs() const { return _configurationOptionsSKUs; }

    const SortOrder& ConfigurationOptionsSKUsSortOrder() const {
        return _configurationOptionsSKUsSortOrder;
    }
    void SetConfigurationOptionsSKUsSortOrder(SortOrder sortOrder) {
        _configurationOptionsSKUsSortOrder = std::move(sortOrder);
    }

    // Replaces the entry of the group (keeping its place) or appends one; an absent ID is ignored.
    void SetOptionSKU(const std::optional<std::string>& optionID, std::optional<std::string> sku);
    void ClearOptionSKUs() { _configurationOptionsSKUs.Clear(); }

    // The option part of the text form: the present option SKUs joined by "-", in sort order
    // when one is set, otherwise in map order.
    std::string SKUOptions() const;
    // The whole text form: configuration SKU, "-", option part. The "-" is always written.
    std::string SKU() const;

    // One pair per sort-order entry, in sort order, with the stored option SKU (absent when the
    // group has no entry or no value); absent when no sort order is set.
    std::optional<std::vector<OptionSKUPair>> ConfigurationOptionsSKUsOrdered() const;

    // Same configuration, a new map with the same entries, the same (shared) sort order.
    ArticleSKU DeepCopy() const;

    // Diagnostic dump, one "\t"-indented line per text.
    std::string PrintString() const;

private:
    std::optional<std::string> _sSKUConfiguration;
    OptionSKUs _configurationOptionsSKUs;
    SortOrder _configurationOptionsSKUsSortOrder;
};

} // namespace Brenvik::Zelvar
