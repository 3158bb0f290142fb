#pragma once
// The same value as ArticleSKU, holding the chosen objects instead of their SKU texts. The cart
// and the sharing functions use it because they need the options' titles, prices and shop URLs
// as well as the SKU text.

#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurationOption;

class ArticleSKUReference {
public:
    // Option-group ID -> chosen option (null: nothing chosen in that group), in insertion order.
    using Options =
        Brenvik::Zelvar::InsertionOrderedMap<std::shared_ptr<ArticleConfigurationOption>>;
    using SortOrder = std::shared_ptr<std::vector<std::string>>;

    ArticleSKUReference() = default;

    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>& ArticleConfiguration() const {
        return _articleConfiguration;
    }
    void
    SetArticleConfiguration(std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> configuration) {
        _articleConfiguration = std::move(configuration);
    }
    const Options& ArticleConfigurationOptions() const { return _articleConfigurationOptions; }
    void SetConfigurationOptionsSKUsSortOrder(SortOrder sortOrder) {
        _configurationOptionsSKUsSortOrder = std::move(sortOrder);
    }

    // The configuration's SKU; absent without a configuration.
    std::optional<std::string> SKUConfiguration() const;

    // Replaces the group's entry (keeping its place) or appends one; an absent ID is ignored. An
    // option of another group is stored all the same, with a warning.
    void SetOption(const std::optional<std::string>& optionGroupID,
                   std::shared_ptr<ArticleConfigurationOption> option);

    // The text forms, as ArticleSKU writes them, from the options' SKUs.
    std::string SKUOptions() const;
    std::string SKU() const;

    // Diagnostic dump with the SKUs and IDs of configuration and options.
    std::string PrintString() const;

private:
    std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> _articleConfiguration;
    Options _articleConfigurationOptions;
    SortOrder _configurationOptionsSKUsSortOrder;
};

} // namespace Brenvik::Zelvar
