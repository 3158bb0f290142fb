// The change procedure of the article instance: initialisation, option and configuration
// changes with their in-progress and post notifications, nesting, rejected and ignored requests,
// and the instance's own lifecycle events.

#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// S1 offers a frame and a length; S2 the frame (its own objects) and legs instead of the length.
struct TwoConfigurations : InstanceFixture {
    ArticleData data;
    Journal journal;

    TwoConfigurations() : InstanceFixture({"matFrame", "dilLength", "geoLegs"}) {
        data.Configuration(
            "S1", 100.0f,
            {data.Group("matFrame", {"CHR", "BLK"}), data.Group("dilLength", {"L100", "L200"})});
        data.Configuration(
            "S2", 150.0f,
            {data.Group("matFrame", {"CHR", "BLK"}), data.Group("geoLegs", {"G1", "G2"})});
    }
    void Start() {
        journal.Watch(*instance);
        instance->SetArticleConfigurationGroup(data.group);
        journal.lines.clear();
        log.clear();
    }
};

TEST(ArticleInstanceChange, InitialisationAppliesTheDefaultsAndAnnouncesThemOnceMore) {
    TwoConfigurations f;
    f.journal.Watch(*f.instance);
    f.instance->SetArticleConfigurationGroup(f.data.group);

    EXPECT_EQ(f.SKU(), "S1-CHR-L100");
    EXPECT_EQ(f.instance->ArticleConfigurationCurrent(),
              f.data.group->ArticleConfigurationDefault());
    EXPECT_FALSE(f.instance->ChangeInProgress());
    EXPECT_FALSE(f.Option("geoLegs").Available()) << "S1 has no legs group";
    EXPECT_THAT(f.journal.lines,
                ElementsAre(
                    // the change, in progress
                    "configuration S1 ~", "sku matFrame=CHR ~", "available matFrame=CHR ~",
                    "sku dilLength=L100 ~", "available dilLength=L100 ~",
                    // the outermost change's comparison
                    "configurationPost S1", "available matFrame=CHR", "sku matFrame=CHR",
                    "available dilLength=L100", "sku dilLength=L100",
                    // the full announcement, unavailable options included
                    "configuration S1", "configurationPost S1", "sku matFrame=CHR",
                    "available matFrame=CHR", "sku dilLength=L100", "available dilLength=L100",
                    "sku geoLegs=null", "available geoLegs=null"));
}

TEST(ArticleInstanceChange, AnotherLoadOfTheArticleStartsAfreshFromItsDefaults) {
    TwoConfigurations f;
    f.Start();
    f.instance->SetOptionSKU("S1", "matFrame", "BLK");
    ArticleData reload;
    reload.Configuration("S1", 100.0f, {reload.Group("matFrame", {"CHR", "BLK"})});
    f.journal.lines.clear();

    f.instance->SetArticleConfigurationGroup(reload.group);

    EXPECT_EQ(f.instance->ArticleConfigurationCurrent(),
              reload.group->ArticleConfigurationDefault());
    EXPECT_EQ(f.SKU(), "S1-CHR");
    EXPECT_EQ(f.Option("matFrame").ConfigurationOptionCurrent()->ArticleConfigurationOptionGroup(),
              reload.group->ArticleConfigurationDefault()->GetArticleConfigurationOptionGroup(
                  "matFrame"));
    EXPECT_FALSE(f.Option("dilLength").Available());
    EXPECT_EQ(f.journal.lines.front(), "configuration S1 ~");

    // Data without configurations leaves the instance without one.
    f.instance->SetArticleConfigurationGroup(std::make_shared<ArticleConfigurationGroup>());
    EXPECT_EQ(f.instance->ArticleConfigurationCurrent(), nullptr);
    EXPECT_FALSE(f.Option("matFrame").Available());
    EXPECT_EQ(f.SKU(), "-");
    EXPECT_FALSE(f.instance->SetOptionSKU("S1", "matFrame", "BLK"));
}

TEST(ArticleInstanceChange, OptionChangeNotifiesInProgressThenAfterwardsAndLogsItsSteps) {
    TwoConfigurations f;
    f.Start();

    EXPECT_TRUE(f.instance->SetOptionSKU("S1", "matFrame", "BLK"));

    EXPECT_EQ(f.SKU(), "S1-BLK-L100");
    EXPECT_THAT(f.journal.lines, ElementsAre("sku matFrame=BLK ~", "sku matFrame=BLK"))
        << "the same collection: availability unchanged";
    EXPECT_EQ(f.log.count(engine::LogLevel::Info, "[ArticleInstance] ArticleSKU set: ArticleSKU\n"),
              1);
    EXPECT_EQ(f.log.count(engine::LogLevel::Info,
                          "[ArticleInstance] ArticleSKU set done: ArticleSKU\n\tconfiguration\n"
                          "\t\tS1\n\tmatFrame\n\t\tBLK\n"),
              1);
    EXPECT_EQ(f.log.count(engine::LogLevel::Info, "[ArticleInstance] DebugArticle: Article: "), 1);
}

TEST(ArticleInstanceChange, SettingTheCurrentOptionNotifiesNothing) {
    TwoConfigurations f;
    f.Start();

    EXPECT_TRUE(f.instance->SetOptionSKU("S1", "matFrame", "CHR"));

    EXPECT_THAT(f.journal.lines, IsEmpty());
    EXPECT_EQ(f.log.count(engine::LogLevel::Info, "[ArticleInstance] ArticleSKU set: "), 1);
    EXPECT_EQ(f.instance->ChangeRequestCounter(), 0);
}

TEST(ArticleInstanceChange, ConfigurationChangeComesFirstAndItsPostEventBeforeTheFinalOptions) {
    TwoConfigurations f;
    f.Start();
    const auto frameBefore = f.Option("matFrame").ConfigurationOptionCurrent();

    EXPECT_TRUE(f.instance->SetConfigurationSKU("S2"));

    EXPECT_EQ(f.SKU(), "S2-CHR-G1");
    EXPECT_NE(f.Option("matFrame").ConfigurationOptionCurrent(), frameBefore)
        << "the choice is kept by SKU, as S2's own option object";
    EXPECT_FALSE(f.Option("dilLength").Available());
    EXPECT_THAT(f.journal.lines,
                ElementsAre("configuration S2 ~", "sku matFrame=CHR ~", "available matFrame=CHR ~",
                            "sku dilLength=null ~", "available dilLength=null ~",
                            "sku geoLegs=G1 ~", "available geoLegs=G1 ~", "configurationPost S2",
                            "available matFrame=CHR", "sku matFrame=CHR",
                            "available dilLength=null", "sku dilLength=null",
                            "available geoLegs=G1", "sku geoLegs=G1"));
}

// A listener of the trigger option's in-progress notification sets another option once.
void RunNestedChange(const std::string& setGroup, const std::string& setSKU,
                     const std::string& nestedGroup, const std::string& nestedSKU,
                     const std::vector<std::string>& expected) {
    TwoConfigurations f;
    f.Start();
    ArticleInstance& instance = *f.instance;
    std::vector<std::string> cachedSKUs;
    int deepest = 0;
    ArticleInstanceOption& trigger = f.Option(setGroup);
    trigger.OnSKUChanged().addListener([&](const ArticleInstance::OptionChangedArgument& args) {
        cachedSKUs.push_back(args.ArticleSKUCached().SKU());
    });
    bool fired = false;
    trigger.OnSKUChanged().addListener([&](const ArticleInstance::OptionChangedArgument&) {
        if (instance.ChangeInProgress() && !fired) {
            fired = true;
            EXPECT_TRUE(instance.SetOptionSKU("S1", nestedGroup, nestedSKU));
        }
    });
    trigger.OnSKUChanged().addListener([&](const ArticleInstance::OptionChangedArgument& args) {
        cachedSKUs.push_back(args.ArticleSKUCached().SKU());
    });
    f.Option(nestedGroup)
        .OnSKUChanged()
        .addListener([&](const ArticleInstance::OptionChangedArgument&) {
            deepest = std::max(deepest, instance.ChangeRequestCounter());
        });

    EXPECT_TRUE(instance.SetOptionSKU("S1", setGroup, setSKU));

    EXPECT_EQ(f.SKU(), "S1-BLK-L200") << "the nested choice is kept";
    EXPECT_EQ(instance.ChangeRequestCounter(), 0);
    EXPECT_EQ(deepest, 2) << "the nested change ran inside the outer one";
    EXPECT_EQ(f.journal.lines, expected);
    ASSERT_GE(cachedSKUs.size(), 2u);
    EXPECT_EQ(cachedSKUs[0], cachedSKUs[1])
        << "one argument keeps the SKU of its first read, although the nested change followed";
    EXPECT_EQ(f.log.count(engine::LogLevel::Info, "[ArticleInstance] ArticleSKU set done: "), 2);
}

TEST(ArticleInstanceChange, NestedChangeOfALaterOptionIsKeptAndAnnouncedOnceByTheOuterChange) {
    RunNestedChange(
        "matFrame", "BLK", "dilLength", "L200",
        {"sku matFrame=BLK ~", "sku dilLength=L200 ~", "sku matFrame=BLK", "sku dilLength=L200"});
}

TEST(ArticleInstanceChange, NestedChangeOfAnEarlierOptionIsKeptAndAnnouncedOnceByTheOuterChange) {
    RunNestedChange(
        "dilLength", "L200", "matFrame", "BLK",
        {"sku dilLength=L200 ~", "sku matFrame=BLK ~", "sku matFrame=BLK", "sku dilLength=L200"});
}

TEST(ArticleInstanceChange, ListenerOfThePostNotificationStartsAChangeOfItsOwn) {
    TwoConfigurations f;
    f.Start();
    bool fired = false;
    f.Option("matFrame")
        .OnSKUChanged()
        .addListener([&](const ArticleInstance::OptionChangedArgument&) {
            if (!f.instance->ChangeInProgress() && !fired) {
                fired = true;
                f.instance->SetOptionSKU("S1", "dilLength", "L200");
            }
        });

    f.instance->SetOptionSKU("S1", "matFrame", "BLK");

    EXPECT_EQ(f.SKU(), "S1-BLK-L200");
    EXPECT_THAT(f.journal.lines, ElementsAre("sku matFrame=BLK ~", "sku matFrame=BLK",
                                             "sku dilLength=L200 ~", "sku dilLength=L200"));
}

TEST(ArticleInstanceChange, SKUNamingNoConfigurationIsRejectedBeforeAnythingMoves) {
    TwoConfigurations f;
    f.Start();
    for (const std::optional<std::string>& configurationSKU :
         {std::optional<std::string>("NOPE"), std::optional<std::string>()}) {
        ArticleSKU sku = f.instance->ArticleSKU();
        sku.SetSKUConfiguration(configurationSKU);
        sku.SetOptionSKU("matFrame", "BLK");

        EXPECT_FALSE(f.instance->SetArticleSKU(sku));

        EXPECT_EQ(f.instance->ChangeRequestCounter(), 0);
        EXPECT_EQ(f.SKU(), "S1-CHR-L100");
        EXPECT_THAT(f.journal.lines, IsEmpty());
    }
    EXPECT_EQ(f.log.count(engine::LogLevel::Warning,
                          "ArticleSKU set rejected: the configuration SKU \"NOPE\" names no "
                          "configuration"),
              1);
    EXPECT_EQ(f.log.count(engine::LogLevel::Warning,
                          "ArticleSKU set rejected: the configuration SKU null"),
              1);

    // A later valid change still works: the counter stayed balanced.
    EXPECT_TRUE(f.instance->SetOptionSKU("S1", "matFrame", "BLK"));
    EXPECT_THAT(f.journal.lines, ElementsAre("sku matFrame=BLK ~", "sku matFrame=BLK"));
}

TEST(ArticleInstanceChange, SKUBeforeTheGroupIsSetIsRejected) {
    InstanceFixture f({"matFrame"});
    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    EXPECT_FALSE(f.instance->SetArticleSKU(sku));
    EXPECT_EQ(f.instance->ChangeRequestCounter(), 0);
    EXPECT_TRUE(f.log.contains(engine::LogLevel::Warning, "no configuration group"));
    EXPECT_FLOAT_EQ(f.instance->Price(), 0.0f);
}

TEST(ArticleInstanceChange, RequestsNamingNothingAreIgnored) {
    TwoConfigurations f;
    f.Start();
    struct Case {
        std::optional<std::string> configuration, group, option;
    };
    const Case optionCases[] = {
        {std::nullopt, "matFrame", "BLK"}, // no configuration
        {"S1", std::nullopt, "BLK"},       // no group
        {"NOPE", "matFrame", "BLK"},       // unknown configuration
        {"S1", "geoLegs", "G2"},           // a group that S1 lacks
    };
    for (const Case& c : optionCases) {
        EXPECT_FALSE(f.instance->SetOptionSKU(c.configuration, c.group, c.option));
    }
    EXPECT_FALSE(f.instance->SetConfigurationSKU(std::nullopt));
    EXPECT_FALSE(f.instance->SetConfigurationSKU("NOPE"));

    EXPECT_EQ(f.SKU(), "S1-CHR-L100");
    EXPECT_THAT(f.journal.lines, IsEmpty());
    EXPECT_EQ(f.log.count(engine::LogLevel::Info, "ArticleSKU set"), 0) << "ignored silently";
}

TEST(ArticleInstanceChange, OptionSKUTheCollectionLacksFallsBackToItsFirstOption) {
    TwoConfigurations f;
    f.Start();
    f.instance->SetOptionSKU("S1", "dilLength", "L200");

    EXPECT_TRUE(f.instance->SetOptionSKU("S1", "dilLength", "L999"));
    EXPECT_EQ(f.SKU(), "S1-CHR-L100");
    EXPECT_TRUE(f.instance->SetOptionSKU("S1", "dilLength", std::nullopt));
    EXPECT_EQ(f.SKU(), "S1-CHR-L100");
}

TEST(ArticleInstanceChange, ListenerThatDestroysTheInstanceEndsTheChangeSafely) {
    TwoConfigurations f;
    f.Start();
    std::vector<std::string> lifecycle;
    f.instance->OnDestroyArticle.addListener(
        [&](ArticleInstance&) { lifecycle.push_back("destroy"); });
    f.instance->ArticleRemoved.addListener(
        [&](ArticleInstance&) { lifecycle.push_back("removed"); });
    f.Option("matFrame")
        .OnSKUChanged()
        .addListener([&](const ArticleInstance::OptionChangedArgument& args) {
            f.world.destroyImmediate(args.ArticleInstance()->sceneObject());
        });

    f.instance->SetConfigurationSKU("S2");

    EXPECT_THAT(lifecycle, ElementsAre("destroy", "removed"));
    EXPECT_THAT(f.journal.lines, ElementsAre("configuration S2 ~", "sku matFrame=CHR ~"))
        << "nothing after the destruction";
}

TEST(ArticleInstanceChange, AddListenerReachesTheInProgressEventsAndRemoveListenerUndoesIt) {
    TwoConfigurations f;
    f.Start();
    std::vector<std::string> heard;
    const ArticleInstance::Listeners listeners = f.instance->AddListener(
        [&](const ArticleInstanceConfigurationChangedArgument& args) {
            heard.push_back("configuration " + Journal::ConfigurationSKU(args));
        },
        [&](const ArticleInstance::OptionChangedArgument& args) {
            heard.push_back("option " + Journal::OptionText(args));
        },
        [&](ArticleInstance&) { heard.push_back("destroyed"); });

    f.instance->SetConfigurationSKU("S2");
    EXPECT_THAT(heard,
                ElementsAre("configuration S2", "option matFrame=CHR", "option dilLength=null",
                            "option geoLegs=G1", "option matFrame=CHR", "option dilLength=null",
                            "option geoLegs=G1"))
        << "not the post configuration event, nor the availability events";

    heard.clear();
    f.instance->RemoveListener(listeners);
    f.instance->SetConfigurationSKU("S1");
    f.world.destroyImmediate(f.instance->sceneObject());
    EXPECT_THAT(heard, IsEmpty());
}

TEST(ArticleInstanceChange, PlacementAndDestructionRaiseTheirEventsInOrder) {
    InstanceFixture f({});
    std::vector<std::string> events;
    ArticleInstance* instance = f.instance;
    instance->ArticlePlaced.addListener([&](ArticleInstance& placed) {
        events.push_back(&placed == instance ? "placed" : "placed?");
    });
    instance->OnDestroyArticle.addListener([&](ArticleInstance&) { events.push_back("destroy"); });
    instance->ArticleRemoved.addListener([&](ArticleInstance&) { events.push_back("removed"); });

    instance->ArticlePlacedFirstTime();
    f.world.destroyImmediate(instance->sceneObject());

    EXPECT_THAT(events, ElementsAre("placed", "destroy", "removed"));
}

TEST(ArticleInstanceChange, OptionEntriesCannotBeReplacedDuringAChange) {
    TwoConfigurations f;
    f.Start();
    bool replaced = true;
    f.Option("matFrame")
        .OnSKUChanged()
        .addListener([&](const ArticleInstance::OptionChangedArgument&) {
            if (f.instance->ChangeInProgress()) {
                replaced = f.instance->SetArticleInstanceOptionsInit({ArticleInstanceOption("x")});
            }
        });
    f.instance->SetOptionSKU("S1", "matFrame", "BLK");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(f.instance->ArticleInstanceOptions().size(), 3u);
}

} // namespace
