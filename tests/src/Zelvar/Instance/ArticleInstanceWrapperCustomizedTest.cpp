// The customised wrapper: bundles that merge real configurations, dimension options offered by
// the first bundle only, and writes that land on the real configuration behind a bundle.

#include "Zelvar/Instance/ArticleInstanceWrapperCustomized.h"

#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utility>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using Brenvik::Zelvar::ArticleCustomization;
using ::testing::ElementsAre;
using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

// An option group with options of chosen numeric IDs: the configuration data gives an option
// that several configurations share the same ID in each.
std::shared_ptr<ArticleConfigurationOptionGroup>
GroupOf(const std::string& id, const std::vector<std::pair<std::string, int>>& options) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>(id);
    group->SetTitle(id + " title");
    auto all = std::make_shared<ArticleConfigurationOptionCollection>(
        group, ArticleConfigurationOptionCollection::OptionList{}, 1, std::nullopt);
    for (const auto& [sku, optionID] : options) {
        all->CreateArticleConfigurationOption(sku, sku, 0.0f, optionID, std::nullopt);
    }
    group->SetOptionCollectionsDefault(all);
    group->SetOptionCollectionAllOptions(all);
    return group;
}

std::vector<std::string> SKUsOf(const ArticleConfigurationGroup& group) {
    std::vector<std::string> skus;
    for (const auto& configuration : group.ArticleConfigurations()) {
        skus.push_back(configuration->SKUConfiguration().value_or("?"));
    }
    return skus;
}

std::vector<int> OptionIDs(const ArticleConfiguration& configuration, const std::string& group) {
    std::vector<int> ids;
    for (const auto& option : configuration.GetArticleConfigurationOptionGroup(group)
                                  ->OptionCollectionsDefault()
                                  ->Options()) {
        ids.push_back(option->ID());
    }
    return ids;
}

// Table TA in four real configurations: two oval ones (160, 200) and two round ones (200, 240),
// where both 200 lengths are the same option (ID 11). The lengths pick the real configuration.
struct BundleFixture {
    InstanceFixture f{{"matFrame", "dilLength"}};
    ArticleData data;
    ArticleCustomization customization;

    BundleFixture() {
        data.Configuration(
            "A160", 100.0f,
            {GroupOf("matFrame", {{"CHR", 1}, {"BLK", 2}}), GroupOf("dilLength", {{"160", 10}})});
        data.Configuration(
            "A200", 120.0f,
            {GroupOf("matFrame", {{"CHR", 1}, {"WHT", 3}}), GroupOf("dilLength", {{"200", 11}})});
        data.Configuration(
            "B200", 130.0f,
            {GroupOf("matFrame", {{"CHR", 1}}), GroupOf("dilLength", {{"200", 11}})});
        data.Configuration(
            "B240", 140.0f,
            {GroupOf("matFrame", {{"CHR", 1}}), GroupOf("dilLength", {{"240", 12}})});
        f.instance->Article = EArticle::TableArvelund;
        f.instance->SetArticleConfigurationGroup(data.group);

        customization.article = EArticle::TableArvelund;
        customization.UseConfigurationStructure = true;
        customization.ConfigurationStructure.configspecificOptionGroupID = "dilLength";
        customization.ConfigurationStructure.configurationBundles = {
            {"Oval", 7, {"A160", "A200", "A160"}},
            {"Round", 8, {"B200", "B240"}},
            {"Empty", 9, {"none of them"}},
        };
    }
    std::string CurrentSKU() const { return f.SKU(); }
};

TEST(ArticleInstanceWrapperCustomized, BundlesMergeTheirConfigurationsOptions) {
    BundleFixture b;
    ArticleInstanceWrapperCustomized wrapper(b.f.instance, &b.customization);
    ASSERT_TRUE(wrapper.Initialized());

    const auto group = wrapper.ArticleConfigurationGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_THAT(SKUsOf(*group), ElementsAre("Oval_", "Round_", "Empty_"));
    const auto& oval = *group->ArticleConfigurations()[0];
    EXPECT_EQ(oval.Title(), "Oval");
    EXPECT_EQ(oval.ID(), 7);
    EXPECT_EQ(oval.Price(), 0.0f);
    EXPECT_EQ(oval.GetArticleConfigurationOptionGroup("dilLength")->Title(), "dilLength title");
    // CHR of both configurations once; A160 listed twice is merged once.
    EXPECT_THAT(OptionIDs(oval, "matFrame"), ElementsAre(1, 2, 3));
    EXPECT_THAT(OptionIDs(oval, "dilLength"), ElementsAre(10, 11));
    // The 200 length went to the oval bundle: the round one offers only 240.
    const auto& round = *group->ArticleConfigurations()[1];
    EXPECT_THAT(OptionIDs(round, "dilLength"), ElementsAre(12));
    EXPECT_THAT(OptionIDs(round, "matFrame"), ElementsAre(1));
    ASSERT_EQ(wrapper.ConfigBundles().size(), 3u);
    EXPECT_EQ(wrapper.ConfigBundles()[0].second.size(), 2u);
    EXPECT_TRUE(wrapper.ConfigBundles()[2].second.empty());

    EXPECT_TRUE(wrapper.IsSelectedConfiguration(&oval));
    EXPECT_FALSE(wrapper.IsSelectedConfiguration(&round));
    EXPECT_FALSE(
        wrapper.IsSelectedConfiguration(b.f.instance->ArticleConfigurationCurrent().get()));
    // A160 offers CHR, BLK and 160; the lengths of every bundle stay on offer.
    EXPECT_THAT(wrapper.GetAvailableOptionIDs(), ElementsAre("1", "2", "10", "10", "11", "12"));
}

// Each always-available ID takes one occurrence off the unavailable IDs: here a frame option
// not on offer shares its numeric ID with the length that selects the configuration.
TEST(ArticleInstanceWrapperCustomized, AlwaysAvailableIDsTakeOneUnavailableOccurrenceEach) {
    InstanceFixture f{{"matFrame", "dilLength"}};
    ArticleData data;
    auto frame = GroupOf("matFrame", {{"CHR", 1}});
    auto never = std::make_shared<ArticleConfigurationOptionCollection>(
        frame, ArticleConfigurationOptionCollection::OptionList{}, 1, "never");
    never->CreateArticleConfigurationOption("X", "X", 0.0f, 10, std::nullopt);
    never->CreateArticleConfigurationOption("Y", "Y", 0.0f, 10, std::nullopt);
    frame->AddArticleConfigurationOptionCollection(
        std::make_shared<ArticleSKUFilter>("dilLength.NONE"), never);
    data.Configuration("A160", 100.0f, {frame, GroupOf("dilLength", {{"160", 10}})});
    f.instance->SetArticleConfigurationGroup(data.group);
    ArticleCustomization customization;
    customization.UseConfigurationStructure = true;
    customization.ConfigurationStructure.configspecificOptionGroupID = "dilLength";
    customization.ConfigurationStructure.configurationBundles = {{"Oval", 7, {"A160"}}};

    ArticleInstanceWrapperCustomized wrapper(f.instance, &customization);
    EXPECT_THAT(ArticleInstanceWrapper(f.instance).GetUnavailableOptionIDs(),
                ElementsAre("10", "10"));
    EXPECT_THAT(wrapper.GetUnavailableOptionIDs(), ElementsAre("10"));
}

TEST(ArticleInstanceWrapperCustomized, LengthSwitchesTheRealConfigurationAndIsRemembered) {
    BundleFixture b;
    ArticleInstanceWrapperCustomized wrapper(b.f.instance, &b.customization);
    ASSERT_EQ(b.CurrentSKU(), "A160-CHR-160");

    EXPECT_TRUE(wrapper.SetOptionSKU("Oval_", "dilLength", "200"));
    EXPECT_EQ(b.CurrentSKU(), "A200-CHR-200");
    // Other groups are set in the real configuration that is current.
    EXPECT_TRUE(wrapper.SetOptionSKU("Oval_", "matFrame", "WHT"));
    EXPECT_EQ(b.CurrentSKU(), "A200-WHT-200");

    EXPECT_TRUE(wrapper.SetConfigurationSKU("Round_"));
    EXPECT_EQ(b.CurrentSKU(), "B200-CHR-200"); // the bundle's first real configuration
    EXPECT_TRUE(wrapper.IsSelectedConfiguration(wrapper.CustomConfigs()[1].get()));
    EXPECT_TRUE(wrapper.SetConfigurationSKU("Oval_"));
    EXPECT_EQ(b.f.instance->ArticleConfigurationCurrent()->SKUConfiguration(), "A200");
}

TEST(ArticleInstanceWrapperCustomized, UnknownOrEmptyBundlesChangeNothing) {
    BundleFixture b;
    ArticleInstanceWrapperCustomized wrapper(b.f.instance, &b.customization);
    b.f.log.clear();

    EXPECT_FALSE(wrapper.SetConfigurationSKU("Empty_"));
    EXPECT_FALSE(wrapper.SetConfigurationSKU("A200")); // a real SKU is no bundle
    EXPECT_EQ(b.CurrentSKU(), "A160-CHR-160");
    EXPECT_EQ(b.f.log.count(engine::LogLevel::Warning,
                            "WARNING: Ther is no original config behind the custimzed config with "
                            "the sku Empty_!"),
              1);
    EXPECT_EQ(b.f.log.count(engine::LogLevel::Warning,
                            "WARNING: The current Article Wrapper can't find a customized config "
                            "with sku "),
              2);
}

TEST(ArticleInstanceWrapperCustomized, WithoutCustomisationInUseItIsThePlainWrapper) {
    BundleFixture b;
    b.customization.UseConfigurationStructure = false;
    for (const ArticleCustomization* customization :
         {&b.customization, static_cast<ArticleCustomization*>(nullptr)}) {
        ArticleInstanceWrapperCustomized wrapper(b.f.instance, customization);
        EXPECT_FALSE(wrapper.Initialized());
        EXPECT_EQ(wrapper.ArticleConfigurationGroup(), b.data.group);
        EXPECT_TRUE(
            wrapper.IsSelectedConfiguration(b.f.instance->ArticleConfigurationCurrent().get()));
        EXPECT_TRUE(wrapper.SetConfigurationSKU("B240"));
        EXPECT_EQ(b.CurrentSKU(), "B240-CHR-240");
        EXPECT_TRUE(wrapper.SetConfigurationSKU("A160"));
    }
}

TEST(ArticleInstanceWrapper, ForwardsToTheInstanceAndEmptiesWhenItIsGone) {
    BundleFixture b;
    ArticleInstanceWrapper wrapper(b.f.instance);
    EXPECT_EQ(wrapper.Article(), EArticle::TableArvelund);
    EXPECT_EQ(wrapper.Price(), 100.0f);
    EXPECT_EQ(wrapper.GetInstanceID(), b.f.instance->instanceId());
    const auto length = wrapper.GetSelectedOption("dilLength");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->SKU(), "160");
    EXPECT_EQ(wrapper.GetSelectedOption("matCover"), nullptr);
    EXPECT_TRUE(wrapper.SetOptionSKU("A160", "matFrame", "BLK"));
    EXPECT_THAT(wrapper.GetSelectedOptionIDs(), ElementsAre("2", "10"));

    b.f.world.destroyImmediate(b.f.instance->sceneObject());
    EXPECT_EQ(wrapper.ArticleConfigurationGroup(), nullptr);
    EXPECT_TRUE(wrapper.ArticleInstanceOptions().empty());
    EXPECT_EQ(wrapper.GetInstanceID(), 0);
    EXPECT_FALSE(wrapper.SetConfigurationSKU("A200"));
}

} // namespace
