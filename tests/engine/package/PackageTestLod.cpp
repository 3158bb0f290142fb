// Model packages with levels of detail: a node whose mesh has levels gets a LODGroup over child
// renderers per level (the level meshes, the full mesh's materials) in every copy, switching as
// the object shrinks on screen, capped by the quality settings' maximum LOD level.

#include "PackageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/package/Package.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 1 m high square of two primitives (two material slots).
MeshData square(const std::string& name) {
    MeshData mesh{name, {}};
    for (int slot = 0; slot < 2; ++slot) {
        MeshPrimitive primitive;
        primitive.positions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        primitive.indices = {0, 1, 2, 0, 2, 3};
        primitive.material = slot;
        mesh.primitives.push_back(primitive);
    }
    return mesh;
}

// "Lamp": a shade (mesh 0, with levels 1 and 2 as meshes 1 and 2) under a root without a mesh,
// and a foot (mesh 3) without levels.
PackageContent lampContent() {
    PackageContent content;
    content.templates.push_back({"Lamp", JsonTree::parse(R"({"name": "Lamp", "children": [
        {"name": "Shade", "mesh": 0, "layer": 4}, {"name": "Foot", "mesh": 3}]})")});
    content.meshes = {square("Shade"), square("Shade.LOD1"), square("Shade.LOD2"), square("Foot")};
    content.levels = {{0, 1, 1, 0.01f, 0.4f}, {0, 2, 2, 0.03f, 0.15f}};
    MaterialData linen, brass;
    linen.name = "Linen";
    brass.name = "Brass";
    content.materials = {linen, brass};
    return content;
}

SceneObject* childNamed(const SceneObject& parent, std::string_view name) {
    for (const Transform* child : parent.transform().children()) {
        if (child->sceneObject().name() == name) {
            return &child->sceneObject();
        }
    }
    return nullptr;
}

class PackageLod : public testing::Test {
protected:
    void SetUp() override {
        registerRenderComponents(registry);
        qualitySettings().reset();
        PackageWriteResult written = writePackage(lampContent());
        ASSERT_TRUE(written.ok()) << written.error;
        PackageOpenResult opened = Package::open(written.bytes, "lamp.glb");
        ASSERT_TRUE(opened) << opened.error;
        package = std::move(opened.package);
        loaded = package->loadTemplate(world, "Lamp", registry);
        ASSERT_TRUE(loaded) << loaded.error;
        lamp = instantiate(*loaded.objectTemplate, nullptr, registry);
        ASSERT_NE(lamp, nullptr);
        shade = childNamed(*lamp, "Shade");
        ASSERT_NE(shade, nullptr);
    }
    void TearDown() override { qualitySettings().reset(); }

    ComponentRegistry registry;
    World world;
    CapturingLogSink log;
    std::unique_ptr<Package> package;
    TemplateLoadResult loaded;
    SceneObject* lamp = nullptr;
    SceneObject* shade = nullptr;
};

} // namespace

TEST_F(PackageLod, ACopysShadeHasALevelRendererPerLevelWithTheFullMeshsMaterials) {
    const auto* group = shade->getComponent<LodGroup>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->levels.size(), 3u);
    EXPECT_TRUE(group->levelsShareMaterials);
    const auto* full = shade->getComponent<MeshRenderer>();
    const SceneObject* one = childNamed(*shade, "Shade.LOD1");
    const SceneObject* two = childNamed(*shade, "Shade.LOD2");
    ASSERT_TRUE(full && one && two);
    EXPECT_EQ(one->layer(), 4) << "levels draw on the node's layer (outlines, cameras' masks)";
    const std::vector<const MeshRenderer*> expected = {full, one->getComponent<MeshRenderer>(),
                                                       two->getComponent<MeshRenderer>()};
    const std::vector<float> thresholds = {0.4f, 0.15f, 0.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(group->levels[i].renderers.size(), 1u);
        EXPECT_EQ(group->levels[i].renderers[0].get(), expected[i])
            << "level " << i << " points into the copy, not the template";
        EXPECT_FLOAT_EQ(group->levels[i].transitionHeight, thresholds[i]);
        EXPECT_EQ(expected[i]->mesh(), package->meshObjects()[i]);
        EXPECT_EQ(expected[i]->sharedMaterials(), full->sharedMaterials());
    }
    EXPECT_EQ(childNamed(*lamp, "Foot")->getComponent<LodGroup>(), nullptr)
        << "a mesh without levels gets no group";
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
}

TEST_F(PackageLod, LevelsSwitchByScreenHeightCappedByTheMaximumLevel) {
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    camera.fieldOfView = 60.0f;
    const MeshRenderer* renderers[] = {
        shade->getComponent<MeshRenderer>(),
        childNamed(*shade, "Shade.LOD1")->getComponent<MeshRenderer>(),
        childNamed(*shade, "Shade.LOD2")->getComponent<MeshRenderer>()};
    // A 1 m object fills 1 / (2 d tan 30°) of the view's height at d metres: 0.58 at 1 m, 0.29
    // at 3 m, 0.11 at 8 m (thresholds 0.4 and 0.15).
    struct Case {
        float distance;
        int maximumLOD;
        int level;
    };
    const Case cases[] = {{1, 0, 0}, {3, 0, 1}, {8, 0, 2}, {1, 1, 1},
                          {8, 1, 2}, {1, 2, 2}, {1, 5, 2}, {1, 0, 0}};
    for (const Case& c : cases) {
        qualitySettings().maximumLODLevel = c.maximumLOD;
        camera.transform().setPosition({0, 0, c.distance});
        updateLodGroups(world, camera);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(renderers[i]->enabled(), i == c.level)
                << "level " << i << " at " << c.distance << " m, maximum " << c.maximumLOD;
        }
    }
}

TEST_F(PackageLod, AMaterialAndLightmapPutOnTheFullMeshShowOnTheCoarserLevels) {
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    camera.transform().setPosition({0, 0, 8});
    auto* full = shade->getComponent<MeshRenderer>();
    auto* coarsest = childNamed(*shade, "Shade.LOD2")->getComponent<MeshRenderer>();
    auto walnut = std::make_shared<Material>("Walnut");
    full->setSharedMaterials({walnut, walnut});
    full->lightmapIndex = 3;
    full->lightmapScaleOffset = {0.5f, 0.5f, 0.5f, 0.0f};
    updateLodGroups(world, camera);
    ASSERT_TRUE(coarsest->enabled());
    EXPECT_EQ(coarsest->sharedMaterials(), full->sharedMaterials());
    EXPECT_EQ(coarsest->lightmapIndex, 3);
    EXPECT_EQ(coarsest->lightmapScaleOffset, glm::vec4(0.5f, 0.5f, 0.5f, 0.0f));
}
