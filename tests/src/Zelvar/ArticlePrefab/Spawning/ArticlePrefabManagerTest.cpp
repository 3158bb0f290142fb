// The article manager: the catalogue, queued loads and spawns per article, when a loaded article
// is reused, spawning with the ArticleInstance initialised, and material data linked after a
// load.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/ArticlePrefab/Spawning/UIActivateObjectOnArticleLoad.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/platform/Files.h"
#include "src/Zelvar/ArticlePrefab/Loading/ArticleLoadingFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

using namespace articleloading;
using Mode = EArticleQueueAddRequestMode;
using LoadState = EArticlePrefabLoadState;

namespace {

// Everything the manager tells, in order.
struct Journal {
    explicit Journal(ArticlePrefabManager& manager) {
        manager._onArticleLoaded.addListener(
            [this](ArticlePrefabManager&, const auto&) { lines.push_back("article loaded"); });
        manager._onArticleSpawned.addListener([this](ArticlePrefabManager&, const auto& result) {
            lines.push_back("article spawned");
            spawnedEvents.push_back(result.ObjectInstance.get());
        });
        auto item = manager.GetArticlePrefabCatalogItem(EArticle::TableArvelund);
        item->_onArticlePrefabChanged.addListener(
            [this](ArticlePrefabCatalogItem&, const auto&) { lines.push_back("item prefab"); });
        item->_onLoadStateChanged.addListener([this](ArticlePrefabCatalogItem&, LoadState state) {
            lines.push_back("item state " + std::string(engine::enumName(state)));
        });
        item->_onSourceChanged.addListener([this](ArticlePrefabCatalogItem&, Source source) {
            lines.push_back("item source " + std::string(engine::enumName(source)));
        });
    }
    DelegateArticlePrefabSpawnRequestResultArgument spawned(std::string who) {
        return [this, who](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            lines.push_back(who + " spawned");
            instances.push_back(result.ObjectInstance.get());
        };
    }
    DelegateArticlePrefabSpawnRequestResultArgument failed(std::string who) {
        return [this, who](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            lines.push_back(who + " failed");
            EXPECT_EQ(result.ObjectInstance.get(), nullptr);
        };
    }

    std::vector<std::string> lines;
    std::vector<engine::SceneObject*> instances;
    std::vector<engine::SceneObject*> spawnedEvents;
};

struct ManagerFixture : ArticleLoadingFixture {
    ManagerFixture() { shipPackage(tablePackage()); }
    std::shared_ptr<ArticlePrefabCatalogItem> item() {
        return manager->GetArticlePrefabCatalogItem(EArticle::TableArvelund);
    }
};

} // namespace

TEST(ArticlePrefabManager, SecondSpawnWhileLoadingIsDroppedOrAddedByMode) {
    struct Case {
        Mode mode;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Mode::CancelIfAlreadyInQueue,
         {"item state Loading", "item prefab", "item state Loaded", "item source Reference",
          "first spawned", "article spawned", "article loaded"}},
        {Mode::AlwaysAdd,
         {"item state Loading", "item prefab", "item state Loaded", "item source Reference",
          "first spawned", "article spawned", "second spawned", "article spawned",
          "article loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::enumName(c.mode)));
        ManagerFixture f;
        Journal journal(*f.manager);
        EXPECT_FALSE(f.manager->SpawnArticleAsync(EArticle::TableArvelund, journal.spawned("first"),
                                                  journal.failed("first"), Mode::AlwaysAdd));
        EXPECT_EQ(f.item()->LoadState(), LoadState::Loading);
        EXPECT_FALSE(f.manager->SpawnArticleAsync(
            EArticle::TableArvelund, journal.spawned("second"), journal.failed("second"), c.mode));
        ASSERT_TRUE(f.runUntil([&] { return f.manager->SpawnRequests().empty(); }));

        EXPECT_EQ(journal.lines, c.expected) << f.env.log.dump();
        EXPECT_EQ(f.modelLoads(), 1);
        EXPECT_EQ(journal.spawnedEvents, journal.instances);
        const std::set<engine::SceneObject*> distinct(journal.instances.begin(),
                                                      journal.instances.end());
        EXPECT_EQ(distinct.size(), journal.instances.size()) << "each listener its own instance";
        for (engine::SceneObject* instance : journal.instances) {
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->transform().parent(), nullptr);
            EXPECT_EQ(instance->tag(), "package");
            const ArticleInstance* articleInstance = instance->getComponent<ArticleInstance>();
            ASSERT_NE(articleInstance, nullptr);
            EXPECT_EQ(articleInstance->Article, EArticle::TableArvelund);
            EXPECT_EQ(articleInstance->ArticleConfigurationGroup(),
                      f.item()->ArticlePrefab()->ArticleConfigurationGroup())
                << "every instance shares the one group";
        }
    }
}

TEST(ArticlePrefabManager, OnlyAnArticleFromOnlineIsReused) {
    ManagerFixture f;
    Journal journal(*f.manager);
    int loaded = 0;
    const auto onLoaded = [&](ArticlePrefabManager&,
                              const ArticlePrefabManagerLoadRequestResult& r) {
        ++loaded;
        EXPECT_NE(r.ArticlePrefab, nullptr);
    };
    EXPECT_FALSE(f.manager->LoadArticleAsync(EArticle::TableArvelund, onLoaded, nullptr));
    ASSERT_TRUE(f.runUntil([&] { return loaded == 1; }));
    const ArticlePrefabPtr first = f.item()->ArticlePrefab();
    EXPECT_EQ(f.item()->Source(), Source::Reference);
    EXPECT_EQ(f.manager->GetArticleAvailableSource(EArticle::TableArvelund), Source::Reference);

    // Not from Online: loaded again, and the newer ArticlePrefab replaces the older.
    EXPECT_FALSE(f.manager->LoadArticleAsync(EArticle::TableArvelund, onLoaded, nullptr));
    ASSERT_TRUE(f.runUntil([&] { return loaded == 2; }));
    EXPECT_EQ(f.modelLoads(), 2);
    EXPECT_NE(f.item()->ArticlePrefab(), first);

    // From Online: answered within the call, without a load and without the loaded event.
    f.item()->SetSource(Source::Online);
    journal.lines.clear();
    EXPECT_TRUE(f.manager->LoadArticleAsync(EArticle::TableArvelund, onLoaded, nullptr));
    EXPECT_EQ(loaded, 3);
    EXPECT_TRUE(
        f.manager->SpawnArticleAsync(EArticle::TableArvelund, journal.spawned("now"), nullptr));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"now spawned", "article spawned"}));
    f.runUntil([] { return true; });
    EXPECT_EQ(f.modelLoads(), 2);
}

TEST(ArticlePrefabManager, FailedReloadKeepsTheOlderArticlePrefabAndHidesTheIndicator) {
    ManagerFixture f;
    engine::SceneObject& spinner = f.world.createObject("Spinner");
    auto& indicator =
        f.world.createObject("Indicator").addComponent<UIActivateObjectOnArticleLoad>();
    indicator._go = &spinner;
    indicator._articlePrefabManager = f.manager;
    f.step();
    EXPECT_FALSE(spinner.activeSelf()) << "hidden when it starts";

    Journal journal(*f.manager);
    f.manager->SpawnArticleAsync(EArticle::TableArvelund, journal.spawned("first"), nullptr);
    EXPECT_TRUE(spinner.activeSelf());
    ASSERT_TRUE(f.runUntil([&] { return journal.instances.size() == 1; }));
    EXPECT_FALSE(spinner.activeSelf());
    const ArticlePrefabPtr older = f.item()->ArticlePrefab();

    ASSERT_TRUE(engine::files::removeRecursively(f.env.temp.file("shipped/AssetBundles")));
    journal.lines.clear();
    f.manager->SpawnArticleAsync(EArticle::TableArvelund, journal.spawned("again"),
                                 journal.failed("again"));
    EXPECT_TRUE(spinner.activeSelf());
    ASSERT_TRUE(f.runUntil(
        [&] { return !journal.lines.empty() && journal.lines.back() == "again failed"; }));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"item state Loading", "item state LoadError",
                                                       "again failed"}));
    EXPECT_FALSE(spinner.activeSelf()) << "hidden after an error as after a success";
    EXPECT_EQ(f.item()->ArticlePrefab(), older);
    EXPECT_EQ(f.item()->Source(), Source::Reference);
    EXPECT_TRUE(f.manager->ArticlePrefabAvailable(EArticle::TableArvelund));

    // Unset is answered at once and queues nothing.
    int unsetErrors = 0;
    EXPECT_TRUE(f.manager->SpawnArticleAsync(
        EArticle::Unset, nullptr,
        [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&) { ++unsetErrors; }));
    EXPECT_EQ(unsetErrors, 1);
    EXPECT_TRUE(f.manager->LoadRequests().empty());
}

TEST(ArticlePrefabManager, CatalogueLeavesOutExcludedArticlesOnly) {
    ArticleLoadingFixture f;
    f.manager->_articlesExclude = {EArticle::LampSvelmo};
    const auto& catalog = f.manager->ArticleCatalog();
    EXPECT_EQ(catalog.size(), engine::enumEntries<EArticle>().size() - 1);
    EXPECT_TRUE(catalog.count(EArticle::Unset));
    EXPECT_EQ(f.manager->GetArticlePrefabCatalogItem(EArticle::LampSvelmo), nullptr);
}

TEST(ArticlePrefabManager, LinksMaterialOptionsToTheirMaterialDataAfterALoad) {
    ManagerFixture f;
    ArticlePrefabPtr prefab;
    f.manager->LoadArticleAsync(
        EArticle::TableArvelund,
        [&](ArticlePrefabManager&, const ArticlePrefabManagerLoadRequestResult& r) {
            prefab = r.ArticlePrefab;
        },
        nullptr);
    ASSERT_TRUE(f.runUntil([&] { return prefab != nullptr; })) << f.env.log.dump();

    ArticleConfiguration& configuration =
        *prefab->ArticleConfigurationGroup()->ArticleConfigurations().front();
    const auto linked = [](const std::shared_ptr<ArticleConfigurationOption>& option) {
        return option->MaterialData() ? option->MaterialData()->SKU() : std::string("none");
    };
    auto frame = configuration.GetArticleConfigurationOptionGroup("matFrame");
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> frameLinks;
    for (const auto& option : frame->OptionCollectionsDefault()->Options()) {
        frameLinks.push_back(linked(option));
    }
    EXPECT_EQ(frameLinks, (std::vector<std::string>{"CHR", "none"}));

    auto cover = configuration.GetArticleConfigurationOptionGroup("matCover");
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(cover->OptionCollectionsFiltered().Count(), 1u);
    const auto& filtered = cover->OptionCollectionsFiltered().begin()->second;
    ASSERT_EQ(filtered->Options().size(), 1u);
    EXPECT_EQ(linked(filtered->Options().front()), "BLU") << "filtered collections are linked too";

    // The item's run-time material: a tinted copy of the package's material, the entry without
    // a material skipped.
    const std::shared_ptr<engine::Material> linen =
        filtered->Options().front()->MaterialData()->MaterialRuntime();
    ASSERT_NE(linen, nullptr);
    EXPECT_EQ(linen->name(), "Linen");
    EXPECT_EQ(linen->mainColor(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(linen->color("_Color3"), glm::vec4(0, 0, 1, 1));

    auto length = configuration.GetArticleConfigurationOptionGroup("dilLength");
    ASSERT_NE(length, nullptr);
    for (const auto& option : length->OptionCollectionsDefault()->Options()) {
        EXPECT_EQ(option->MaterialData(), nullptr) << "only material groups are linked";
    }
}
