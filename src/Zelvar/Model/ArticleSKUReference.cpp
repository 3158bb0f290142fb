#include "Zelvar/Model/ArticleSKUReference.h"

#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

namespace Brenvik::Zelvar {

std::optional<std::string> ArticleSKUReference::SKUConfiguration() const {
    return _articleConfiguration ? _articleConfiguration->SKUConfiguration() : std::nullopt;
}

void ArticleSKUReference::SetOption(const std::optional<std::string>& optionGroupID,
                                    std::shared_ptr<ArticleConfigurationOption> option) {
    if (!optionGroupID) {
        return;
    }
    if (option) {
        const auto group = option->ArticleConfigurationOptionGroup();
        const std::optional<std::string> optionGroupName = group ? group->IDName() : std::nullopt;
        if (optionGroupName != optionGroupID) {
            engine::log::warning(
                "[ArticleSKUReference.SetOption] optionGroupName mismatch: optionGroupID: " +
                *optionGroupID + " option: " + optionGroupName.value_or(""));
        }
    }
    _articleConfigurationOptions.Set(*optionGroupID, std::move(option));
}

std::string ArticleSKUReference::SKUOptions() const {
    // Written through an ArticleSKU so that both values share one text form. An option without a
    // SKU text counts as present and writes the empty text, as an empty SKU would.
    ArticleSKU sku;
    sku.SetConfigurationOptionsSKUsSortOrder(_configurationOptionsSKUsSortOrder);
    for (const auto& [groupID, option] : _articleConfigurationOptions) {
        sku.SetOptionSKU(groupID, option ? std::optional<std::string>(option->SKU().value_or(""))
                                         : std::nullopt);
    }
    return sku.SKUOptions();
}

std::string ArticleSKUReference::SKU() const {
    return SKUConfiguration().value_or("") + "-" + SKUOptions();
}

std::string ArticleSKUReference::PrintString() const {
    std::string text = "ArticleSKUReference\n";
    text += "\tconfiguration\n";
    text += "\t\t";
    text += _articleConfiguration ? _articleConfiguration->SKUConfiguration().value_or("") + "[" +
                                        std::to_string(_articleConfiguration->ID()) + "]"
                                  : std::string("null");
    text += "\n";
    for (const auto& [groupID, option] : _articleConfigurationOptions) {
        text += "\t" + groupID + "\n";
        text += "\t\t";
        text += option ? option->SKU().value_or("") + "[" + std::to_string(option->ID()) + "]"
                       : std::string("null");
        text += "\n";
    }
    return text;
}

} // namespace Brenvik::Zelvar
