// The single-view spawner: when it spawns, what it applies and selects, what it reports, the
// re-keying of a handed-over SKU, and the removal of what it spawned.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleView.h"

#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "src/Zelvar/ArticlePrefab/Spawning/LampSpawnFixture.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

using namespace spawntest;
using ::testing::ElementsAre;

namespace {

struct SingleViewFixture : LampSpawnFixture {
    ArticlePrefabSpawnerSingleView* view = nullptr;
    int successes = 0;
    int errors = 0;

    // Fields are in place before the view's first notification, as a scene file sets them.
    void AddView(bool startAutonomous = true) {
        engine::World::BuildScope scope(world);
        view = &world.createObject("SingleView").addComponent<ArticlePrefabSpawnerSingleView>();
        view->_bStartAutonomous = startAutonomous;
        view->_articleStandalone = EArticle::LampSvelmo;
        view->_articlePrefabManager = manager;
        view->_getSceneObject = tracker;
        view->_onSpawnSuccess.addListener([this] { ++successes; });
        view->_onSpawnError.addListener([this] { ++errors; });
    }
    ArticlePrefabSpawnInfo& AddSpawnInfo(EArticle article, std::shared_ptr<ArticleSKU> sku) {
        auto& info = world.createObject("SpawnInfo").addComponent<ArticlePrefabSpawnInfo>();
        info.SetArticle(article);
        info.SetArticleSKU(std::move(sku));
        return info;
    }
    std::vector<std::string> SpawnedNames() const {
        std::vector<std::string> names;
        for (const auto& object : view->GosSpawned()) {
            names.push_back(object ? object->name() : "gone");
        }
        return names;
    }
};

TEST(ArticlePrefabSpawnerSingleView, WithoutSpawnInfoSpawnsItsOwnArticleAFrameAfterStartSelected) {
    SingleViewFixture f;
    f.AddView();
    f.Step(); // starts; the spawn waits one frame
    EXPECT_TRUE(f.manager->SpawnRequests().empty());
    EXPECT_EQ(f.LampCount(), 0u);
    f.Step(); // asks the manager: the lamp is waiting for its load, or there already
    EXPECT_TRUE(f.successes == 1 || f.manager->SpawnRequests().count(EArticle::LampSvelmo) == 1);

    ASSERT_TRUE(f.StepUntil([&] { return f.successes > 0; })) << f.env.log.dump();
    EXPECT_EQ(f.errors, 0);
    EXPECT_THAT(f.SpawnedNames(), ElementsAre("Lamp", "Foot", "Shade", "Bulb"));
    ArticleInstance* selected = f.tracker->ArticleInstanceSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(&selected->sceneObject(), f.view->GosSpawned().front().get());
    EXPECT_EQ(selected->ArticleSKU().SKU(), "SVL-MAR-LNA");
    for (int i = 0; i < 5; ++i) {
        f.Step();
    }
    EXPECT_EQ(f.successes, 1);
    EXPECT_EQ(f.LampCount(), 1u);
}

TEST(ArticlePrefabSpawnerSingleView, HandedOverSKUIsCompletedReKeyedAndApplied) {
    SingleViewFixture f;
    // From the host page: no configuration, its own group names, one value too many.
    auto sku = std::make_shared<ArticleSKU>();
    sku->SetSKUConfiguration(std::string());
    sku->SetOptionSKU("Base", "BRS");
    sku->SetOptionSKU("Shade", "LWH");
    sku->SetOptionSKU("Cord", "RED");
    sku->SetConfigurationOptionsSKUsSortOrder(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Base", "Shade", "Cord"}));
    ArticlePrefabSpawnInfo& info = f.AddSpawnInfo(EArticle::LampSvelmo, sku);
    f.AddView();

    ASSERT_TRUE(f.StepUntil([&] { return f.successes > 0; })) << f.env.log.dump();
    ASSERT_NE(f.tracker->ArticleInstanceSelected(), nullptr);
    EXPECT_EQ(f.tracker->ArticleInstanceSelected()->ArticleSKU().SKU(), "SVL-BRS-LWH");
    // The spawn info keeps the same, re-keyed object.
    EXPECT_EQ(info.GetArticleSKU(), sku);
    EXPECT_EQ(sku->SKUConfiguration(), "SVL");
    std::vector<std::string> keys;
    for (const auto& [group, value] : sku->ConfigurationOptionsSKUs()) {
        keys.push_back(group + "=" + value.value_or("none"));
    }
    EXPECT_THAT(keys, ElementsAre("matBase=BRS", "matShade=LWH"));
}

TEST(ArticlePrefabSpawnerSingleView, FixArticleSKUKeepsWhatItCannotReKey) {
    instancetest::InstanceFixture f({"matBase", "matShade"});
    instancetest::ArticleData data;
    data.Configuration("SVL", 0.0f,
                       {data.Group("matBase", {"MAR", "BRS"}), data.Group("matShade", {"LNA"})},
                       {"matBase", "matShade"});
    f.instance->SetArticleConfigurationGroup(data.group);

    struct Case {
        const char* name;
        std::string configuration;
        bool sorted;
        std::vector<std::string> expected; // group=value after the step
        const char* logged;
    };
    const Case cases[] = {
        {"three values, two groups",
         "SVL",
         true,
         {"matBase=BRS", "matShade=LWH"},
         "configurationOptionGroups: 2 articleOptionGroupsOrdered: 3"},
        {"no sort order",
         "SVL",
         false,
         {"Base=BRS", "Shade=LWH", "Cord=RED"},
         "articleOptionGroupsOrdered: False"},
        {"unknown configuration", "XYZ", true, {"Base=BRS", "Shade=LWH", "Cord=RED"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.log.clear();
        ArticleSKU sku;
        sku.SetSKUConfiguration(c.configuration);
        sku.SetOptionSKU("Base", "BRS");
        sku.SetOptionSKU("Shade", "LWH");
        sku.SetOptionSKU("Cord", "RED");
        if (c.sorted) {
            sku.SetConfigurationOptionsSKUsSortOrder(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"Base", "Shade", "Cord"}));
        }
        ArticlePrefabSpawnerSingleView::FixArticleSKU(*f.instance, sku);
        std::vector<std::string> entries;
        for (const auto& [group, value] : sku.ConfigurationOptionsSKUs()) {
            entries.push_back(group + "=" + value.value_or("none"));
        }
        EXPECT_EQ(entries, c.expected);
        EXPECT_TRUE(f.log.contains(engine::LogLevel::Info,
                                   "[ArticlePrefabSpawnerSingleView.FixArticleSKU] articleSKU: "));
        if (c.logged) {
            EXPECT_TRUE(f.log.contains(engine::LogLevel::Info, c.logged)) << f.log.dump();
        }
        EXPECT_EQ(f.log.contains(engine::LogLevel::Info,
                                 "[ArticlePrefabSpanerSingleView.FixArticleSKU] articleSKU: "),
                  c.sorted && c.configuration == "SVL");
    }
}

TEST(ArticlePrefabSpawnerSingleView, SpawnInfoWithoutArticleReportsTheErrorAfterOneFrame) {
    SingleViewFixture f;
    f.AddSpawnInfo(EArticle::Unset, nullptr);
    f.AddView(false);
    f.Step();
    f.view->InitializeDelayed(5);
    EXPECT_EQ(f.errors, 0);
    f.Step();
    EXPECT_EQ(f.errors, 1);
    EXPECT_EQ(f.successes, 0);
    EXPECT_TRUE(f.view->GosSpawned().empty());
    EXPECT_TRUE(f.env.log.contains(engine::LogLevel::Info,
                                   "[ArticlePrefabSpawnerSingleView.InitializeError]"));
}

TEST(ArticlePrefabSpawnerSingleView, DestroyingItRemovesTheSpawnedLampWithAllItsParts) {
    SingleViewFixture f;
    f.AddView();
    ASSERT_TRUE(f.StepUntil([&] { return f.successes > 0; })) << f.env.log.dump();
    const std::vector<engine::Ref<engine::SceneObject>> spawned = f.view->GosSpawned();
    ASSERT_EQ(spawned.size(), 4u);

    f.world.destroyImmediate(f.view->sceneObject());
    for (const auto& object : spawned) {
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(f.LampCount(), 0u);
    EXPECT_EQ(f.tracker->ArticleInstanceSelected(), nullptr);
}

TEST(ArticlePrefabSpawnerSingleView, ASpawnArrivingAfterTheViewIsGoneIsRemoved) {
    TEST_HTTP_SERVER_OR_SKIP();
    SingleViewFixture f;
    // A slow configuration server keeps the load running over frames.
    TestHttpServer server;
    server.setRoute("/lamp_en.json", TestHttpResponse(kLampConfiguration).delayedBy(150));
    f.configurationLoader->SetSourceLimit(
        static_cast<EArticlePrefabSource>(static_cast<int>(EArticlePrefabSource::Online) |
                                          static_cast<int>(EArticlePrefabSource::Reference)));
    f.configurationLoader->SetURI(server.url(""));
    f.AddView();
    f.Step();
    f.Step(); // the spawn is requested
    ASSERT_EQ(f.manager->SpawnRequests().count(EArticle::LampSvelmo), 1u);
    f.world.destroyImmediate(f.view->sceneObject());
    int spawned = 0;
    f.manager->_onArticleSpawned.addListener(
        [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&) { ++spawned; });
    ASSERT_TRUE(f.StepUntil([&] { return spawned > 0; })) << f.env.log.dump();
    f.Step();
    EXPECT_EQ(f.LampCount(), 0u);
}

} // namespace
