// The configurator core on articles large enough for every lookup index: what it lists as on
// offer and not on offer, in the group's order, equals what the obvious computation gives, and
// the working options and groups are found by their first ID.

#include "GeneratedArticle.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

namespace {

using OptionList = ArticleInstanceOption::OptionList;

// Every option of the group, minus each offered object's first remaining occurrence.
OptionList UnavailableByErasing(const ArticleInstanceOption& option) {
    const auto& current = option.ConfigurationOptionCurrent();
    if (!current) {
        return {};
    }
    const auto collection = current->ArticleConfigurationOptionCollection();
    OptionList options =
        collection->ArticleConfigurationOptionGroupParent()->ArticleConfigurationOptionsInGroup();
    for (const auto& offered : collection->Options()) {
        if (const auto found = std::find(options.begin(), options.end(), offered);
            found != options.end()) {
            options.erase(found);
        }
    }
    return options;
}

void Initialise(ArticleConfigurator& core,
                const std::shared_ptr<ArticleConfigurationGroup>& group) {
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
    core.SetArticleConfigurationGroup(group);
}

TEST(ArticleConfiguratorLargeArticle, ListsWhatIsOnOfferAsTheObviousComputation) {
    engine::CapturingLogSink quiet;
    const GeneratedArticle texts = GenerateScalingArticle({/*options*/ 2400, /*groups*/ 30});
    ArticlePrefabConfigData data;
    ASSERT_EQ(data.SetJSONData(texts.config), std::nullopt);
    ASSERT_EQ(data.SetJSONDataCustom(texts.custom), std::nullopt);
    const auto group = data.ConvertConfigData();
    ASSERT_TRUE(group);
    ArticleConfigurator core;
    Initialise(core, group);
    ASSERT_EQ(core.ArticleInstanceOptions().size(), 30u);

    // Option 1 of the first group narrows the second group to the second half of its options,
    // whose first one it then takes.
    ASSERT_TRUE(core.SetOptionSKU("GEN-L", "matPart0", "G0O1"));
    EXPECT_EQ(core.GetArticleInstanceOption("dilPart1")->SKU(), "G1O40");
    for (const auto& option : core.ArticleInstanceOptions()) {
        SCOPED_TRACE(option->ID());
        EXPECT_EQ(option->ConfigurationOptionsUnavailable(), UnavailableByErasing(*option));
        EXPECT_EQ(option->ConfigurationOptionsUnavailable().size() +
                      option->ConfigurationOptionsAvailable().size(),
                  80u)
            << "each option of the group once";
    }
    // The small configuration shares the first three groups; the others become unavailable.
    ASSERT_TRUE(core.SetConfigurationSKU(std::string("GEN-S")));
    EXPECT_EQ(core.ArticleSKU().SKU(), "GEN-S-G0O1-G1O3-G2O0");
    EXPECT_FALSE(core.GetArticleInstanceOption("geoPart29")->Available());
    EXPECT_TRUE(
        core.GetArticleInstanceOption("geoPart29")->ConfigurationOptionsUnavailable().empty());
}

// A collection that repeats option objects takes away one occurrence per offered occurrence.
TEST(ArticleConfiguratorLargeArticle, UnavailableOptionsCountRepeatedObjects) {
    engine::CapturingLogSink quiet;
    auto configurations = std::make_shared<ArticleConfigurationGroup>();
    auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    auto owner = std::make_shared<ArticleConfigurationOptionCollection>(optionGroup, OptionList{},
                                                                        1, "owner");
    OptionList created;
    for (int k = 0; k < 20; ++k) {
        created.push_back(owner->CreateArticleConfigurationOption("O" + std::to_string(k % 12), "",
                                                                  0, k, std::nullopt));
    }
    // The default collection lists the owner's options, the first ones twice; the owner itself
    // is on offer under a filter that never matches.
    OptionList listed = created;
    listed.insert(listed.begin() + 5, created.begin(), created.begin() + 5);
    optionGroup->SetOptionCollectionsDefault(
        std::make_shared<ArticleConfigurationOptionCollection>(optionGroup, listed, 1, "default"));
    optionGroup->AddArticleConfigurationOptionCollection(
        std::make_shared<ArticleSKUFilter>("matFrame.NEVER"), owner);
    configurations->AppendArticleConfiguration(std::make_shared<ArticleConfiguration>(
        configurations, ArticleConfiguration::OptionGroupList{optionGroup}, "C", "C", 1, 0.0f, "",
        std::vector<std::string>{"matFrame"}));

    ArticleConfigurator core;
    Initialise(core, configurations);
    const ArticleInstanceOption& option = *core.GetArticleInstanceOption("matFrame");
    ASSERT_EQ(option.SKU(), "O0");
    const OptionList unavailable = option.ConfigurationOptionsUnavailable();
    EXPECT_EQ(unavailable, UnavailableByErasing(option));
    EXPECT_EQ(unavailable.size(), listed.size());
    EXPECT_EQ(unavailable.front(), created[0]) << "the repeated first options stay once";
}

// Working options and groups of one ID: the first is the one found, also among many.
TEST(ArticleConfiguratorLargeArticle, FindsTheFirstWorkingOptionAndGroupOfAnID) {
    engine::CapturingLogSink quiet;
    auto configurations = std::make_shared<ArticleConfigurationGroup>();
    ArticleConfiguration::OptionGroupList groups;
    std::vector<ArticleInstanceOption> entries;
    for (int k = 0; k < 40; ++k) {
        const std::string id = "matPart" + std::to_string(k % 30); // ten IDs twice
        auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(id);
        auto all = std::make_shared<ArticleConfigurationOptionCollection>(optionGroup, OptionList{},
                                                                          k, std::nullopt);
        all->CreateArticleConfigurationOption("A" + std::to_string(k), "", 1.0f, k, std::nullopt);
        optionGroup->SetOptionCollectionsDefault(all);
        optionGroup->SetOptionCollectionAllOptions(all);
        groups.push_back(optionGroup);
        entries.emplace_back(id);
    }
    configurations->AppendArticleConfiguration(std::make_shared<ArticleConfiguration>(
        configurations, groups, "C", "C", 1, 0.0f, "", std::vector<std::string>{}));
    ArticleConfigurator core;
    ASSERT_TRUE(core.SetArticleInstanceOptionsInit(entries));
    core.SetArticleConfigurationGroup(configurations);

    const auto& options = core.ArticleInstanceOptions();
    ASSERT_EQ(options.size(), 40u);
    EXPECT_EQ(core.GetArticleInstanceOption("matPart3"), options[3].get());
    EXPECT_EQ(core.GetArticleInstanceOption("matPart33"), nullptr);
    // Both working options of an ID take the first group of that ID.
    EXPECT_EQ(options[3]->SKU(), "A3");
    EXPECT_EQ(options[33]->SKU(), "A3");
    EXPECT_EQ(core.ArticleSKU().ConfigurationOptionsSKUs().Count(), 30u) << "one entry per ID";
    EXPECT_EQ(core.ArticleConfigurationGroup()->GetArticleConfiguration(std::string("C")),
              configurations->ArticleConfigurations().front());
}

} // namespace
