// The preset store: a designer's preset on the first spawn, then the SKU last configured on the
// selected lamp for every later one.

#include "Zelvar/Presets/ArticleInstancePresetStore.h"

#include "Zelvar/SKU/SOArticleSKUInspector.h"
#include "src/Zelvar/ArticlePrefab/Spawning/LampSpawnFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

using namespace spawntest;

namespace {

struct PresetFixture : LampSpawnFixture {
    ArticleInstancePresetStore* store = nullptr;

    PresetFixture() {
        auto preset = std::make_shared<SOArticleSKUInspector>();
        preset->_articleSKUInspector._sSKUConfiguration = "SVL";
        preset->_articleSKUInspector._skusOptions = {{"matBase", "BRS"}};
        engine::World::BuildScope scope(world); // fields first, as a scene file sets them
        store = &world.createObject("Presets").addComponent<ArticleInstancePresetStore>();
        store->_getSceneObject = tracker;
        store->_articlePrefabManager = manager;
        store->_presets = {{EArticle::LampSvelmo, preset}};
    }
    ArticleInstance* Spawn() {
        ArticleInstance* spawned = nullptr;
        manager->SpawnArticleAsync(
            EArticle::LampSvelmo,
            [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
                spawned = result.ObjectInstance->getComponent<ArticleInstance>();
            },
            nullptr, EArticleQueueAddRequestMode::AlwaysAdd);
        StepUntil([&] { return spawned != nullptr; });
        return spawned;
    }
};

TEST(ArticleInstancePresetStore, NextSpawnGetsTheSKULastConfiguredOnTheSelectedArticle) {
    PresetFixture f;
    ArticleInstance* first = f.Spawn();
    ASSERT_NE(first, nullptr) << f.env.log.dump();
    EXPECT_EQ(first->ArticleSKU().SKU(), "SVL-BRS-LNA"); // the preset

    f.tracker->SetArticleInstanceSelected(first);
    first->SetOptionSKU("SVL", "matShade", "LWH");
    ArticleInstance* second = f.Spawn();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ArticleSKU().SKU(), "SVL-BRS-LWH");

    // Only the selected lamp's changes count.
    f.tracker->SetArticleInstanceSelected(second);
    first->SetOptionSKU("SVL", "matBase", "MAR");
    ArticleInstance* third = f.Spawn();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->ArticleSKU().SKU(), "SVL-BRS-LWH");

    // Without the store, changes and spawns go on as before.
    f.world.destroyImmediate(f.store->sceneObject());
    second->SetOptionSKU("SVL", "matBase", "MAR");
    ArticleInstance* fourth = f.Spawn();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->ArticleSKU().SKU(), "SVL-MAR-LNA");
}

} // namespace
