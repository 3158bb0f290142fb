#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;
using Type = ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;

namespace {

// The worked example of the data format: a chair with frame, cover and length.
const char* const kChair = R"({"configurations": [{
    "sku": "S1", "title": "Chair", "id": 7, "price": 450,
    "optionIds": {"Frame": 11, "Cover": 12, "Length": 13},
    "optionSort": {"Frame": 1, "Length": 2, "Cover": 3},
    "options": {
        "Frame": [{"sku": "CHR", "title": "Chrome"}, {"sku": "BLK", "title": "Black"}],
        "Cover": [{"sku": "RED", "title": "Red"}, {"sku": "BLU", "title": "Blue"}],
        "Length": [{"sku": "160"}, {"sku": "200"}]
    }
}]})";

const char* const kChairCustom = R"({"configurations": [{
    "sku": "S1",
    "optionGroupsMapping": [
        {"id": "0", "mapping": "matFrame"},
        {"id": "2", "mapping": "dilLength"},
        {"id": "1", "mapping": "matCover"}
    ],
    "optionGroups": [
        {"id": "matCover", "filterExpression": "dilLength.200", "options": ["BLU"]},
        {"id": "matCover", "options": ["RED", "BLU"]}
    ]
}]})";

struct Converted {
    std::shared_ptr<ArticleConfigurationGroup> group;
    std::string failure;

    ArticleConfiguration& Configuration(std::size_t index = 0) const {
        return *group->ArticleConfigurations().at(index);
    }
    ArticleConfigurationOptionGroup& Group(std::size_t index, std::size_t configuration = 0) const {
        return *Configuration(configuration).ArticelConfigurationOptionGroups().at(index);
    }
};

Converted Convert(const std::string& config, const std::string& custom = "") {
    engine::CapturingLogSink quiet;
    ArticlePrefabConfigData data;
    EXPECT_EQ(data.SetJSONData(config), std::nullopt) << config;
    EXPECT_EQ(data.SetJSONDataCustom(custom), std::nullopt) << custom;
    Converted converted;
    converted.group = data.ConvertConfigData(&converted.failure);
    return converted;
}

std::vector<std::optional<std::string>> SKUs(const ArticleConfigurationOptionCollection& c) {
    std::vector<std::optional<std::string>> skus;
    for (const auto& option : c.Options()) {
        skus.push_back(option->SKU());
    }
    return skus;
}

using Texts = std::vector<std::optional<std::string>>;

// One configuration "C" with groups A (a1, a2) and B (b1, b2) and the given custom entry body.
std::string TwoGroups(const std::string& extra = "") {
    return R"({"configurations": [{"sku": "C", "id": 1, "price": 10,
        "optionIds": {"A": 1, "B": 2}, "optionSort": {"A": 1, "B": 2},
        "options": {"A": [{"sku": "a1"}, {"sku": "a2"}], "B": [{"sku": "b1"}, {"sku": "b2"}]})" +
           extra + "}]}";
}

std::string CustomFor(const std::string& body) {
    return R"({"configurations": [{"sku": "C", )" + body + "}]}";
}

TEST(ArticlePrefabConfigData, ConvertsTheWorkedExampleEndToEnd) {
    // Before the custom document: positional IDs, raw SKU order, one collection per group.
    const Converted raw = Convert(kChair);
    ASSERT_TRUE(raw.group) << raw.failure;
    ASSERT_EQ(raw.Configuration().ArticelConfigurationOptionGroups().size(), 3u);
    const std::vector<std::pair<std::string, int>> rawGroups = {
        {"Frame", 11}, {"Cover", 12}, {"Length", 13}};
    for (std::size_t k = 0; k < rawGroups.size(); ++k) {
        ArticleConfigurationOptionGroup& group = raw.Group(k);
        EXPECT_EQ(group.IDName(), std::to_string(k));
        EXPECT_EQ(group.Title(), rawGroups[k].first);
        EXPECT_EQ(group.Type(), Type::None);
        EXPECT_EQ(group.OptionCollectionsDefault(), group.OptionCollectionAllOptions())
            << "one object until the custom settings replace the default";
        EXPECT_EQ(group.OptionCollectionAllOptions()->ID(), rawGroups[k].second);
        EXPECT_EQ(group.OptionCollectionAllOptions()->Name(), "all");
    }
    EXPECT_EQ(raw.Configuration().ArticelConfigurationOptionsSKUOrder(),
              (std::vector<std::string>{"Frame", "Length", "Cover"}));

    const Converted chair = Convert(kChair, kChairCustom);
    ASSERT_TRUE(chair.group) << chair.failure;
    ArticleConfiguration& s1 = chair.Configuration();
    EXPECT_EQ(s1.SKUConfiguration(), "S1");
    EXPECT_EQ(s1.Title(), "Chair");
    EXPECT_EQ(s1.ID(), 7);
    EXPECT_FLOAT_EQ(s1.Price(), 450.0f);
    EXPECT_EQ(s1.ShopURL(), "");
    EXPECT_EQ(s1.ArticleConfigurationGroupParent(), chair.group);

    EXPECT_EQ(chair.Group(0).IDName(), "matFrame");
    EXPECT_EQ(chair.Group(0).Type(), Type::Material);
    EXPECT_EQ(chair.Group(1).IDName(), "matCover");
    EXPECT_EQ(chair.Group(1).Type(), Type::Material);
    EXPECT_EQ(chair.Group(2).IDName(), "dilLength");
    EXPECT_EQ(chair.Group(2).Type(), Type::DimensionLength);
    EXPECT_EQ(s1.ArticelConfigurationOptionsSKUOrder(),
              (std::vector<std::string>{"matFrame", "dilLength", "matCover"}));

    ArticleConfigurationOptionGroup& cover = chair.Group(1);
    EXPECT_EQ(SKUs(*cover.OptionCollectionsDefault()), (Texts{"RED", "BLU"}));
    EXPECT_EQ(cover.OptionCollectionsDefault()->Name(), "default");
    EXPECT_EQ(cover.OptionCollectionsDefault()->ID(), 12);
    EXPECT_EQ(cover.OptionCollectionsDefault()->ArticleConfigurationOptionGroupParent().get(),
              &cover);
    ASSERT_EQ(cover.OptionCollectionsFiltered().Count(), 1u);
    const auto& [filter, filtered] = *cover.OptionCollectionsFiltered().begin();
    EXPECT_EQ(filtered->Name(), "dilLength.200");
    EXPECT_EQ(SKUs(*filtered), (Texts{"BLU"}));
    EXPECT_EQ(filtered->Options()[0]->Title(), "Blue") << "copied from the all-options option";
    EXPECT_NE(filtered->Options()[0], cover.OptionCollectionAllOptions()->Options()[1])
        << "each collection owns its option objects";
    EXPECT_EQ(filtered->Options()[0]->ArticleConfigurationOptionCollection(), filtered);
    EXPECT_EQ(SKUs(*cover.OptionCollectionAllOptions()), (Texts{"RED", "BLU"}));

    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    sku.SetOptionSKU("matFrame", "CHR");
    sku.SetOptionSKU("matCover", "BLU");
    sku.SetOptionSKU("dilLength", "160");
    EXPECT_EQ(cover.GetArticleConfigurationOptionCollection(sku), cover.OptionCollectionsDefault());
    sku.SetOptionSKU("dilLength", "200");
    EXPECT_EQ(cover.GetArticleConfigurationOptionCollection(sku), filtered);
    sku.SetConfigurationOptionsSKUsSortOrder(
        std::make_shared<std::vector<std::string>>(s1.ArticelConfigurationOptionsSKUOrder()));
    EXPECT_EQ(sku.SKU(), "S1-CHR-200-BLU");
}

TEST(ArticlePrefabConfigData, ReadsEveryMemberLeniently) {
    const Converted converted = Convert(R"({"configurations": [{
        "sku": 1001, "title": "Bench", "id": " 42 ", "price": "99.5", "shareurl": "share",
        "description": "long", "short_description": "short", "designer": "I. Maker",
        "entwurfsjahr2": 1971, "shopurl": "ignored",
        "optionIds": {"Seat": "7", "Legs": "x"},
        "options": {"Seat": [
            {"sku": 160, "title": "Wide", "price": "12.25", "id": "5", "shopurl": "$-wide"},
            {"sku": "N", "price": "cheap", "id": 3.5},
            {"id": 99999999999}
        ]}
    }]})");
    ASSERT_TRUE(converted.group) << converted.failure;
    ArticleConfiguration& c = converted.Configuration();
    EXPECT_EQ(c.SKUConfiguration(), "1001");
    EXPECT_EQ(c.ID(), 42);
    EXPECT_FLOAT_EQ(c.Price(), 99.5f);
    EXPECT_EQ(c.ShareURL(), "share");
    EXPECT_EQ(c.ShopURL(), "") << "the configuration's own shop address is not read";
    EXPECT_EQ(c.Description(), "long");
    EXPECT_EQ(c.ShortDesription(), "short");
    EXPECT_EQ(c.Designer(), "I. Maker");
    EXPECT_EQ(c.DesignYear(), "1971");
    EXPECT_TRUE(c.ArticelConfigurationOptionsSKUOrder().empty()) << "no optionSort";

    ArticleConfigurationOptionGroup& seat = converted.Group(0);
    EXPECT_EQ(seat.OptionCollectionAllOptions()->ID(), 7);
    const auto& options = seat.OptionCollectionAllOptions()->Options();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->SKU(), "160");
    EXPECT_EQ(options[0]->Title(), "Wide");
    EXPECT_FLOAT_EQ(options[0]->Price(), 12.25f);
    EXPECT_EQ(options[0]->ID(), 5);
    EXPECT_EQ(options[0]->ShopURL(), "$-wide");
    EXPECT_EQ(options[1]->Title(), std::nullopt);
    EXPECT_FLOAT_EQ(options[1]->Price(), 0.0f);
    EXPECT_EQ(options[1]->ID(), 0) << "3.5 is not a whole number";
    EXPECT_EQ(options[2]->SKU(), std::nullopt);
    EXPECT_EQ(options[2]->ID(), 0) << "outside 32 bits";

    ArticleConfigurationOptionGroup& legs = converted.Group(1);
    EXPECT_EQ(legs.OptionCollectionAllOptions()->ID(), 0) << "not an integer";
    EXPECT_TRUE(legs.OptionCollectionsDefault()->Options().empty()) << "no entry in options";
}

TEST(ArticlePrefabConfigData, ReadersFollowTheReadingRules) {
    ArticlePrefabConfigData data;
    ASSERT_EQ(data.SetJSONData(kChair), std::nullopt);
    EXPECT_EQ(data.ConfigurationCount(), 1);
    EXPECT_EQ(data.GetConfigurationSKU(0), "S1");
    EXPECT_EQ(data.GetConfigurationSKU(1), std::nullopt);
    EXPECT_EQ(data.GetConfigurationSKU(-1), std::nullopt);
    EXPECT_EQ(data.GetConfigurationID(0), 7);
    EXPECT_EQ(data.GetConfigurationBasePrice(0), 450.0f);
    EXPECT_EQ(data.GetConfigurationShareURL(0), std::nullopt);
    EXPECT_EQ(data.GetOptionGroups(0), (std::vector<std::string>{"Frame", "Cover", "Length"}));
    const auto ids = data.GetOptionGroupsIDs(0);
    ASSERT_EQ(ids.Count(), 3u);
    EXPECT_EQ(*ids.Find("Length"), 13);
    EXPECT_EQ(data.GetOptionGroupsSorted(0),
              (std::vector<std::string>{"Frame", "Length", "Cover"}));
    EXPECT_EQ(data.GetOptionGroupOptionCount(0, "Cover"), 2);
    EXPECT_EQ(data.GetOptionGroupOptionCount(0, "Nothing"), 0);
    EXPECT_EQ(data.GetOptionGroupOptionSKU(0, "Cover", 1), "BLU");
    EXPECT_EQ(data.GetOptionGroupOptionTitle(0, "Frame", 0), "Chrome");
    EXPECT_EQ(data.GetOptionGroupOptionKey(0, "Frame", 5, "sku"), std::nullopt);
    EXPECT_EQ(data.GetOptionGroupOptionPrice(0, "Frame", 0), 0.0f);
    EXPECT_EQ(data.GetOptionGroupOptionID(0, "Frame", 0), 0);
    EXPECT_EQ(data.GetOptionGroupOptionShopURL(0, "Frame", 0), std::nullopt);
}

TEST(ArticlePrefabConfigData, FaultyConfigurationsMakeTheConversionFail) {
    struct Case {
        const char* configuration;
        const char* cause;
    };
    const Case cases[] = {
        {R"("price": 1)", R"("id" is missing)"},
        {R"("id": "7.5", "price": 1)", R"("id" is missing or not a 32-bit whole number)"},
        {R"("id": 7.0, "price": 1)", R"("id")"},
        {R"("id": "seven", "price": 1)", R"("id")"},
        {R"("id": 2147483648, "price": 1)", R"("id")"},
        {R"("id": true, "price": 1)", R"("id")"},
        {R"("id": 1)", R"("price" is missing or not a number)"},
        {R"("id": 1, "price": "cheap")", R"("price")"},
        {R"("id": 1, "price": null)", R"("price")"},
        {R"("id": 1, "price": 1e39)", R"("price")"},
        {R"("id": 1, "price": [1])", R"("price")"},
        {R"("id": 1, "price": 1, "optionSort": {"A": 1, "B": 2, "C": 1})",
         R"("optionSort" gives two groups the integer 1)"},
        {R"("id": 1, "price": 1, "optionSort": {"A": "x", "B": "y"})",
         R"("optionSort" gives two groups the integer 0)"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"configurations": [{"sku": "OK", "id": 1,
            "price": 1}, {"sku": "BAD", )") +
                                 c.configuration + "}]}";
        engine::CapturingLogSink log;
        ArticlePrefabConfigData data;
        ASSERT_EQ(data.SetJSONData(text), std::nullopt) << text;
        std::string failure;
        EXPECT_EQ(data.ConvertConfigData(&failure), nullptr) << c.configuration;
        EXPECT_NE(failure.find(R"(configuration 1 ("BAD"): )"), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.cause), std::string::npos) << failure;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, failure)) << log.dump();
    }
    EXPECT_TRUE(Convert(R"({"configurations": [{"id": "-2147483648", "price": "-0.5",
        "optionSort": {"A": 1, "B": "2"}}]})")
                    .group)
        << "strings holding numbers, and distinct integers, are fine";
}

TEST(ArticlePrefabConfigData, StructuralEdgeCases) {
    // No "configurations": a group without configurations.
    const Converted none = Convert(R"({"articles": []})", CustomFor(R"("optionGroups": [])"));
    ASSERT_TRUE(none.group);
    EXPECT_TRUE(none.group->ArticleConfigurations().empty());

    // "optionIds" as an array: no option groups.
    const Converted array =
        Convert(R"({"configurations": [{"id": 1, "price": 1, "optionIds": ["A", "B"],
        "options": {"A": [{"sku": "a"}]}}]})");
    ASSERT_TRUE(array.group);
    EXPECT_TRUE(array.Configuration().ArticelConfigurationOptionGroups().empty());

    // No custom entry for the configuration: positional IDs, raw SKU order, and so no option
    // SKU in the sorted SKU text.
    const Converted unmapped = Convert(TwoGroups(), R"({"configurations": [{"sku": "other"}]})");
    ASSERT_TRUE(unmapped.group);
    EXPECT_EQ(unmapped.Group(0).IDName(), "0");
    EXPECT_EQ(unmapped.Group(1).Type(), Type::None);
    ArticleSKU sku;
    sku.SetSKUConfiguration("C");
    sku.SetOptionSKU("0", "a1");
    sku.SetOptionSKU("1", "b1");
    sku.SetConfigurationOptionsSKUsSortOrder(std::make_shared<std::vector<std::string>>(
        unmapped.Configuration().ArticelConfigurationOptionsSKUOrder()));
    EXPECT_EQ(sku.SKU(), "C-");

    // A custom document without "configurations" applies nothing.
    const Converted noEntries = Convert(TwoGroups(), R"({"sku": "C"})");
    EXPECT_EQ(noEntries.Group(0).IDName(), "0");

    // Each conversion builds new objects.
    ArticlePrefabConfigData data;
    ASSERT_EQ(data.SetJSONData(kChair), std::nullopt);
    engine::CapturingLogSink quiet;
    EXPECT_NE(data.ConvertConfigData(), data.ConvertConfigData());
}

TEST(ArticlePrefabConfigData, GroupMapping) {
    // Longer than the SKU order: the extra mapping renames its group but writes no entry.
    const Converted longer =
        Convert(TwoGroups(R"(, "optionSort": {"A": 1})"), CustomFor(R"("optionGroupsMapping": [
            {"id": "0", "mapping": "matA"}, {"id": "1", "mapping": "matB"}])"));
    EXPECT_EQ(longer.Group(1).IDName(), "matB");
    EXPECT_EQ(longer.Configuration().ArticelConfigurationOptionsSKUOrder(),
              (std::vector<std::string>{"matA"}));

    // Skipped objects still take their position; a group that is not found leaves its SKU-order
    // entry as it was; a later object finds a group by the ID an earlier one gave it.
    const Converted mapped = Convert(TwoGroups(), CustomFor(R"("optionGroupsMapping": [
            {"id": "1", "mapping": ""},
            {"id": "9", "mapping": "lost"},
            {"id": "0", "mapping": "first"},
            {"id": "first", "mapping": "matA"},
            {"mapping": "x"}, {"id": "1"}])"));
    EXPECT_EQ(mapped.Group(0).IDName(), "matA");
    EXPECT_EQ(mapped.Group(1).IDName(), "1");
    EXPECT_EQ(mapped.Configuration().ArticelConfigurationOptionsSKUOrder(),
              (std::vector<std::string>{"A", "B"}))
        << "positions 2 and 3 lie beyond the SKU order";

    // Entries whose SKU is missing, empty or unknown are skipped; of two configurations with the
    // same SKU only the first is adjusted.
    const std::string twice = R"({"configurations": [
        {"sku": "C", "id": 1, "price": 1, "optionIds": {"A": 1}},
        {"sku": "C", "id": 2, "price": 1, "optionIds": {"A": 1}}]})";
    const Converted first = Convert(twice, R"({"configurations": [
        {"optionGroupsMapping": [{"id": "0", "mapping": "none"}]},
        {"sku": "", "optionGroupsMapping": [{"id": "0", "mapping": "empty"}]},
        {"sku": "D", "optionGroupsMapping": [{"id": "0", "mapping": "unknown"}]},
        {"sku": "C", "optionGroupsMapping": [{"id": "0", "mapping": "matA"}]}]})");
    EXPECT_EQ(first.Group(0, 0).IDName(), "matA");
    EXPECT_EQ(first.Group(0, 1).IDName(), "0");
}

TEST(ArticlePrefabConfigData, GroupSettings) {
    const std::string mapping =
        R"("optionGroupsMapping": [{"id": "0", "mapping": "gA"}, {"id": "1", "mapping": "gB"}])";

    // Two unfiltered settings: the second replaces the first as default collection.
    const Converted replaced = Convert(TwoGroups(), CustomFor(mapping + R"(, "optionGroups": [
            {"id": "gA", "options": ["a2"]}, {"id": "gA", "options": ["a1", "a2"]}])"));
    EXPECT_EQ(SKUs(*replaced.Group(0).OptionCollectionsDefault()), (Texts{"a1", "a2"}));
    EXPECT_TRUE(replaced.Group(0).OptionCollectionsFiltered().Empty());

    // SKUs the group lacks: the group's first option once per listed SKU; empty entries and
    // non-texts are left out.
    const Converted unknown = Convert(TwoGroups(), CustomFor(mapping + R"(, "optionGroups": [
            {"id": "gB", "options": ["zz", "", {"sku": "b2"}, "yy"]}])"));
    EXPECT_EQ(SKUs(*unknown.Group(1).OptionCollectionsDefault()), (Texts{"b1", "b1"}));

    // Skipped: an unknown group, an empty or missing options list, nothing collected (a group
    // without options); the empty expression is no filter and names the collection "".
    const Converted skipped =
        Convert(TwoGroups(R"(, "optionIds": {"A": 1, "B": 2, "E": 3})"),
                CustomFor(R"("optionGroupsMapping": [{"id": "0", "mapping": "gA"},
            {"id": "1", "mapping": "gB"}, {"id": "2", "mapping": "gE"}],
            "optionGroups": [
            {"id": "0", "options": ["a2"]},
            {"id": "gA", "filterExpression": "gB.b2", "options": []},
            {"id": "gA", "filterExpression": "gB.b2"},
            {"id": "gE", "options": ["e"]},
            {"id": "gB", "filterExpression": "", "options": ["b2"]}])"));
    EXPECT_EQ(skipped.Group(0).OptionCollectionsDefault(),
              skipped.Group(0).OptionCollectionAllOptions());
    EXPECT_TRUE(skipped.Group(0).OptionCollectionsFiltered().Empty());
    EXPECT_TRUE(skipped.Group(2).OptionCollectionsDefault()->Options().empty());
    EXPECT_EQ(skipped.Group(1).OptionCollectionsDefault()->Name(), "");
    EXPECT_EQ(SKUs(*skipped.Group(1).OptionCollectionsDefault()), (Texts{"b2"}));

    // A filter that does not compile still gets its collection, which is never offered.
    const Converted broken = Convert(TwoGroups(), CustomFor(mapping + R"(, "optionGroups": [
            {"id": "gA", "filterExpression": "gB.b2&", "options": ["a2"]},
            {"id": "gA", "filterExpression": "gB.b2", "options": ["a1"]}])"));
    ArticleConfigurationOptionGroup& a = broken.Group(0);
    ASSERT_EQ(a.OptionCollectionsFiltered().Count(), 2u);
    ArticleSKU sku;
    sku.SetOptionSKU("gB", "b2");
    EXPECT_EQ(SKUs(*a.GetArticleConfigurationOptionCollection(sku)), (Texts{"a1"}));
}

TEST(ArticlePrefabConfigData, DocumentsAndValidity) {
    ArticlePrefabConfigData data;
    EXPECT_FALSE(data.IsValid());
    EXPECT_TRUE(data.Data().isMissing());
    ASSERT_EQ(data.SetJSONData(kChair), std::nullopt);
    EXPECT_FALSE(data.IsValid()) << "the custom document is needed too";
    EXPECT_EQ(data.SetJSONDataCustom(std::nullopt), std::nullopt);
    EXPECT_EQ(data.SetJSONDataCustom(""), std::nullopt);
    EXPECT_FALSE(data.IsValid()) << "absent and empty texts set nothing";
    ASSERT_EQ(data.SetJSONDataCustom(kChairCustom), std::nullopt);
    EXPECT_TRUE(data.IsValid());

    engine::CapturingLogSink log;
    const std::optional<engine::JsonError> error = data.SetJSONData("{\n  \"configurations\": [,");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->column, 22);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "not JSON: line 2, column 22"));
    EXPECT_EQ(data.ConfigurationCount(), 1) << "a broken text leaves the document as it was";
    EXPECT_EQ(data.SetJSONData(""), std::nullopt);
    EXPECT_EQ(data.GetConfigurationSKU(0), "S1");
}

} // namespace

namespace {

// Mappings and settings find the first group in order that has an ID at that moment, also when a
// rename gave a later group the ID of an earlier one, and also across two entries of one SKU;
// in a small configuration and in one of many groups alike.
TEST(ArticlePrefabConfigData, RenamedGroupsAreFoundInOrderAtEverySize) {
    for (const int groups : {3, 60}) {
        SCOPED_TRACE(groups);
        std::string ids;
        std::string options;
        for (int g = 0; g < groups; ++g) {
            const std::string name = "\"N" + std::to_string(g) + "\"";
            ids += (g ? ", " : "") + name + ": " + std::to_string(g + 1);
            options += (g ? ", " : "") + name + ": [{\"sku\": \"o" + std::to_string(g) +
                       "\"}, {\"sku\": \"p" + std::to_string(g) + "\"}]";
        }
        const std::string config = R"({"configurations": [{"sku": "C", "id": 1, "price": 1,
            "optionIds": {)" + ids +
                                   R"(}, "options": {)" + options + "}}]}";
        const Converted converted = Convert(config, R"({"configurations": [
            {"sku": "C", "optionGroupsMapping": [
                {"id": "2", "mapping": "0"}, {"id": "0", "mapping": "x"},
                {"id": "0", "mapping": "y"}, {"id": "1", "mapping": "x"}]},
            {"sku": "C", "optionGroupsMapping": [{"id": "x", "mapping": "z"}],
             "optionGroups": [{"id": "x", "options": ["p1"]}, {"id": "z", "options": ["p0"]},
                              {"id": "y", "options": ["o2", "p2"]}]}]})");
        ASSERT_TRUE(converted.group) << converted.failure;
        // "0" went to group 2, then group 0 became "x" and group 2 "y"; group 1 became "x" too,
        // so the second entry's "x" is group 0 again.
        EXPECT_EQ(converted.Group(0).IDName(), "z");
        EXPECT_EQ(converted.Group(1).IDName(), "x");
        EXPECT_EQ(converted.Group(2).IDName(), "y");
        EXPECT_EQ(SKUs(*converted.Group(1).OptionCollectionsDefault()), (Texts{"p1"}));
        EXPECT_EQ(SKUs(*converted.Group(0).OptionCollectionsDefault()), (Texts{"p0"}));
        EXPECT_EQ(SKUs(*converted.Group(2).OptionCollectionsDefault()), (Texts{"o2", "p2"}));
    }
}

} // namespace
