// Levels of detail: the choice by height on screen and the quality settings' maximum level, the
// renderers each choice shows, and the group as a scene file names it.

#include "engine/render/LodGroup.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LodGroup, ChoosesTheFirstLevelTheHeightReachesCappedByTheMaximumLevel) {
    struct Case {
        std::vector<float> thresholds;
        float height;
        int maximum;
        int expected;
    };
    const std::vector<float> three{0.5f, 0.2f, 0.05f};
    const Case cases[] = {
        {three, 0.8f, 0, 0},  {three, 0.5f, 0, 0},  {three, 0.49f, 0, 1}, {three, 0.2f, 0, 1},
        {three, 0.1f, 0, 2},  {three, 0.01f, 0, 2}, // below the last: the coarsest stays
        {three, 0.8f, 1, 1},  {three, 0.1f, 1, 2},  {three, 0.8f, 2, 2},  {three, 0.8f, 9, 2},
        {three, 0.8f, -3, 0}, {{}, 0.5f, 0, -1},    {{0.0f}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LodGroup::chooseLevel(c.thresholds, c.height, c.maximum), c.expected)
            << c.height << " with maximum " << c.maximum;
    }
}

namespace {

std::shared_ptr<Mesh> box() {
    MeshPrimitive primitive;
    primitive.positions = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    return std::make_shared<Mesh>(MeshData{"Box", {primitive}});
}

} // namespace

TEST(LodGroup, ShowsTheChosenLevelsRenderersAsTheCameraMovesAway) {
    qualitySettings().reset();
    World world;
    SceneObject& chair = world.createObject("Chair");
    auto& group = chair.addComponent<LodGroup>();
    std::vector<MeshRenderer*> renderers;
    for (const char* name : {"Full", "Half", "Quarter"}) {
        auto& renderer = world.createObject(name, chair.transform()).addComponent<MeshRenderer>();
        renderer.setMesh(box());
        renderers.push_back(&renderer);
    }
    group.levels = {{0.5f, {renderers[0]}}, {0.2f, {renderers[1]}}, {0.0f, {renderers[2]}}};
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    camera.fieldOfView = 60.0f;
    // A 1 m box fills height / (2 d tan 30°) of the view at distance d.
    struct Case {
        float distance;
        int level;
    };
    for (const Case& c : {Case{1.0f, 0}, Case{2.0f, 1}, Case{6.0f, 2}, Case{1.0f, 0}}) {
        camera.transform().setPosition({0, 0, c.distance});
        EXPECT_EQ(group.select(camera), c.level) << c.distance;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(renderers[static_cast<std::size_t>(i)]->enabled(), i == c.level)
                << "level " << i << " at " << c.distance << " m";
        }
    }
    qualitySettings().maximumLODLevel = 1;
    camera.transform().setPosition({0, 0, 1});
    updateLodGroups(world, camera);
    EXPECT_EQ(group.currentLevel(), 1) << "the full mesh is above the quality's maximum";
    EXPECT_TRUE(renderers[1]->enabled());
    EXPECT_FALSE(renderers[0]->enabled());
    qualitySettings().reset();
}

TEST(LodGroup, ReadsItsLevelsWithRendererReferencesFromATemplate) {
    ComponentRegistry registry;
    registerRenderComponents(registry);
    World world;
    const SceneReadResult read = readSceneText(world, world.activeScene(), R"({"objects": [{
        "name": "Lamp", "components": [{"type": "LODGroup", "fields": {"levels": [
            {"transitionHeight": 0.4, "renderers": [{"ref": "full"}]},
            {"transitionHeight": 0.0, "renderers": [{"ref": "coarse"}]}]}}],
        "children": [
            {"name": "LOD0", "components": [{"type": "MeshRenderer", "id": "full"}]},
            {"name": "LOD1", "components": [{"type": "MeshRenderer", "id": "coarse"}]}]}]})",
                                               "lamp.scene.json", registry);
    ASSERT_TRUE(read.ok());
    const LodGroup* group = world.findFirst<LodGroup>();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->levels.size(), 2u);
    EXPECT_FLOAT_EQ(group->levels[0].transitionHeight, 0.4f);
    ASSERT_EQ(group->levels[1].renderers.size(), 1u);
    ASSERT_TRUE(group->levels[1].renderers[0]);
    EXPECT_EQ(group->levels[1].renderers[0]->sceneObject().name(), "LOD1");
}

TEST(QualitySettings, LevelsSetSamplesScaleLimitsShadowsAndLod) {
    qualitySettings().reset();
    CapturingLogSink log;
    EXPECT_EQ(qualitySettings().level, "High");
    ASSERT_TRUE(applyQualityLevel("Low"));
    EXPECT_EQ(qualitySettings().antiAliasing, 0);
    EXPECT_FALSE(qualitySettings().shadows);
    EXPECT_EQ(qualitySettings().maximumLODLevel, 1);
    EXPECT_EQ(clampRenderScale(0.2f), 0.5f);
    EXPECT_EQ(clampRenderScale(2.0f), 1.0f);
    EXPECT_FALSE(applyQualityLevel("low")) << "names compare case-sensitively";
    EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown quality level \"low\" (known: Low"));
    EXPECT_EQ(qualitySettings().level, "Low") << "an unknown name changes nothing";
    ASSERT_TRUE(applyQualityLevel("Ultra"));
    EXPECT_EQ(clampRenderScale(0.5f), 1.0f);
    struct Case {
        int antiAliasing;
        int samples;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{8, 8},
                          Case{16, 8}, Case{-1, 1}}) {
        EXPECT_EQ(msaaSamples(c.antiAliasing), c.samples) << c.antiAliasing;
    }
    qualitySettings().reset();
}
