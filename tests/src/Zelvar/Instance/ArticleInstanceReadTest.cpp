// What the article instance tells about its state: SKU forms, price, the shop address vote, the
// option and configuration IDs, and the diagnostic dump.

#include "Zelvar/Instance/ArticleInstanceExtensions.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using Brenvik::Zelvar::ArticleInstanceExtensions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One option group per shop address, g1, g2, ..., each with one option o1, o2, ... priced 1, 2, ...
struct ShopArticle : InstanceFixture {
    ArticleData data;
    explicit ShopArticle(const std::vector<std::optional<std::string>>& addresses)
        : InstanceFixture(GroupIDs(addresses.size())) {
        ArticleConfiguration::OptionGroupList groups;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            groups.push_back(
                data.GroupWith("g" + n, {{"o" + n, static_cast<float>(i + 1), addresses[i]}}));
        }
        data.Configuration("S1", 100.0f, std::move(groups));
        instance->SetArticleConfigurationGroup(data.group);
        log.clear();
    }
    static std::vector<std::string> GroupIDs(std::size_t count) {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < count; ++i) {
            ids.push_back("g" + std::to_string(i + 1));
        }
        return ids;
    }
};

TEST(ArticleInstanceRead, ShopAddressIsTheMostFrequentWithTheLastSuffix) {
    using Addresses = std::vector<std::optional<std::string>>;
    struct Case {
        Addresses addresses;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"X", "Y", "X", "$S"}, "XS"},
        {{"X", "Y"}, "X"},         // a tie: the first
        {{"Y", "X", "X"}, "X"},    // the count wins over the order
        {{"$S"}, "S"},             // a suffix alone
        {{"$S", "X", "$T"}, "XT"}, // the later suffix replaces the earlier
        {{"", std::nullopt, "Z"}, "Z"},
        {{std::nullopt, ""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        ShopArticle f(c.addresses);
        EXPECT_EQ(f.instance->ShopURL(), c.expected) << ::testing::PrintToString(c.addresses);
    }
}

TEST(ArticleInstanceRead, ShopAddressVoteLogsEachStep) {
    ShopArticle f({"X", "Y", "X", "$S"});
    f.instance->ShopURL();
    std::vector<std::string> lines;
    for (const engine::LogEntry& entry : f.log.entries()) {
        EXPECT_EQ(entry.level, engine::LogLevel::Debug) << "a trace, not a problem";
        lines.push_back(entry.message);
    }
    EXPECT_THAT(lines,
                ElementsAre("Article Instance get ShopURL", "For each Loop iteration start 0",
                            "Article Instance Options TMP o1", "Initial add to countURLS X",
                            "For each Loop iteration start 1", "Article Instance Options TMP o2",
                            "Added a new Key to countURLs Y", "For each Loop iteration start 2",
                            "Article Instance Options TMP o3", "Added 1 to count of  X",
                            "For each Loop iteration start 2", "Article Instance Options TMP o4",
                            "Shop URL with $ detected !!!", "Key: {0}, Value: {1} X + 2",
                            "Key: {0}, Value: {1} Y + 1", "mostPlausibleShopURL = X",
                            "Combined Shop URL  = XS"));
}

TEST(ArticleInstanceRead, PriceAddsTheCurrentOptionsToTheBasePrice) {
    ShopArticle f({"X", "Y", "Z"});
    EXPECT_FLOAT_EQ(f.instance->Price(), 106.0f);

    // An unavailable option contributes nothing: neither price nor address.
    InstanceFixture g({"g1", "missing"});
    ArticleData data;
    data.Configuration("S1", 100.0f, {data.GroupWith("g1", {{"o1", 5.0f, "X"}})});
    g.instance->SetArticleConfigurationGroup(data.group);
    EXPECT_FLOAT_EQ(g.instance->Price(), 105.0f);
    EXPECT_EQ(g.instance->ShopURL(), "X");
    EXPECT_EQ(g.SKU(), "S1-o1");
}

TEST(ArticleInstanceRead, WithoutWorkingOptionsTheSKUEndsInTheHyphen) {
    InstanceFixture f({});
    ArticleData data;
    data.Configuration("S1", 120.0f, {data.Group("matFrame", {"CHR"})});
    f.instance->SetArticleConfigurationGroup(data.group);
    EXPECT_EQ(f.SKU(), "S1-");
    EXPECT_FLOAT_EQ(f.instance->Price(), 120.0f);
}

TEST(ArticleInstanceRead, SKUFormsFollowTheModelOrUnsortedAndTheConfigurationSorted) {
    InstanceFixture f({"dilLength", "matFrame", "geoLegs"});
    ArticleData data;
    data.Configuration("S1", 0.0f,
                       {data.Group("matFrame", {"CHR"}), data.Group("dilLength", {"L100"})},
                       {"matFrame", "dilLength"});
    f.instance->SetArticleConfigurationGroup(data.group);

    const ArticleSKU plain = f.instance->ArticleSKU();
    EXPECT_EQ(plain.SKU(), "S1-L100-CHR");
    EXPECT_EQ(plain.ConfigurationOptionsSKUsSortOrder(), nullptr);
    ASSERT_EQ(plain.ConfigurationOptionsSKUs().Count(), 3u);
    EXPECT_EQ(*plain.ConfigurationOptionsSKUs().Find("geoLegs"), std::nullopt);
    EXPECT_EQ(f.instance->ArticleSKUSorted().SKU(), "S1-CHR-L100");

    const ArticleSKUReference extended = f.instance->ArticleSKUExtended();
    EXPECT_EQ(extended.ArticleConfiguration(), f.instance->ArticleConfigurationCurrent());
    EXPECT_EQ(*extended.ArticleConfigurationOptions().Find("matFrame"),
              f.Option("matFrame").ConfigurationOptionCurrent());
    EXPECT_EQ(extended.SKU(), "S1-L100-CHR");
    EXPECT_EQ(f.instance->ArticleSKUExtendedSorted().SKU(), "S1-CHR-L100");
}

TEST(ArticleInstanceRead, OptionIDsListCopiesOfOfferedOptionsAsUnavailable) {
    InstanceFixture f({"matFrame", "geoLegs"});
    ArticleData data;
    auto frame = data.Group("matFrame", {"CHR", "BLK"});        // IDs 1, 2
    data.Filtered(frame, "geoLegs.G2", {"BLK", "WHT"}, {2, 6}); // a copy of BLK, and WHT
    auto legs = data.Group("geoLegs", {"G1", "G2"});            // IDs 3, 4
    const auto s1 = data.Configuration("S1", 0.0f, {frame, legs});
    const auto s2 = data.Configuration("S2", 0.0f, {});
    f.instance->SetArticleConfigurationGroup(data.group);
    const ArticleInstance* instance = f.instance;

    EXPECT_THAT(ArticleInstanceExtensions::GetSelectedOptionIDs(instance), ElementsAre("1", "3"));
    EXPECT_THAT(ArticleInstanceExtensions::GetAvailableOptionIDs(instance),
                ElementsAre("1", "2", "3", "4"));
    EXPECT_THAT(ArticleInstanceExtensions::GetUnavailableOptionIDs(instance), ElementsAre("2", "6"))
        << "the copy of BLK in the other collection is another object";
    EXPECT_TRUE(ArticleInstanceExtensions::IsSelectedOption(instance, "3"));
    EXPECT_FALSE(ArticleInstanceExtensions::IsSelectedOption(instance, "2"));
    EXPECT_FALSE(ArticleInstanceExtensions::IsSelectedOption(instance, ""));
    EXPECT_TRUE(ArticleInstanceExtensions::IsSelectedConfiguration(instance, s1));
    EXPECT_FALSE(ArticleInstanceExtensions::IsSelectedConfiguration(instance, s2));
    EXPECT_FALSE(ArticleInstanceExtensions::IsSelectedConfiguration(instance, nullptr));
    EXPECT_EQ(ArticleInstanceExtensions::GetConfigID(instance, s2.get()), "S2");

    f.instance->SetOptionSKU("S1", "geoLegs", "G2");
    EXPECT_THAT(ArticleInstanceExtensions::GetSelectedOptionIDs(instance), ElementsAre("2", "4"));
    EXPECT_THAT(ArticleInstanceExtensions::GetAvailableOptionIDs(instance),
                ElementsAre("2", "6", "3", "4"));
    EXPECT_THAT(ArticleInstanceExtensions::GetUnavailableOptionIDs(instance),
                ElementsAre("1", "2"));

    f.instance->SetConfigurationSKU("S2");
    EXPECT_THAT(f.Option("matFrame").ConfigurationOptionsAvailable(), IsEmpty());
    EXPECT_THAT(f.Option("matFrame").ConfigurationOptionsUnavailable(), IsEmpty());
    EXPECT_THAT(ArticleInstanceExtensions::GetSelectedOptionIDs(instance), IsEmpty());

    EXPECT_THAT(ArticleInstanceExtensions::GetSelectedOptionIDs(nullptr), IsEmpty());
    EXPECT_THAT(ArticleInstanceExtensions::GetAvailableOptionIDs(nullptr), IsEmpty());
    EXPECT_THAT(ArticleInstanceExtensions::GetUnavailableOptionIDs(nullptr), IsEmpty());
    EXPECT_FALSE(ArticleInstanceExtensions::IsSelectedOption(nullptr, "1"));
}

TEST(ArticleInstanceRead, DumpListsConfigurationAndOptions) {
    InstanceFixture f({"matFrame", "dilLength"});
    EXPECT_EQ(f.instance->ToString(), "Article: Unset\n\n"
                                      "Configuration Hash: null\n"
                                      "Configuration: null\n"
                                      "\tOptionGroups:\n"
                                      "\n"
                                      "Options:\n"
                                      "matFrame\n\tAvailable:\n\t\tFalse\n"
                                      "\tcurrent configuration option:\n\t\tnull\n\n"
                                      "dilLength\n\tAvailable:\n\t\tFalse\n"
                                      "\tcurrent configuration option:\n\t\tnull\n\n");

    ArticleData data;
    data.Configuration("S1", 0.0f, {data.Group("matFrame", {"CHR", "BLK"})});
    f.instance->Article = ArticleInstance::EArticle::LampSvelmo;
    f.instance->SetArticleConfigurationGroup(data.group);
    EXPECT_EQ(f.instance->ToString(), "Article: LampSvelmo\n\n"
                                      "Configuration Hash: " +
                                          std::to_string(data.group->ConfigurationHash()) +
                                          "\n"
                                          "Configuration: S1\n"
                                          "\tOptionGroups:\n"
                                          "\t\tmatFrame\n"
                                          "\n"
                                          "Options:\n"
                                          "matFrame\n"
                                          "\tAvailable:\n"
                                          "\t\tTrue\n"
                                          "\tcurrent configuration option:\n"
                                          "\t\tCHR [1] @ all [1]\n"
                                          "\tConfigurationOptionsAvailable: \n"
                                          "\t\tCHR [1] @ all [1]\n"
                                          "\t\tBLK [2] @ all [1]\n"
                                          "\tConfigurationOptionsUnavailable: \n"
                                          "\n"
                                          "dilLength\n"
                                          "\tAvailable:\n"
                                          "\t\tFalse\n"
                                          "\tcurrent configuration option:\n"
                                          "\t\tnull\n"
                                          "\n");
}

TEST(ArticleInstanceRead, ToolsCanTrackEveryGroupOfAnArticle) {
    ArticleData data;
    data.Configuration("S1", 0.0f,
                       {data.Group("matFrame", {"CHR"}), data.Group("dilLength", {"L1"})});
    data.Configuration("S2", 0.0f,
                       {data.Group("geoLegs", {"G1"}), data.Group("matFrame", {"BLK"})});
    std::vector<std::string> ids;
    for (const ArticleInstanceOption& option :
         ArticleInstance::ArticleInstanceOptionsForAllGroups(*data.group)) {
        ids.push_back(option.ID());
    }
    EXPECT_THAT(ids, ElementsAre("matFrame", "dilLength", "geoLegs"));
}

} // namespace
