#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

namespace Brenvik::Zelvar::ArticlePrefab {

using engine::JsonNode;

namespace {

constexpr const char* kLogPrefix = "[ArticlePrefabConfigData] ";

// Linear lookups are fastest for the handful of entries real documents have; above this many, a
// lookup table keeps an oversized document from taking quadratic time.
constexpr std::size_t kIndexThreshold = 32;

std::optional<engine::JsonError> Parse(std::optional<std::string_view> text,
                                       std::optional<engine::JsonParseResult>& into,
                                       const char* which) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    engine::JsonParseResult result = engine::parseJson(*text);
    if (!result.ok()) {
        engine::log::error(std::string(kLogPrefix) + which +
                           " is not JSON: " + result.error->message);
        return result.error;
    }
    into = std::move(result);
    return std::nullopt;
}

std::string ConfigurationName(std::size_t index, JsonNode configuration) {
    std::string name = "configuration " + std::to_string(index);
    if (auto sku = configuration["sku"].text()) {
        name += " (\"" + *sku + "\")";
    }
    return name;
}

// Finds the options that group-setting objects name in a group's all-options collection; a SKU
// that no option carries yields the collection's first option. Large collections are indexed
// once, on the first lookup, for all settings of the group.
class OptionFinder {
public:
    explicit OptionFinder(const ArticleConfigurationOptionCollection& all) : _all(all) {}

    const ArticleConfigurationOption* Find(const std::string& sku) {
        const auto& options = _all.Options();
        if (options.size() <= kIndexThreshold) {
            return _all.GetArticleConfigurationOption(sku).get();
        }
        if (_index.empty()) {
            _index.reserve(options.size());
            for (const auto& option : options) {
                if (option && option->SKU()) {
                    _index.emplace(*option->SKU(), option.get()); // keeps the first of equals
                }
            }
        }
        const auto found = _index.find(sku);
        return found != _index.end() ? found->second
                                     : _all.ArticleConfigurationOptionDefault().get();
    }

private:
    const ArticleConfigurationOptionCollection& _all;
    std::unordered_map<std::string_view, const ArticleConfigurationOption*> _index;
};

} // namespace

// Finds a configuration's option groups by ID as GetArticleConfigurationOptionGroup does (the
// first group in order with that IDName) while the custom mapping renames them, so that a custom
// document with many groups is applied in linear time. Every rename goes through Rename.
class ArticlePrefabConfigData::GroupFinder {
public:
    explicit GroupFinder(const ArticleConfiguration& configuration)
        : _groups(configuration.ArticelConfigurationOptionGroups()) {
        for (std::size_t k = 0; k < _groups.size(); ++k) {
            if (_groups[k] && _groups[k]->IDName()) {
                _positions[*_groups[k]->IDName()].insert(k);
            }
        }
    }

    ArticleConfigurationOptionGroup* Find(const std::string& id) const {
        const auto found = _positions.find(id);
        return found == _positions.end() || found->second.empty()
                   ? nullptr
                   : _groups[*found->second.begin()].get();
    }

    // Gives the first group of ID from the new ID.
    void Rename(const std::string& id, std::string to) {
        const auto found = _positions.find(id);
        if (found == _positions.end() || found->second.empty()) {
            return;
        }
        const std::size_t position = *found->second.begin();
        found->second.erase(found->second.begin());
        _positions[to].insert(position);
        _groups[position]->SetIDName(std::move(to));
    }

private:
    const ArticleConfiguration::OptionGroupList& _groups;
    std::unordered_map<std::string, std::set<std::size_t>> _positions;
};

std::optional<engine::JsonError>
ArticlePrefabConfigData::SetJSONData(std::optional<std::string_view> text) {
    return Parse(text, _data, "the article configuration document");
}

std::optional<engine::JsonError>
ArticlePrefabConfigData::SetJSONDataCustom(std::optional<std::string_view> text) {
    return Parse(text, _dataCustom, "the custom configuration document");
}

std::optional<int> ArticlePrefabConfigData::StrictInt32(JsonNode node) {
    const std::optional<long long> value = node.integer();
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<float> ArticlePrefabConfigData::StrictFloat(JsonNode node) {
    const std::optional<double> value = node.number();
    if (!value) {
        return std::nullopt;
    }
    const auto single = static_cast<float>(*value);
    if (!std::isfinite(single)) {
        return std::nullopt; // beyond the range of a float
    }
    return single;
}

std::shared_ptr<ArticleConfigurationGroup>
ArticlePrefabConfigData::ConvertConfigData(std::string* failureCause) const {
    auto fail = [&](std::string cause) -> std::shared_ptr<ArticleConfigurationGroup> {
        engine::log::error(std::string(kLogPrefix) + "ConvertConfigData failed: " + cause);
        if (failureCause) {
            *failureCause = std::move(cause);
        }
        return nullptr;
    };

    auto acg = std::make_shared<ArticleConfigurationGroup>();
    const JsonNode configurations = Data()["configurations"];
    const std::size_t count = configurations.count();
    std::vector<int> sortIntegers;
    InsertionOrderedMap<JsonNode, std::string_view> optionArrays;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonNode configuration = configurations[i];
        const std::optional<int> id = StrictInt32(configuration["id"]);
        if (!id) {
            return fail(ConfigurationName(i, configuration) +
                        ": \"id\" is missing or not a 32-bit whole number");
        }
        const std::optional<float> price = StrictFloat(configuration["price"]);
        if (!price) {
            return fail(ConfigurationName(i, configuration) +
                        ": \"price\" is missing or not a number");
        }

        // The SKU order is the member order of "optionSort"; its integers only have to differ.
        std::vector<std::string> skuOrder;
        sortIntegers.clear();
        for (const engine::JsonMember member : configuration["optionSort"].members()) {
            skuOrder.emplace_back(member.name);
            sortIntegers.push_back(TolerantInt32(member.value));
        }
        std::sort(sortIntegers.begin(), sortIntegers.end());
        if (const auto twice = std::adjacent_find(sortIntegers.begin(), sortIntegers.end());
            twice != sortIntegers.end()) {
            return fail(ConfigurationName(i, configuration) +
                        ": \"optionSort\" gives two groups the integer " + std::to_string(*twice));
        }

        // One group per member of "optionIds", with a positional ID until the custom mapping
        // names it; its options form one collection that is both default and all-options.
        ArticleConfiguration::OptionGroupList optionGroups;
        // The option arrays by group name, the first member of each name as options[name] has it.
        const JsonNode options = configuration["options"];
        optionArrays.Clear();
        for (const engine::JsonMember member : options.members()) {
            if (!optionArrays.Contains(member.name)) {
                optionArrays.Append(member.name, member.value);
            }
        }
        for (const engine::JsonMember member : configuration["optionIds"].members()) {
            auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(
                std::to_string(optionGroups.size()));
            optionGroup->SetTitle(std::string(member.name));
            auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
                optionGroup, ArticleConfigurationOptionCollection::OptionList{},
                TolerantInt32(member.value), std::nullopt);
            const JsonNode* found = optionArrays.Find(member.name);
            const JsonNode optionArray = found ? *found : JsonNode();
            const std::size_t optionCount = optionArray.count();
            for (std::size_t j = 0; j < optionCount; ++j) {
                const JsonNode option = optionArray[j];
                collection->CreateArticleConfigurationOption(
                    option["sku"].text(), option["title"].text(), TolerantFloat(option["price"]),
                    TolerantInt32(option["id"]), option["shopurl"].text());
            }
            optionGroup->SetOptionCollectionsDefault(collection);
            optionGroup->SetOptionCollectionAllOptions(std::move(collection));
            optionGroups.push_back(std::move(optionGroup));
        }

        auto articleConfiguration = std::make_shared<ArticleConfiguration>(
            acg, std::move(optionGroups), configuration["sku"].text(),
            configuration["title"].text(), *id, *price, configuration["shareurl"].text(),
            std::string(), std::move(skuOrder));
        articleConfiguration->SetDescription(configuration["description"].text());
        articleConfiguration->SetShortDesription(configuration["short_description"].text());
        articleConfiguration->SetDesigner(configuration["designer"].text());
        articleConfiguration->SetDesignYear(configuration["entwurfsjahr2"].text());
        acg->AppendArticleConfiguration(std::move(articleConfiguration));
    }

    ApplyCustomConfiguration(acg, DataCustom());
    return acg;
}

void ArticlePrefabConfigData::ApplyCustomConfiguration(
    const std::shared_ptr<ArticleConfigurationGroup>& acg, JsonNode data) {
    if (!acg || data.isMissing()) {
        return;
    }
    const JsonNode entries = data["configurations"];
    const std::size_t count = entries.count();
    if (count == 0) {
        return;
    }

    // One group finder per configuration that entries adjust, kept across its entries.
    std::unordered_map<const ArticleConfiguration*, GroupFinder> finders;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonNode entry = entries[i];
        const std::optional<std::string> sku = entry["sku"].text();
        if (!sku || sku->empty()) {
            continue;
        }
        const auto configuration = acg->GetArticleConfiguration(sku);
        if (!configuration) {
            continue;
        }
        GroupFinder& groups =
            finders.try_emplace(configuration.get(), *configuration).first->second;
        ApplyOptionGroupMapping(*configuration, groups, entry["optionGroupsMapping"]);
        ApplyOptionGroupSettings(*configuration, groups, entry["optionGroups"]);
    }
}

void ArticlePrefabConfigData::ApplyOptionGroupMapping(ArticleConfiguration& articleConfiguration,
                                                      JsonNode optionGroupMappings) {
    GroupFinder groups(articleConfiguration);
    ApplyOptionGroupMapping(articleConfiguration, groups, optionGroupMappings);
}

void ArticlePrefabConfigData::ApplyOptionGroupMapping(ArticleConfiguration& articleConfiguration,
                                                      GroupFinder& groups,
                                                      JsonNode optionGroupMappings) {
    const std::size_t count = optionGroupMappings.count();
    for (std::size_t k = 0; k < count; ++k) {
        const JsonNode mappingObject = optionGroupMappings[k];
        std::optional<std::string> id = mappingObject["id"].text();
        std::optional<std::string> mapping = mappingObject["mapping"].text();
        if (!id || id->empty() || !mapping || mapping->empty()) {
            continue;
        }
        if (!groups.Find(*id)) {
            continue;
        }
        groups.Rename(*id, *mapping);
        articleConfiguration.SetArticelConfigurationOptionsSKUOrderEntry(k, std::move(*mapping));
    }
}

void ArticlePrefabConfigData::ApplyOptionGroupSettings(ArticleConfiguration& articleConfiguration,
                                                       JsonNode optionGroupSettings) {
    GroupFinder groups(articleConfiguration);
    ApplyOptionGroupSettings(articleConfiguration, groups, optionGroupSettings);
}

void ArticlePrefabConfigData::ApplyOptionGroupSettings(ArticleConfiguration&,
                                                       const GroupFinder& groups,
                                                       JsonNode optionGroupSettings) {
    // One finder per group, made on the group's first setting. The all-options collections
    // outlive this call and are not changed by it, so the finders' raw pointers stay valid.
    std::unordered_map<const ArticleConfigurationOptionGroup*, OptionFinder> finders;
    std::vector<const ArticleConfigurationOption*> collected;
    const std::size_t count = optionGroupSettings.count();
    for (std::size_t i = 0; i < count; ++i) {
        const JsonNode setting = optionGroupSettings[i];
        const std::optional<std::string> id = setting["id"].text();
        ArticleConfigurationOptionGroup* const optionGroup = id ? groups.Find(*id) : nullptr;
        if (!optionGroup) {
            continue;
        }

        const std::optional<std::string> expression = setting["filterExpression"].text();
        std::shared_ptr<ArticleSKUFilter> filter;
        if (expression && !expression->empty()) {
            filter = std::make_shared<ArticleSKUFilter>(*expression);
        }

        const JsonNode skus = setting["options"];
        const std::size_t skuCount = skus.count();
        if (skuCount == 0) {
            continue;
        }
        const auto all = optionGroup->OptionCollectionAllOptions();
        OptionFinder& finder = finders.try_emplace(optionGroup, *all).first->second;
        collected.clear();
        for (std::size_t j = 0; j < skuCount; ++j) {
            const std::optional<std::string> sku = skus[j].text();
            if (!sku || sku->empty()) {
                continue;
            }
            if (const ArticleConfigurationOption* option = finder.Find(*sku)) {
                collected.push_back(option);
            }
        }
        if (collected.empty()) {
            continue;
        }

        // Every collection owns its option objects, so the chosen options are copied (without
        // material data, which is attached per collection after loading).
        auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup->shared_from_this(), ArticleConfigurationOptionCollection::OptionList{},
            all->ID(), expression);
        for (const ArticleConfigurationOption* option : collected) {
            collection->CreateArticleConfigurationOption(
                option->SKU(), option->Title(), option->Price(), option->ID(), option->ShopURL());
        }
        optionGroup->AddArticleConfigurationOptionCollection(filter, std::move(collection));
    }
}

JsonNode ArticlePrefabConfigData::Configuration(int configIndex) const {
    if (configIndex < 0) {
        return {};
    }
    return Data()["configurations"][static_cast<std::size_t>(configIndex)];
}

JsonNode ArticlePrefabConfigData::Option(int configIndex, std::string_view optionGroup,
                                         int option) const {
    if (option < 0) {
        return {};
    }
    return Configuration(configIndex)["options"][optionGroup][static_cast<std::size_t>(option)];
}

int ArticlePrefabConfigData::ConfigurationCount() const {
    return static_cast<int>(
        std::min<std::size_t>(Data()["configurations"].count(), std::numeric_limits<int>::max()));
}

std::optional<std::string> ArticlePrefabConfigData::GetConfigurationSKU(int configIndex) const {
    return Configuration(configIndex)["sku"].text();
}

std::optional<std::string> ArticlePrefabConfigData::GetConfigurationTitle(int configIndex) const {
    return Configuration(configIndex)["title"].text();
}

std::optional<int> ArticlePrefabConfigData::GetConfigurationID(int configIndex) const {
    return StrictInt32(Configuration(configIndex)["id"]);
}

std::optional<float> ArticlePrefabConfigData::GetConfigurationBasePrice(int configIndex) const {
    return StrictFloat(Configuration(configIndex)["price"]);
}

std::optional<std::string>
ArticlePrefabConfigData::GetConfigurationShareURL(int configIndex) const {
    return Configuration(configIndex)["shareurl"].text();
}

std::optional<std::string>
ArticlePrefabConfigData::GetConfigurationDescription(int configIndex) const {
    return Configuration(configIndex)["description"].text();
}

std::optional<std::string>
ArticlePrefabConfigData::GetConfigurationShortDescription(int configIndex) const {
    return Configuration(configIndex)["short_description"].text();
}

std::optional<std::string>
ArticlePrefabConfigData::GetConfigurationDesigner(int configIndex) const {
    return Configuration(configIndex)["designer"].text();
}

std::optional<std::string>
ArticlePrefabConfigData::GetConfigurationDesignYear(int configIndex) const {
    return Configuration(configIndex)["entwurfsjahr2"].text();
}

std::vector<std::string> ArticlePrefabConfigData::GetOptionGroups(int configIndex) const {
    std::vector<std::string> names;
    for (const engine::JsonMember member : Configuration(configIndex)["optionIds"].members()) {
        names.emplace_back(member.name);
    }
    return names;
}

InsertionOrderedMap<int> ArticlePrefabConfigData::GetOptionGroupsIDs(int configIndex) const {
    InsertionOrderedMap<int> ids;
    for (const engine::JsonMember member : Configuration(configIndex)["optionIds"].members()) {
        ids.Set(std::string(member.name), TolerantInt32(member.value));
    }
    return ids;
}

std::vector<std::string> ArticlePrefabConfigData::GetOptionGroupsSorted(int configIndex) const {
    std::vector<std::string> names;
    for (const engine::JsonMember member : Configuration(configIndex)["optionSort"].members()) {
        names.emplace_back(member.name);
    }
    return names;
}

int ArticlePrefabConfigData::GetOptionGroupOptionCount(int configIndex,
                                                       std::string_view optionGroup) const {
    return static_cast<int>(
        std::min<std::size_t>(Configuration(configIndex)["options"][optionGroup].count(),
                              std::numeric_limits<int>::max()));
}

std::optional<std::string>
ArticlePrefabConfigData::GetOptionGroupOptionKey(int configIndex, std::string_view optionGroup,
                                                 int option, std::string_view key) const {
    return Option(configIndex, optionGroup, option)[key].text();
}

std::optional<std::string>
ArticlePrefabConfigData::GetOptionGroupOptionSKU(int configIndex, std::string_view optionGroup,
                                                 int option) const {
    return GetOptionGroupOptionKey(configIndex, optionGroup, option, "sku");
}

std::optional<std::string>
ArticlePrefabConfigData::GetOptionGroupOptionTitle(int configIndex, std::string_view optionGroup,
                                                   int option) const {
    return GetOptionGroupOptionKey(configIndex, optionGroup, option, "title");
}

float ArticlePrefabConfigData::GetOptionGroupOptionPrice(int configIndex,
                                                         std::string_view optionGroup,
                                                         int option) const {
    return TolerantFloat(Option(configIndex, optionGroup, option)["price"]);
}

int ArticlePrefabConfigData::GetOptionGroupOptionID(int configIndex, std::string_view optionGroup,
                                                    int option) const {
    return TolerantInt32(Option(configIndex, optionGroup, option)["id"]);
}

std::optional<std::string>
ArticlePrefabConfigData::GetOptionGroupOptionShopURL(int configIndex, std::string_view optionGroup,
                                                     int option) const {
    return GetOptionGroupOptionKey(configIndex, optionGroup, option, "shopurl");
}

} // namespace Brenvik::Zelvar::ArticlePrefab
