#pragma once
// All configurations of one article, converted from its configuration data. The first is the
// default configuration, with which every new article instance starts.
//
// A group is identified in logs by its configuration hash, an identity number of the object:
// two log lines with the same hash speak of the same loaded group, and loading the same data
// again gives a new hash. Nothing of the content enters it.

#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;

class ArticleConfigurationGroup {
public:
    using ConfigurationList = std::vector<std::shared_ptr<ArticleConfiguration>>;

    explicit ArticleConfigurationGroup(ConfigurationList articleConfigurations = {});

    const ConfigurationList& ArticleConfigurations() const { return _articleConfigurations; }
    // For the conversion of configuration data, which creates the group first because its
    // configurations name it as their parent.
    void AppendArticleConfiguration(std::shared_ptr<ArticleConfiguration> configuration);

    // The first configuration. A group without configurations cannot start an instance: that is
    // logged as an error and null is returned.
    std::shared_ptr<ArticleConfiguration> ArticleConfigurationDefault() const;
    // The first configuration with this SKU; null for an absent SKU or one that names nothing.
    std::shared_ptr<ArticleConfiguration>
    GetArticleConfiguration(const std::optional<std::string>& skuConfiguration) const;
    // Whether this very object is one of the group's configurations (identity, not SKU).
    bool ContainsArticleConfiguration(const ArticleConfiguration* configuration) const;
    bool
    ContainsArticleConfiguration(const std::shared_ptr<ArticleConfiguration>& configuration) const {
        return ContainsArticleConfiguration(configuration.get());
    }

    // Unique per group object within the process.
    int ConfigurationHash() const { return _iConfigurationHash; }

    // Diagnostic dump of every configuration with its groups, collections, filters and options.
    std::string ToString() const;

private:
    // Adds the configuration at position to the lookups: the first position of each SKU, and
    // every configuration object. SKUs never change, so the views stay valid.
    void Indexed(std::size_t position);

    ConfigurationList _articleConfigurations;
    InsertionOrderedMap<std::size_t, std::string_view> _positionBySKU;
    InsertionOrderedMap<bool, const ArticleConfiguration*> _members;
    int _iConfigurationHash = 0;
};

} // namespace Brenvik::Zelvar
