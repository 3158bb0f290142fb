#include "Zelvar/Model/ArticleConfigurationOption.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionExtension.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

using Type = ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;
using Brenvik::Zelvar::ArticleConfigurationOptionExtension;
using OptionPtr = std::shared_ptr<ArticleConfigurationOption>;

std::vector<std::string> SKUs(const std::vector<OptionPtr>& options) {
    std::vector<std::string> skus;
    for (const auto& option : options) {
        skus.push_back(option ? option->SKU().value_or("<absent>") : "<null>");
    }
    return skus;
}

std::shared_ptr<ArticleConfigurationOptionCollection>
MakeCollection(const std::shared_ptr<ArticleConfigurationOptionGroup>& group, int id,
               std::optional<std::string> name, const std::vector<std::string>& skus) {
    auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
        group, ArticleConfigurationOptionCollection::OptionList{}, id, std::move(name));
    int optionID = 100;
    for (const std::string& sku : skus) {
        collection->CreateArticleConfigurationOption(sku, "Title " + sku, 1.5f, optionID++,
                                                     std::nullopt);
    }
    return collection;
}

ArticleSKU SKUWith(const std::string& group, std::optional<std::string> option) {
    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    sku.SetOptionSKU(group, std::move(option));
    return sku;
}

TEST(ArticleConfigurationOptionGroup, DerivesItsTypeFromTheID) {
    struct Case {
        std::optional<std::string> id;
        Type type;
    };
    const Case cases[] = {
        {std::nullopt, Type::None},
        {"", Type::None},
        {"abc", Type::None},
        {"0", Type::None},
        {"matFrame", Type::Material},
        {"Dil_Length", Type::DimensionLength},
        {"xDIWx", Type::DimensionWidth},
        {"dih", Type::DimensionHeight},
        {"GeoVariant", Type::Geometry},
        {"MATGEO", Type::Material},
        {"geomat", Type::Material},
        {"dihdil", Type::DimensionLength},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticleConfigurationOptionGroup::GetArticleConfigurationOptionType(c.id), c.type)
            << c.id.value_or("<absent>");
        EXPECT_EQ(ArticleConfigurationOptionGroup(c.id).Type(), c.type)
            << c.id.value_or("<absent>");
    }

    ArticleConfigurationOptionGroup group("1");
    group.SetIDName("geo");
    EXPECT_EQ(group.Type(), Type::Geometry);
    group.SetIDName(std::nullopt);
    EXPECT_EQ(group.Type(), Type::None);
}

TEST(ArticleConfigurationOptionGroup, ToStringNamesIDTitleAndType) {
    ArticleConfigurationOptionGroup group("dilLength");
    group.SetTitle("Length");
    EXPECT_EQ(group.ToString(), "dilLength [0] Title: Length Type: DimensionLength");
}

TEST(ArticleConfigurationOptionCollection, LooksUpOptionsWithFallbackToTheFirst) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    const auto collection = MakeCollection(group, 11, std::nullopt, {"CHR", "BLK", "CHR"});
    EXPECT_EQ(collection->Name(), "default");
    EXPECT_EQ(collection->ID(), 11);
    EXPECT_EQ(collection->ArticleConfigurationOptionGroupParent(), group);

    const auto& options = collection->Options();
    EXPECT_EQ(collection->ArticleConfigurationOptionDefault(), options[0]);
    EXPECT_EQ(collection->GetArticleConfigurationOption("BLK"), options[1]);
    EXPECT_EQ(collection->GetArticleConfigurationOption("CHR"), options[0])
        << "first of equal SKUs";
    EXPECT_EQ(collection->GetArticleConfigurationOption("RED"), options[0]);
    EXPECT_EQ(collection->GetArticleConfigurationOption("chr"), options[0]) << "case-sensitive";
    EXPECT_EQ(collection->GetArticleConfigurationOption(std::nullopt), options[0]);

    const auto empty = MakeCollection(group, 0, "", {});
    EXPECT_EQ(empty->Name(), "") << "only an absent name becomes default";
    EXPECT_EQ(empty->ArticleConfigurationOptionDefault(), nullptr);
    EXPECT_EQ(empty->GetArticleConfigurationOption("CHR"), nullptr);
}

TEST(ArticleConfigurationOption, KnowsItsCollectionAndGroup) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    const auto collection = MakeCollection(group, 11, "all", {"CHR", "BLK"});
    const OptionPtr chrome = collection->Options()[0];

    EXPECT_EQ(chrome->SKU(), "CHR");
    EXPECT_EQ(chrome->Title(), "Title CHR");
    EXPECT_EQ(chrome->ID(), 100);
    EXPECT_FLOAT_EQ(chrome->Price(), 1.5f);
    EXPECT_EQ(chrome->ShopURL(), std::nullopt);
    EXPECT_EQ(chrome->ArticleConfigurationOptionCollection(), collection);
    EXPECT_EQ(chrome->ArticleConfigurationOptionGroup(), group);
    EXPECT_EQ(chrome->AlternativeOptionsInCollection(), collection->Options());
    EXPECT_EQ(chrome->ToString(), "CHR [100] @ all [11]");

    group->SetOptionCollectionsDefault(collection);
    EXPECT_EQ(SKUs(chrome->AlternativeOptionsInGroup()), (std::vector<std::string>{"CHR", "BLK"}));
}

TEST(ArticleConfigurationOption, OutlivingItsDataLeavesNoDanglingParent) {
    OptionPtr kept;
    {
        auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
        group->SetOptionCollectionsDefault(MakeCollection(group, 11, std::nullopt, {"CHR"}));
        kept = group->OptionCollectionsDefault()->Options()[0];
    }
    EXPECT_EQ(kept->ArticleConfigurationOptionCollection(), nullptr);
    EXPECT_EQ(kept->ArticleConfigurationOptionGroup(), nullptr);
    EXPECT_TRUE(kept->AlternativeOptionsInCollection().empty());
    EXPECT_TRUE(kept->AlternativeOptionsInGroup().empty());
    EXPECT_EQ(kept->ToString(), "CHR [100] @ null");
}

TEST(ArticleConfigurationOptionGroup, CreatesDefaultAndAllOptionsCollectionsOnFirstRead) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    EXPECT_EQ(group->GetArticleConfigurationOptionCollection(ArticleSKU()), nullptr)
        << "the lookup creates nothing";

    const auto fallback = group->OptionCollectionsDefault();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Name(), "default");
    EXPECT_EQ(fallback->ID(), 0);
    EXPECT_TRUE(fallback->Options().empty());
    EXPECT_EQ(fallback->ArticleConfigurationOptionGroupParent(), group);
    EXPECT_EQ(group->OptionCollectionsDefault(), fallback) << "stored, not made anew";

    const auto all = group->OptionCollectionAllOptions();
    EXPECT_EQ(all->Name(), "all");
    EXPECT_NE(all, fallback);

    // The conversion stores one collection as both; the default is then named "all" too.
    const auto shared = MakeCollection(group, 12, std::nullopt, {"RED"});
    group->SetOptionCollectionsDefault(shared);
    group->SetOptionCollectionAllOptions(shared);
    EXPECT_EQ(group->OptionCollectionsDefault()->Name(), "all");
    EXPECT_EQ(group->OptionCollectionAllOptions(), shared);
}

TEST(ArticleConfigurationOptionGroup, ChoosesTheCollectionOfTheFirstMatchingFilter) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matCover");
    const auto all = MakeCollection(group, 12, std::nullopt, {"RED", "BLU", "GRN"});
    group->SetOptionCollectionsDefault(all);
    group->SetOptionCollectionAllOptions(all);

    const auto longOnly = std::make_shared<ArticleSKUFilter>("dilLength.200");
    const auto longOrGreen = std::make_shared<ArticleSKUFilter>("dilLength.2*");
    const auto sameTextOtherFilter = std::make_shared<ArticleSKUFilter>("dilLength.200");
    group->AddArticleConfigurationOptionCollection(
        longOnly, MakeCollection(group, 12, "dilLength.200", {"BLU"}));
    group->AddArticleConfigurationOptionCollection(
        longOrGreen, MakeCollection(group, 12, "dilLength.2*", {"GRN"}));

    EXPECT_EQ(
        SKUs(
            group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "200"))->Options()),
        std::vector<std::string>{"BLU"})
        << "first match wins";
    EXPECT_EQ(
        SKUs(
            group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "240"))->Options()),
        std::vector<std::string>{"GRN"});
    EXPECT_EQ(group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "160")), all);
    EXPECT_EQ(group->GetArticleConfigurationOptionCollection(SKUWith("other", "200")), all);

    // Replacing under the same filter object keeps its place; an equal filter is another key.
    group->AddArticleConfigurationOptionCollection(
        longOnly, MakeCollection(group, 12, "dilLength.200", {"RED", "BLU"}));
    group->AddArticleConfigurationOptionCollection(sameTextOtherFilter,
                                                   MakeCollection(group, 12, "x", {"RED"}));
    ASSERT_EQ(group->OptionCollectionsFiltered().Count(), 3u);
    EXPECT_EQ(group->OptionCollectionsFiltered().begin()->first, longOnly);
    EXPECT_EQ(
        SKUs(
            group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "200"))->Options()),
        (std::vector<std::string>{"RED", "BLU"}));

    // Every option of every collection, as distinct objects, default first.
    EXPECT_EQ(SKUs(group->ArticleConfigurationOptionsInGroup()),
              (std::vector<std::string>{"RED", "BLU", "GRN", "RED", "BLU", "GRN", "RED"}));

    // Without a filter the collection replaces the default.
    const auto narrowed = MakeCollection(group, 12, std::nullopt, {"GRN"});
    group->AddArticleConfigurationOptionCollection(nullptr, narrowed);
    EXPECT_EQ(group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "160")),
              narrowed);
    EXPECT_EQ(group->OptionCollectionAllOptions(), all);
}

TEST(ArticleConfigurationOptionGroup, IgnoresAFilterWithoutCollection) {
    engine::CapturingLogSink log;
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matCover");
    const auto fallback = MakeCollection(group, 12, std::nullopt, {"RED"});
    group->SetOptionCollectionsDefault(fallback);
    group->AddArticleConfigurationOptionCollection(
        std::make_shared<ArticleSKUFilter>("dilLength.*"), nullptr);
    EXPECT_TRUE(group->OptionCollectionsFiltered().Empty());
    EXPECT_EQ(group->GetArticleConfigurationOptionCollection(SKUWith("dilLength", "200")),
              fallback);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[ArticleConfigurationOptionGroup]"))
        << log.dump();
}

TEST(ArticleConfigurationOptionExtension, GetConcreteTitleSplitsCompoundTitles) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    auto collection = MakeCollection(group, 0, std::nullopt, {});
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> shortTitle;
        std::optional<std::string> extendedTitle;
    };
    const Case cases[] = {
        {"Base_Chrome_Matt", "Matt", "Base, Chrome, Matt"},
        {"Oak", "Oak", "Oak"},
        {"Oak_", "", "Oak, "},
        {"", "", ""},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto option =
            collection->CreateArticleConfigurationOption("X", c.title, 0, 0, std::nullopt);
        EXPECT_EQ(ArticleConfigurationOptionExtension::GetConcreteTitle(option, false),
                  c.shortTitle);
        EXPECT_EQ(ArticleConfigurationOptionExtension::GetConcreteTitle(option, true),
                  c.extendedTitle);
    }
    EXPECT_EQ(ArticleConfigurationOptionExtension::GetConcreteTitle(nullptr, true), std::nullopt);
}

} // namespace

namespace {

// A long collection answers through its SKU index exactly as the linear search does, built
// option by option or from a list with gaps, twins, options without SKU and an empty SKU.
TEST(ArticleConfigurationOptionCollection, LongCollectionsLookUpAsShortOnes) {
    auto group = std::make_shared<ArticleConfigurationOptionGroup>("matFrame");
    std::vector<std::string> skus;
    for (int k = 0; k < 60; ++k) {
        skus.push_back("S" + std::to_string(k % 45)); // the last 15 repeat earlier SKUs
    }
    const auto created = MakeCollection(group, 1, std::nullopt, skus);

    ArticleConfigurationOptionCollection::OptionList listed = {nullptr};
    auto source = MakeCollection(group, 2, std::nullopt, {});
    listed.push_back(source->CreateArticleConfigurationOption(std::nullopt, "none", 0, 1, {}));
    listed.push_back(source->CreateArticleConfigurationOption("", "empty", 0, 2, {}));
    for (const auto& option : created->Options()) {
        listed.push_back(option);
    }
    const auto fromList =
        std::make_shared<ArticleConfigurationOptionCollection>(group, listed, 3, std::nullopt);

    const auto linear = [](const ArticleConfigurationOptionCollection& collection,
                           const std::optional<std::string>& sku) {
        for (const auto& option : collection.Options()) {
            if (sku && option && option->SKU() == sku) {
                return option;
            }
        }
        return collection.ArticleConfigurationOptionDefault();
    };
    std::vector<std::optional<std::string>> asked = {std::nullopt, "", "S60", "s1"};
    for (int k = 0; k < 45; ++k) {
        asked.push_back("S" + std::to_string(k));
    }
    for (const auto* collection : {created.get(), fromList.get()}) {
        for (const auto& sku : asked) {
            EXPECT_EQ(collection->GetArticleConfigurationOption(sku), linear(*collection, sku))
                << collection->ID() << " " << sku.value_or("<absent>");
        }
    }
    EXPECT_EQ(fromList->GetArticleConfigurationOption(""), listed[2]);
    EXPECT_EQ(fromList->GetArticleConfigurationOption("S3"), created->Options()[3]);
}

} // namespace
