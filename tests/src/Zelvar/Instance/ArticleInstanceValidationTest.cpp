// The valid-state passes of the article instance: filters between groups pick the collections,
// choices a collection lacks fall back to its first option, loops are cut off with a warning, and
// a cut-off walk leaves no option with a choice of another configuration.

#include "Zelvar/Instance/ArticleInstanceConfigurationState.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using ::testing::ElementsAre;

namespace {

// The legs on offer depend on the frame, and the legs come first in the model's order.
struct LegsFollowFrame : InstanceFixture {
    ArticleData data;
    Journal journal;
    std::shared_ptr<ArticleConfigurationOptionCollection> blackLegs;

    LegsFollowFrame() : InstanceFixture({"geoLegs", "matFrame"}) {
        auto legs = data.Group("geoLegs", {"G1", "G2"});
        blackLegs = data.Filtered(legs, "matFrame.BLK", {"G3", "G4"});
        data.Configuration("S1", 100.0f, {data.Group("matFrame", {"CHR", "BLK"}), legs});
        journal.Watch(*instance);
        instance->SetArticleConfigurationGroup(data.group);
        journal.lines.clear();
    }
};

TEST(ArticleInstanceValidation, ChoiceOfALaterGroupRevalidatesTheEarlierOnes) {
    LegsFollowFrame f;
    ASSERT_EQ(f.SKU(), "S1-G1-CHR");

    f.instance->SetOptionSKU("S1", "matFrame", "BLK");

    EXPECT_EQ(f.SKU(), "S1-G3-BLK") << "G1 is not on offer with the black frame";
    EXPECT_EQ(
        f.Option("geoLegs").ConfigurationOptionCurrent()->ArticleConfigurationOptionCollection(),
        f.blackLegs);
    EXPECT_THAT(f.journal.lines,
                ElementsAre("sku geoLegs=G3 ~", "available geoLegs=G3 ~", "sku matFrame=BLK ~",
                            "available geoLegs=G3", "sku geoLegs=G3", "sku matFrame=BLK"));
}

TEST(ArticleInstanceValidation, ChoicesFollowTheCollectionOnOffer) {
    LegsFollowFrame f;
    struct Step {
        std::string group, sku, expected;
    };
    const Step steps[] = {
        {"matFrame", "BLK", "S1-G3-BLK"}, {"geoLegs", "G4", "S1-G4-BLK"},
        {"geoLegs", "G1", "S1-G3-BLK"}, // not on offer: the collection's first option
        {"geoLegs", "XX", "S1-G3-BLK"}, // unknown: the same
        {"matFrame", "CHR", "S1-G1-CHR"}, {"geoLegs", "G2", "S1-G2-CHR"},
    };
    for (const Step& step : steps) {
        f.instance->SetOptionSKU("S1", step.group, step.sku);
        EXPECT_EQ(f.SKU(), step.expected) << step.group << " " << step.sku;
    }
}

TEST(ArticleInstanceValidation, ValidStateRewritesTheSKUWithoutApplyingIt) {
    LegsFollowFrame f;
    ArticleSKU sku = f.instance->ArticleSKU();
    sku.SetOptionSKU("matFrame", "BLK");

    const ArticleInstanceConfigurationState state =
        f.instance->GetValidInstanceConfigurationState(sku);

    EXPECT_EQ(sku.SKU(), "S1-G3-BLK");
    const auto* legs = state.OptionStates().Find(&f.Option("geoLegs"));
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ((*legs)->SKU(), "G3");
    EXPECT_EQ(f.SKU(), "S1-G1-CHR") << "the instance is unchanged";
}

TEST(ArticleInstanceValidation, SKUFromOutsideIsValidatedWhateverItsOrder) {
    LegsFollowFrame f;
    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    sku.SetOptionSKU("extra", "E"); // a group the model does not track
    sku.SetOptionSKU("matFrame", "BLK");
    sku.SetOptionSKU("geoLegs", "G4");
    sku.SetConfigurationOptionsSKUsSortOrder(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"matFrame", "geoLegs"}));

    EXPECT_TRUE(f.instance->SetArticleSKU(sku));

    EXPECT_EQ(f.SKU(), "S1-G4-BLK");
    EXPECT_FALSE(f.instance->GetArticleInstanceOption("extra"));
}

TEST(ArticleInstanceValidation, OptionsOfOneIDShareTheirChoice) {
    InstanceFixture f({"matFrame", "geoLegs", "matFrame"});
    ArticleData data;
    data.Configuration("S1", 0.0f,
                       {data.Group("matFrame", {"CHR", "BLK"}), data.Group("geoLegs", {"G1"})});
    f.instance->SetArticleConfigurationGroup(data.group);
    f.instance->SetOptionSKU("S1", "matFrame", "BLK");

    EXPECT_EQ(f.SKU(), "S1-BLK-G1");
    const auto& options = f.instance->ArticleInstanceOptions();
    EXPECT_EQ(options[0]->ConfigurationOptionCurrent(), options[2]->ConfigurationOptionCurrent());
    EXPECT_EQ(f.instance->GetArticleInstanceOption("matFrame"), options[0].get()) << "the first";
}

TEST(ArticleInstanceValidation, FiltersThatFlipEachOtherAreCutOffWithOneWarning) {
    InstanceFixture f({"matA", "matB", "geoC"});
    ArticleData data;
    auto a = data.Group("matA", {"a1", "a2"});
    auto b = data.Group("matB", {"b1", "b2"});
    data.Filtered(a, "matB.b1", {"a2"});
    data.Filtered(a, "matB.b2", {"a1"});
    data.Filtered(b, "matA.a1", {"b1"});
    data.Filtered(b, "matA.a2", {"b2"});
    data.Configuration("S1", 0.0f, {a, b, data.Group("geoC", {"c1"})});
    Journal journal;
    journal.Watch(*f.instance);

    f.instance->SetArticleConfigurationGroup(data.group);

    EXPECT_EQ(f.log.count(engine::LogLevel::Warning,
                          "[ArticleInstance] GetValidInstanceConfigurationState: Loop detected."),
              1);
    EXPECT_FALSE(f.instance->ChangeInProgress());
    EXPECT_EQ(f.SKU(), "S1-a2-b2-c1");
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "configurationPost S1"), 2)
        << "the change completed and was announced";
}

TEST(ArticleInstanceValidation, CutOffWalkLeavesNoChoiceOfTheFormerConfiguration) {
    // Few option groups allow few passes; every tracked option must still be valid afterwards.
    struct Case {
        std::string target, expected;
        std::vector<bool> available;
    };
    const Case cases[] = {
        {"BARE", "BARE-", {false, false, false}}, // no groups: one pass
        {"ONE", "ONE-G1", {false, false, true}},  // one group: two passes
    };
    for (const Case& c : cases) {
        InstanceFixture f({"matFrame", "dilLength", "geoLegs"});
        ArticleData data;
        data.Configuration("S1", 100.0f,
                           {data.Group("matFrame", {"CHR"}), data.Group("dilLength", {"L100"}),
                            data.Group("geoLegs", {"G1"})});
        data.Configuration("BARE", 80.0f, {});
        const auto one = data.Configuration("ONE", 90.0f, {data.Group("geoLegs", {"G1"})});
        f.instance->SetArticleConfigurationGroup(data.group);

        EXPECT_TRUE(f.instance->SetConfigurationSKU(c.target));

        EXPECT_EQ(f.SKU(), c.expected) << c.target;
        for (std::size_t i = 0; i < c.available.size(); ++i) {
            const ArticleInstanceOption& option = *f.instance->ArticleInstanceOptions()[i];
            EXPECT_EQ(option.Available(), c.available[i]) << c.target << " " << option.ID();
            if (option.Available()) {
                EXPECT_EQ(
                    option.ConfigurationOptionCurrent()->ArticleConfigurationOptionGroup(),
                    f.instance->ArticleConfigurationCurrent()->GetArticleConfigurationOptionGroup(
                        option.ID()))
                    << "an option of the current configuration";
            }
        }
    }
}

TEST(ArticleInstanceValidation, ComparingSnapshotsTellsWhatChanged) {
    ArticleData data;
    auto group = data.Group("matFrame", {"CHR", "BLK"});
    auto other = data.Filtered(group, "geoLegs.G2", {"CHR"});
    const auto& defaults = group->OptionCollectionsDefault()->Options();
    const ArticleInstanceOption same("same"), sibling("sibling"), appears("appears"),
        moves("moves"), missing("missing");

    ArticleInstanceConfigurationState before;
    before.SetOptionState(&same, defaults[0]);
    before.SetOptionState(&sibling, defaults[0]);
    before.SetOptionState(&appears, nullptr);
    before.SetOptionState(&moves, defaults[0]);
    before.SetOptionState(nullptr, defaults[0]); // ignored
    ArticleInstanceConfigurationState now;
    now.SetOptionState(&same, defaults[0]);
    now.SetOptionState(&sibling, defaults[1]);
    now.SetOptionState(&appears, defaults[0]);
    now.SetOptionState(&moves, other->Options()[0]);
    now.SetOptionState(&missing, defaults[0]);

    std::vector<std::string> results;
    for (const auto& result :
         ArticleInstanceConfigurationState::GetArticleConfgurationOptionsChanged(now, before)) {
        results.push_back(result.ArticleInstanceOption()->ID() + ":" +
                          (result.OptionCurrentChanged() ? "current" : "-") + ":" +
                          (result.OptionsAvailableChanged() ? "available" : "-"));
    }
    EXPECT_THAT(results, ElementsAre("same:-:-", "sibling:current:-", "appears:current:available",
                                     "moves:current:available", "missing:current:-"));
    EXPECT_EQ(before.OptionStates().Count(), 4u);
}

} // namespace
