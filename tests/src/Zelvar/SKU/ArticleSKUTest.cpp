#include "Zelvar/SKU/ArticleSKU.h"

#include "BUtilities/Types/Pair.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/Model/ArticleSKUReference.h"
#include "Zelvar/SKU/ArticleSKUInspector.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

using Text = std::optional<std::string>;

struct TextCase {
    const char* name;
    Text configuration;
    std::vector<std::pair<std::string, Text>> options; // in insertion order
    std::optional<std::vector<std::string>> sortOrder;
    std::string expectedSKU;
};

ArticleSKU MakeSKU(const TextCase& c) {
    ArticleSKU sku;
    sku.SetSKUConfiguration(c.configuration);
    for (const auto& [group, option] : c.options) {
        sku.SetOptionSKU(group, option);
    }
    if (c.sortOrder) {
        sku.SetConfigurationOptionsSKUsSortOrder(
            std::make_shared<std::vector<std::string>>(*c.sortOrder));
    }
    return sku;
}

TEST(ArticleSKU, WritesTheTextForm) {
    using Order = std::vector<std::string>;
    const TextCase cases[] = {
        {"map order, absent value skipped",
         "C",
         {{"g1", "X"}, {"g2", std::nullopt}, {"g3", "Y"}},
         std::nullopt,
         "C-X-Y"},
        {"sort order, missing group skipped",
         "C",
         {{"g1", "X"}, {"g2", std::nullopt}, {"g3", "Y"}},
         Order{"g3", "g4", "g1"},
         "C-Y-X"},
        {"nothing at all", std::nullopt, {}, std::nullopt, "-"},
        {"no options keeps the hyphen", "CFG", {}, std::nullopt, "CFG-"},
        {"empty configuration text", "", {{"a", "A"}}, std::nullopt, "-A"},
        {"empty option first adds nothing", "C", {{"a", ""}, {"b", "B"}}, std::nullopt, "C-B"},
        {"empty option later leaves a hyphen", "C", {{"a", "A"}, {"b", ""}}, std::nullopt, "C-A-"},
        {"empty sort order writes no option", "C", {{"a", "A"}}, Order{}, "C-"},
        {"sort order names no group", "C", {{"0", "A"}, {"1", "B"}}, Order{"Frame", "Cover"}, "C-"},
        {"group ids never appear",
         "S1",
         {{"matFrame", "CHR"}, {"matCover", "BLU"}, {"dilLength", "200"}},
         Order{"matFrame", "dilLength", "matCover"},
         "S1-CHR-200-BLU"},
    };
    for (const TextCase& c : cases) {
        const ArticleSKU sku = MakeSKU(c);
        EXPECT_EQ(sku.SKU(), c.expectedSKU) << c.name;
        EXPECT_EQ(sku.SKUOptions(), c.expectedSKU.substr(c.expectedSKU.find('-') + 1)) << c.name;
    }
}

TEST(ArticleSKU, SetOptionSKUReplacesInPlaceAndIgnoresAbsentIDs) {
    ArticleSKU sku;
    sku.SetSKUConfiguration("C");
    sku.SetOptionSKU("a", "A");
    sku.SetOptionSKU("b", "B");
    sku.SetOptionSKU(std::nullopt, "Z");
    sku.SetOptionSKU("a", "A2");
    sku.SetOptionSKU("", "E"); // the empty ID is an ID like any other
    EXPECT_EQ(sku.SKU(), "C-A2-B-E");
    ASSERT_EQ(sku.ConfigurationOptionsSKUs().Count(), 3u);
    EXPECT_EQ(sku.ConfigurationOptionsSKUs().begin()->first, "a");

    sku.SetOptionSKU("a", std::nullopt);
    EXPECT_TRUE(sku.ConfigurationOptionsSKUs().Contains("a"));
    EXPECT_EQ(sku.SKU(), "C-B-E");

    sku.ClearOptionSKUs();
    EXPECT_TRUE(sku.ConfigurationOptionsSKUs().Empty());
    EXPECT_EQ(sku.SKU(), "C-");
}

TEST(ArticleSKU, OrderedPairsFollowTheSortOrder) {
    ArticleSKU sku;
    EXPECT_FALSE(sku.ConfigurationOptionsSKUsOrdered().has_value());

    sku.SetOptionSKU("g1", "X");
    sku.SetOptionSKU("g2", std::nullopt);
    sku.SetConfigurationOptionsSKUsSortOrder(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"g2", "g4", "g1"}));
    const auto pairs = sku.ConfigurationOptionsSKUsOrdered();
    ASSERT_TRUE(pairs.has_value());
    using P = ArticleSKU::OptionSKUPair;
    EXPECT_EQ(*pairs, (std::vector<P>{P("g2", std::nullopt), P("g4", std::nullopt), P("g1", "X")}));
}

TEST(ArticleSKU, DeepCopyOwnsItsMapButSharesTheSortOrder) {
    ArticleSKU source;
    source.SetSKUConfiguration("C");
    source.SetOptionSKU("a", "A");
    source.SetOptionSKU("b", "B");
    source.SetConfigurationOptionsSKUsSortOrder(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"}));

    ArticleSKU copy = source.DeepCopy();
    EXPECT_EQ(copy.SKU(), "C-A-B");
    copy.SetOptionSKU("a", "Z");
    copy.SetOptionSKU("c", "N");
    copy.SetSKUConfiguration("D");
    EXPECT_EQ(source.SKU(), "C-A-B");
    EXPECT_EQ(source.ConfigurationOptionsSKUs().Count(), 2u);

    (*copy.ConfigurationOptionsSKUsSortOrder())[0] = "b";
    EXPECT_EQ(source.ConfigurationOptionsSKUsSortOrder(), copy.ConfigurationOptionsSKUsSortOrder());
    EXPECT_EQ(source.SKU(), "C-B-B");
}

TEST(ArticleSKU, PrintStringListsConfigurationAndEntries) {
    ArticleSKU sku;
    EXPECT_EQ(sku.PrintString(), "ArticleSKU\n\tconfiguration\n\t\tnull\n");
    sku.SetSKUConfiguration("C");
    sku.SetOptionSKU("g1", "X");
    sku.SetOptionSKU("g2", std::nullopt);
    EXPECT_EQ(sku.PrintString(),
              "ArticleSKU\n\tconfiguration\n\t\tC\n\tg1\n\t\tX\n\tg2\n\t\tnull\n");
}

TEST(ArticleSKUInspector, ApplyReplacesConfigurationAndOptions) {
    ArticleSKUInspector inspector;
    inspector._sSKUConfiguration = "S2";
    inspector._skusOptions = {{"matFrame", "BLK"}, {"dilLength", "160"}, {"matFrame", "CHR"}};

    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    sku.SetOptionSKU("old", "O");
    inspector.Apply(sku);
    EXPECT_EQ(sku.SKU(), "S2-CHR-160");
    EXPECT_FALSE(sku.ConfigurationOptionsSKUs().Contains("old"));
}

// A configuration with two option groups of one option each, for the reference tests.
struct ArticleSKUReferenceTest : ::testing::Test {
    std::shared_ptr<ArticleConfigurationOptionGroup> frame =
        std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    std::shared_ptr<ArticleConfigurationOptionGroup> cover =
        std::make_shared<ArticleConfigurationOptionGroup>("matCover");
    std::shared_ptr<ArticleConfigurationOption> chrome;
    std::shared_ptr<ArticleConfigurationOption> blue;
    std::shared_ptr<ArticleConfiguration> configuration = std::make_shared<ArticleConfiguration>(
        nullptr, ArticleConfiguration::OptionGroupList{frame, cover}, "S1", "Chair", 7, 450.0f,
        std::nullopt, std::vector<std::string>{"matCover", "matFrame"});

    void SetUp() override {
        chrome = frame->OptionCollectionAllOptions()->CreateArticleConfigurationOption(
            "CHR", "Chrome", 0, 3, std::nullopt);
        blue = cover->OptionCollectionAllOptions()->CreateArticleConfigurationOption(
            "BLU", "Blue", 0, 4, std::nullopt);
    }
};

TEST_F(ArticleSKUReferenceTest, WritesTheSameTextFormFromOptions) {
    ArticleSKUReference reference;
    EXPECT_EQ(reference.SKUConfiguration(), std::nullopt);
    EXPECT_EQ(reference.SKU(), "-");

    reference.SetArticleConfiguration(configuration);
    reference.SetOption("matFrame", chrome);
    reference.SetOption("dilLength", nullptr);
    reference.SetOption("matCover", blue);
    reference.SetOption(std::nullopt, chrome);
    EXPECT_EQ(reference.SKUConfiguration(), "S1");
    EXPECT_EQ(reference.SKU(), "S1-CHR-BLU");

    reference.SetConfigurationOptionsSKUsSortOrder(std::make_shared<std::vector<std::string>>(
        configuration->ArticelConfigurationOptionsSKUOrder()));
    EXPECT_EQ(reference.SKU(), "S1-BLU-CHR");
    EXPECT_EQ(reference.PrintString(), "ArticleSKUReference\n\tconfiguration\n\t\tS1[7]\n"
                                       "\tmatFrame\n\t\tCHR[3]\n\tdilLength\n\t\tnull\n"
                                       "\tmatCover\n\t\tBLU[4]\n");
}

TEST_F(ArticleSKUReferenceTest, WarnsAboutAnOptionOfAnotherGroupAndStoresIt) {
    engine::CapturingLogSink log;
    ArticleSKUReference reference;
    reference.SetOption("matFrame", chrome);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << log.dump();

    reference.SetOption("matFrame", blue);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning,
                     "[ArticleSKUReference.SetOption] optionGroupName mismatch: optionGroupID: "
                     "matFrame option: matCover"))
        << log.dump();
    EXPECT_EQ(*reference.ArticleConfigurationOptions().Find("matFrame"), blue);
    EXPECT_EQ(reference.PrintString(), "ArticleSKUReference\n\tconfiguration\n\t\tnull\n"
                                       "\tmatFrame\n\t\tBLU[4]\n");
}

} // namespace
