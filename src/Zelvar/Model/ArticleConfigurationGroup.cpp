#include "Zelvar/Model/ArticleConfigurationGroup.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <atomic>

namespace Brenvik::Zelvar {

namespace {

int NextConfigurationHash() {
    static std::atomic<int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void AppendCollection(std::string& text, const ArticleConfigurationOptionCollection& collection,
                      const std::string& header) {
    text += "\t\t" + collection.Name().value_or("") + " [" + std::to_string(collection.ID()) + "]" +
            header + "\n";
    for (const auto& option : collection.Options()) {
        text += "\t\t\t" + (option ? option->ToString() : std::string("null")) + "\n";
    }
}

} // namespace

ArticleConfigurationGroup::ArticleConfigurationGroup(ConfigurationList articleConfigurations)
    : _articleConfigurations(std::move(articleConfigurations)),
      _iConfigurationHash(NextConfigurationHash()) {
    for (std::size_t k = 0; k < _articleConfigurations.size(); ++k) {
        Indexed(k);
    }
}

void ArticleConfigurationGroup::AppendArticleConfiguration(
    std::shared_ptr<ArticleConfiguration> configuration) {
    _articleConfigurations.push_back(std::move(configuration));
    Indexed(_articleConfigurations.size() - 1);
}

void ArticleConfigurationGroup::Indexed(std::size_t position) {
    const ArticleConfiguration* configuration = _articleConfigurations[position].get();
    if (!configuration) {
        return;
    }
    if (!_members.Contains(configuration)) {
        _members.Append(configuration, true);
    }
    const auto& sku = configuration->SKUConfiguration();
    if (sku && !_positionBySKU.Contains(std::string_view(*sku))) {
        _positionBySKU.Append(*sku, position);
    }
}

std::shared_ptr<ArticleConfiguration>
ArticleConfigurationGroup::ArticleConfigurationDefault() const {
    if (_articleConfigurations.empty()) {
        engine::log::error(
            "[ArticleConfigurationGroup] ArticleConfigurationDefault: no configuration. "
            "Configuration Hash: " +
            std::to_string(_iConfigurationHash));
        return nullptr;
    }
    return _articleConfigurations.front();
}

std::shared_ptr<ArticleConfiguration> ArticleConfigurationGroup::GetArticleConfiguration(
    const std::optional<std::string>& skuConfiguration) const {
    if (!skuConfiguration) {
        return nullptr;
    }
    const std::size_t* position = _positionBySKU.Find(std::string_view(*skuConfiguration));
    return position ? _articleConfigurations[*position] : nullptr;
}

bool ArticleConfigurationGroup::ContainsArticleConfiguration(
    const ArticleConfiguration* configuration) const {
    return configuration && _members.Contains(configuration);
}

std::string ArticleConfigurationGroup::ToString() const {
    std::string text = "Configuration Hash: " + std::to_string(_iConfigurationHash) + "\n";
    for (const auto& configuration : _articleConfigurations) {
        if (!configuration) {
            continue;
        }
        text += "Configuration: " + configuration->SKUConfiguration().value_or("") + "\n";
        for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
            if (!group) {
                continue;
            }
            text += "\t" + group->ToString() + "\n";
            AppendCollection(text, *group->OptionCollectionsDefault(), "");
            for (const auto& [filter, collection] : group->OptionCollectionsFiltered()) {
                AppendCollection(text, *collection, "  filter: " + filter->ToString());
            }
        }
        text += "\n";
    }
    return text;
}

} // namespace Brenvik::Zelvar
