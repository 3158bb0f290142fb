#include "Zelvar/SKU/ArticleSKU.h"

namespace Brenvik::Zelvar {

namespace {

// The separator goes in front of a value only when something was written before it, so an empty
// first value leaves no separator while an empty later value leaves a trailing one.
void AppendOptionSKU(std::string& text, const std::string& sku) {
    if (!text.empty()) {
        text += '-';
    }
    text += sku;
}

} // namespace

void ArticleSKU::SetOptionSKU(const std::optional<std::string>& optionID,
                              std::optional<std::string> sku) {
    if (!optionID) {
        return;
    }
    _configurationOptionsSKUs.Set(*optionID, std::move(sku));
}

std::string ArticleSKU::SKUOptions() const {
    std::string text;
    if (_configurationOptionsSKUsSortOrder) {
        for (const std::string& groupID : *_configurationOptionsSKUsSortOrder) {
            const std::optional<std::string>* sku = _configurationOptionsSKUs.Find(groupID);
            if (sku && *sku) {
                AppendOptionSKU(text, **sku);
            }
        }
    } else {
        for (const auto& [groupID, sku] : _configurationOptionsSKUs) {
            if (sku) {
                AppendOptionSKU(text, *sku);
            }
        }
    }
    return text;
}

std::string ArticleSKU::SKU() const {
    return _sSKUConfiguration.value_or(std::string()) + "-" + SKUOptions();
}

std::optional<std::vector<ArticleSKU::OptionSKUPair>>
ArticleSKU::ConfigurationOptionsSKUsOrdered() const {
    if (!_configurationOptionsSKUsSortOrder) {
        return std::nullopt;
    }
    std::vector<OptionSKUPair> pairs;
    pairs.reserve(_configurationOptionsSKUsSortOrder->size());
    for (const std::string& groupID : *_configurationOptionsSKUsSortOrder) {
        const std::optional<std::string>* sku = _configurationOptionsSKUs.Find(groupID);
        pairs.emplace_back(groupID, sku ? *sku : std::nullopt);
    }
    return pairs;
}

ArticleSKU ArticleSKU::DeepCopy() const {
    // The map is held by value, so copying the whole value gives the copy its own map while the
    // sort-order pointer stays shared.
    return *this;
}

std::string ArticleSKU::PrintString() const {
    std::string text = "ArticleSKU\n";
    text += "\tconfiguration\n";
    text += "\t\t" + _sSKUConfiguration.value_or("null") + "\n";
    for (const auto& [groupID, sku] : _configurationOptionsSKUs) {
        text += "\t" + groupID + "\n";
        text += "\t\t" + sku.value_or("null") + "\n";
    }
    return text;
}

} // namespace Brenvik::Zelvar
