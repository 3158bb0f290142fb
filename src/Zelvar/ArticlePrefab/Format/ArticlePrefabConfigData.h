#pragma once
// An article's two configuration documents, and their conversion into the configuration model.
//
// The article configuration document lists the configurations with prices, texts, option groups
// and options; the custom configuration document renames the groups to their working IDs, fixes
// the SKU order and says which options each group offers, unconditionally or under a SKU filter:
//
//     ArticlePrefabConfigData data;
//     data.SetJSONData(configText);
//     data.SetJSONDataCustom(customText);
//     std::string why;
//     std::shared_ptr<ArticleConfigurationGroup> group = data.ConvertConfigData(&why);
//     if (!group) { /* why says which configuration and member is at fault */ }
//
// Both documents are read leniently: a missing member reads as absent text or as nothing to walk,
// and every scalar is read through its text, so a number may also be written as a string. Only a
// configuration's "id" and "price" are read strictly; a configuration without them, or with an
// "optionSort" that gives two groups the same integer, makes the conversion fail.
//
// The object keeps nothing but the two parsed trees; every conversion builds a new group.

#include "Zelvar/SKU/InsertionOrderedMap.h"
#include "engine/platform/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleConfiguration;
}
namespace Brenvik::Zelvar {
class ArticleConfigurationGroup;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigData {
public:
    // Parses the article configuration document. An absent or empty text leaves the document as
    // it was; a text that is not JSON leaves it as it was too and returns where it broke.
    std::optional<engine::JsonError> SetJSONData(std::optional<std::string_view> text);
    // The same for the custom configuration document.
    std::optional<engine::JsonError> SetJSONDataCustom(std::optional<std::string_view> text);

    // Both documents are present; an article loads only then.
    bool IsValid() const { return _data.has_value() && _dataCustom.has_value(); }

    // The documents' roots; missing until set.
    engine::JsonNode Data() const { return _data ? _data->root() : engine::JsonNode(); }
    engine::JsonNode DataCustom() const {
        return _dataCustom ? _dataCustom->root() : engine::JsonNode();
    }

    // Builds a new configuration group from the article document and applies the custom
    // document. Null when the article document is faulty; the cause is logged and, when asked
    // for, written to failureCause. Without an article document the group has no configurations.
    std::shared_ptr<ArticleConfigurationGroup>
    ConvertConfigData(std::string* failureCause = nullptr) const;

    // Readers of the article document, by configuration index. Indexes that name nothing read
    // like missing members.
    int ConfigurationCount() const;
    std::optional<std::string> GetConfigurationSKU(int configIndex) const;
    std::optional<std::string> GetConfigurationTitle(int configIndex) const;
    // Strict: absent when missing, not a whole number or outside 32 bits.
    std::optional<int> GetConfigurationID(int configIndex) const;
    // Strict: absent when missing, not a number or too large for a float.
    std::optional<float> GetConfigurationBasePrice(int configIndex) const;
    std::optional<std::string> GetConfigurationShareURL(int configIndex) const;
    std::optional<std::string> GetConfigurationDescription(int configIndex) const;
    std::optional<std::string> GetConfigurationShortDescription(int configIndex) const;
    std::optional<std::string> GetConfigurationDesigner(int configIndex) const;
    std::optional<std::string> GetConfigurationDesignYear(int configIndex) const;
    // The member names of "optionIds" in order; empty when it is not an object.
    std::vector<std::string> GetOptionGroups(int configIndex) const;
    // Group name -> the integer of "optionIds" (0 when it is not a 32-bit whole number).
    InsertionOrderedMap<int> GetOptionGroupsIDs(int configIndex) const;
    // The member names of "optionSort" in order: the configuration's SKU order.
    std::vector<std::string> GetOptionGroupsSorted(int configIndex) const;
    int GetOptionGroupOptionCount(int configIndex, std::string_view optionGroup) const;
    // The text of member key of the option at index option of the group's option array.
    std::optional<std::string> GetOptionGroupOptionKey(int configIndex,
                                                       std::string_view optionGroup, int option,
                                                       std::string_view key) const;
    std::optional<std::string>
    GetOptionGroupOptionSKU(int configIndex, std::string_view optionGroup, int option) const;
    std::optional<std::string>
    GetOptionGroupOptionTitle(int configIndex, std::string_view optionGroup, int option) const;
    // Tolerant: 0 when missing or not a number.
    float GetOptionGroupOptionPrice(int configIndex, std::string_view optionGroup,
                                    int option) const;
    // Tolerant: 0 when missing or not a 32-bit whole number.
    int GetOptionGroupOptionID(int configIndex, std::string_view optionGroup, int option) const;
    std::optional<std::string>
    GetOptionGroupOptionShopURL(int configIndex, std::string_view optionGroup, int option) const;

    // The three steps of applying a custom document. Each custom entry adjusts the first
    // configuration with its "sku": first the group mapping, then the group settings.
    static void ApplyCustomConfiguration(const std::shared_ptr<ArticleConfigurationGroup>& acg,
                                         engine::JsonNode data);
    // Renames groups ("id" -> "mapping"); the k-th mapping object also supplies the k-th entry
    // of the SKU order, so mappings are written in SKU order.
    static void ApplyOptionGroupMapping(ArticleConfiguration& articleConfiguration,
                                        engine::JsonNode optionGroupMappings);
    // Sets the groups' collections: without filter the default collection, with a filter one
    // more conditional collection.
    static void ApplyOptionGroupSettings(ArticleConfiguration& articleConfiguration,
                                         engine::JsonNode optionGroupSettings);

    // The reading rules, shared with the configuration checker so that both read a value alike.
    static std::optional<int> StrictInt32(engine::JsonNode node);
    static std::optional<float> StrictFloat(engine::JsonNode node);
    static int TolerantInt32(engine::JsonNode node) { return StrictInt32(node).value_or(0); }
    static float TolerantFloat(engine::JsonNode node) { return StrictFloat(node).value_or(0.0f); }

private:
    class GroupFinder;
    static void ApplyOptionGroupMapping(ArticleConfiguration& articleConfiguration,
                                        GroupFinder& groups, engine::JsonNode optionGroupMappings);
    static void ApplyOptionGroupSettings(ArticleConfiguration& articleConfiguration,
                                         const GroupFinder& groups,
                                         engine::JsonNode optionGroupSettings);

    engine::JsonNode Configuration(int configIndex) const;
    engine::JsonNode Option(int configIndex, std::string_view optionGroup, int option) const;

    std::optional<engine::JsonParseResult> _data; // always a parsed document
    std::optional<engine::JsonParseResult> _dataCustom;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
