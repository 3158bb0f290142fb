// The article manager registers the lightmaps a spawned model carries: its renderers point into
// the scene's lightmap list, each lightmap joining the list once however often the model spawns.

#include "LampSpawnFixture.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "rendering/Lightmaps/LightmapParams.h"

#include <gtest/gtest.h>

using namespace spawntest;

namespace {

// The lamp with a lit shade: its lightmap record names no texture here (templates outside a
// package cannot name one), which is still one entry of its own.
constexpr const char* kLitLamp = R"({
    "name": "Lamp",
    "components": [{"type": "ArticleInstance"}],
    "children": [{"name": "Shade", "components": [
        {"type": "MeshRenderer"},
        {"type": "LightmapParams", "fields": {"lightmapIndex": 0,
                                              "lightmapScaleOffset": [0.5, 0.5, 0, 0.5]}}]}]
})";

} // namespace

TEST(ArticlePrefabManager, SpawnedModelsRegisterTheirLightmapsOnce) {
    LampSpawnFixture f;
    engine::lightmapSettings().reset();
    const auto scenes = std::make_shared<engine::Texture>("Room", std::vector<std::uint8_t>{});
    engine::lightmapSettings().lightmaps = {{scenes}};
    auto* assets = f.world.findFirst<ArticlePrefabAssetLoader>();
    ASSERT_NE(assets, nullptr);
    assets->_articlePrefabAssetLoaderInfoItems[0]._goPrefabLocal =
        engine::TemplateAsset(std::shared_ptr<engine::ObjectTemplate>(
            engine::ObjectTemplate::fromText(f.world, kLitLamp, "Lamp")));

    int spawned = 0;
    for (int spawn = 0; spawn < 2; ++spawn) {
        f.manager->SpawnArticleAsync(
            EArticle::LampSvelmo, [&](ArticlePrefabManager&, const auto&) { ++spawned; }, nullptr,
            EArticleQueueAddRequestMode::AlwaysAdd);
    }
    ASSERT_TRUE(f.StepUntil([&] { return spawned == 2; })) << f.env.log.dump();
    const auto shades = f.world.findAll<engine::MeshRenderer>();
    ASSERT_EQ(shades.size(), 2u);
    for (const engine::MeshRenderer* shade : shades) {
        EXPECT_EQ(shade->lightmapIndex, 1) << "after the scene's own lightmap";
        EXPECT_EQ(shade->lightmapScaleOffset, glm::vec4(0.5f, 0.5f, 0, 0.5f));
        EXPECT_NE(shade->sceneObject().getComponent<Brenvik::Rendering::LightmapParams>(), nullptr)
            << "the records stay";
    }
    EXPECT_EQ(engine::lightmapSettings().lightmaps.size(), 2u);
    EXPECT_EQ(engine::lightmapSettings().lightmaps[0].lightmapColor, scenes);
    engine::lightmapSettings().reset();
}
