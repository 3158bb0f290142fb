#include "Zelvar/Model/ArticleConfiguration.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

using OptionGroupPtr = std::shared_ptr<ArticleConfigurationOptionGroup>;

// Builds the way the configuration data conversion does: group first, then its configurations.
struct Catalogue {
    std::shared_ptr<ArticleConfigurationGroup> group =
        std::make_shared<ArticleConfigurationGroup>();

    std::shared_ptr<ArticleConfiguration>
    Add(std::optional<std::string> sku, ArticleConfiguration::OptionGroupList optionGroups = {},
        std::vector<std::string> order = {}) {
        auto configuration =
            std::make_shared<ArticleConfiguration>(group, std::move(optionGroups), std::move(sku),
                                                   "Title", 7, 450.0f, "share", std::move(order));
        group->AppendArticleConfiguration(configuration);
        return configuration;
    }
};

OptionGroupPtr MakeOptionGroup(const std::string& id, const std::string& title,
                               const std::vector<std::string>& skus) {
    auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(id);
    optionGroup->SetTitle(title);
    auto all = std::make_shared<ArticleConfigurationOptionCollection>(
        optionGroup, ArticleConfigurationOptionCollection::OptionList{}, 11, std::nullopt);
    int optionID = 1;
    for (const std::string& sku : skus) {
        all->CreateArticleConfigurationOption(sku, sku, 0, optionID++, std::nullopt);
    }
    optionGroup->SetOptionCollectionsDefault(all);
    optionGroup->SetOptionCollectionAllOptions(all);
    return optionGroup;
}

TEST(ArticleConfiguration, HoldsItsDataAndFindsItsOptionGroups) {
    Catalogue catalogue;
    const auto frame = MakeOptionGroup("matFrame", "Frame", {"CHR"});
    const auto frameAgain = MakeOptionGroup("matFrame", "Frame 2", {"BLK"});
    const auto unnamed = MakeOptionGroup("0", "Cover", {});
    unnamed->SetIDName(std::nullopt);
    const auto configuration =
        catalogue.Add("S1", {frame, frameAgain, unnamed}, {"matFrame", "dilLength"});

    EXPECT_EQ(configuration->ArticleConfigurationGroupParent(), catalogue.group);
    EXPECT_EQ(configuration->SKUConfiguration(), "S1");
    EXPECT_EQ(configuration->Title(), "Title");
    EXPECT_EQ(configuration->ID(), 7);
    EXPECT_FLOAT_EQ(configuration->Price(), 450.0f);
    EXPECT_EQ(configuration->ShareURL(), "share");
    EXPECT_EQ(configuration->ShopURL(), std::nullopt) << "the short constructor leaves it absent";
    EXPECT_EQ(configuration->Description(), std::nullopt);

    configuration->SetDescription("long");
    configuration->SetShortDesription("short");
    configuration->SetDesigner("A. Designer");
    configuration->SetDesignYear("1968");
    EXPECT_EQ(configuration->ShortDesription(), "short");
    EXPECT_EQ(configuration->DesignYear(), "1968");

    EXPECT_EQ(configuration->GetArticleConfigurationOptionGroup("matFrame"), frame) << "the first";
    EXPECT_EQ(configuration->GetArticleConfigurationOptionGroup("MatFrame"), nullptr);
    EXPECT_EQ(configuration->GetArticleConfigurationOptionGroup("dilLength"), nullptr);
    EXPECT_EQ(configuration->GetArticleConfigurationOptionGroup(std::nullopt), unnamed);

    EXPECT_TRUE(configuration->SetArticelConfigurationOptionsSKUOrderEntry(1, "matCover"));
    EXPECT_FALSE(configuration->SetArticelConfigurationOptionsSKUOrderEntry(2, "extra"));
    EXPECT_EQ(configuration->ArticelConfigurationOptionsSKUOrder(),
              (std::vector<std::string>{"matFrame", "matCover"}));

    const ArticleConfiguration withShop(catalogue.group, {}, "S2", std::nullopt, 1, 2.0f,
                                        std::nullopt, "", {});
    EXPECT_EQ(withShop.ShopURL(), "");
}

TEST(ArticleConfigurationGroup, DefaultIsTheFirstAndLookupsByTextFindTheFirst) {
    Catalogue catalogue;
    const auto first = catalogue.Add("S1");
    const auto twin = catalogue.Add("S1");
    const auto empty = catalogue.Add("");
    const auto second = catalogue.Add("S2");

    EXPECT_EQ(catalogue.group->ArticleConfigurationDefault(), first);
    EXPECT_EQ(catalogue.group->ArticleConfigurations().size(), 4u);
    EXPECT_EQ(catalogue.group->GetArticleConfiguration("S1"), first);
    EXPECT_EQ(catalogue.group->GetArticleConfiguration("S2"), second);
    EXPECT_EQ(catalogue.group->GetArticleConfiguration(""), empty);
    EXPECT_EQ(catalogue.group->GetArticleConfiguration("s2"), nullptr);
    EXPECT_EQ(catalogue.group->GetArticleConfiguration(std::nullopt), nullptr);
    EXPECT_TRUE(catalogue.group->ContainsArticleConfiguration(twin));
}

TEST(ArticleConfigurationGroup, ContainsComparesIdentityNotSKU) {
    Catalogue load;
    Catalogue reload;
    const auto mine = load.Add("S1");
    const auto theirs = reload.Add("S1");
    EXPECT_TRUE(load.group->ContainsArticleConfiguration(mine));
    EXPECT_FALSE(load.group->ContainsArticleConfiguration(theirs));
    EXPECT_FALSE(load.group->ContainsArticleConfiguration(nullptr));
    EXPECT_NE(load.group->ConfigurationHash(), reload.group->ConfigurationHash());
}

TEST(ArticleConfigurationGroup, WithoutConfigurationsTheDefaultIsAnError) {
    engine::CapturingLogSink log;
    const ArticleConfigurationGroup group;
    EXPECT_EQ(group.ArticleConfigurationDefault(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[ArticleConfigurationGroup]")) << log.dump();
    EXPECT_EQ(group.ToString(),
              "Configuration Hash: " + std::to_string(group.ConfigurationHash()) + "\n");
}

TEST(ArticleConfigurationGroup, ToStringDumpsGroupsCollectionsFiltersAndOptions) {
    Catalogue catalogue;
    const auto frame = MakeOptionGroup("matFrame", "Frame", {"CHR", "BLK"});
    const auto cover = MakeOptionGroup("matCover", "Cover", {"RED", "BLU"});
    auto blueOnly = std::make_shared<ArticleConfigurationOptionCollection>(
        cover, ArticleConfigurationOptionCollection::OptionList{}, 12, "dilLength.200");
    blueOnly->CreateArticleConfigurationOption("BLU", "Blue", 0, 2, std::nullopt);
    const auto filter = std::make_shared<ArticleSKUFilter>("dilLength.200");
    cover->AddArticleConfigurationOptionCollection(filter, blueOnly);
    catalogue.Add("S1", {frame, cover});
    catalogue.Add("S2");

    const std::string expected =
        "Configuration Hash: " + std::to_string(catalogue.group->ConfigurationHash()) + "\n" +
        "Configuration: S1\n"
        "\tmatFrame [0] Title: Frame Type: Material\n"
        "\t\tall [11]\n"
        "\t\t\tCHR [1] @ all [11]\n"
        "\t\t\tBLK [2] @ all [11]\n"
        "\tmatCover [0] Title: Cover Type: Material\n"
        "\t\tall [11]\n"
        "\t\t\tRED [1] @ all [11]\n"
        "\t\t\tBLU [2] @ all [11]\n"
        "\t\tdilLength.200 [12]  filter: " +
        filter->ToString() + "\n" +
        "\t\t\tBLU [2] @ dilLength.200 [12]\n"
        "\n"
        "Configuration: S2\n"
        "\n";
    EXPECT_EQ(catalogue.group->ToString(), expected);
}

} // namespace
