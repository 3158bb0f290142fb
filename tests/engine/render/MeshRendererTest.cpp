// Mesh renderers share their materials: a slot write replaces what one renderer holds, a
// property write shows through every renderer holding the material.

#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

std::shared_ptr<Mesh> unitCube() {
    MeshPrimitive corners;
    corners.positions = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    MeshPrimitive second;
    second.positions = {0.0f, 0.25f, 0.0f};
    return std::make_shared<Mesh>(MeshData{"Cube", {corners, second}});
}

TEST(MeshRenderer, SlotWriteReplacesOnlyThisRendererPropertyWriteShowsInBoth) {
    World world;
    auto oak = std::make_shared<Material>("Oak");
    auto steel = std::make_shared<Material>("Steel");
    auto brass = std::make_shared<Material>("Brass");
    auto& a = world.createObject("A").addComponent<MeshRenderer>();
    auto& b = world.createObject("B").addComponent<MeshRenderer>();
    a.setSharedMaterials({oak, steel});
    b.setSharedMaterials(a.sharedMaterials());

    std::vector<std::shared_ptr<Material>> slots = a.sharedMaterials();
    slots[1] = brass;
    a.setSharedMaterials(std::move(slots));
    EXPECT_EQ(a.sharedMaterials()[1], brass);
    EXPECT_EQ(b.sharedMaterials()[1], steel) << "b keeps its own list";
    EXPECT_EQ(steel->name(), "Steel") << "the replaced material is not touched";

    oak->setMainColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(a.sharedMaterial()->mainColor(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(b.sharedMaterial()->mainColor(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    std::shared_ptr<Mesh> cube = unitCube();
    EXPECT_EQ(cube->bounds().min, glm::vec3(-0.5f));
    EXPECT_EQ(cube->bounds().max, glm::vec3(0.5f)) << "every primitive counts";

    World world;
    SceneObject& parent = world.createObject("Parent");
    parent.transform().setLocalPosition({10.0f, 0.0f, 0.0f});
    SceneObject& child = world.createObject("Child", parent.transform());
    child.transform().setLocalScale({2.0f, 1.0f, 1.0f});
    child.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto& renderer = child.addComponent<MeshRenderer>();
    EXPECT_TRUE(renderer.worldBounds().empty) << "no mesh, no bounds";

    renderer.setMesh(cube);
    Bounds bounds = renderer.worldBounds();
    ASSERT_FALSE(bounds.empty);
    // Scaled 2 along x, then turned a quarter about y: the long side lies along z.
    EXPECT_NEAR(bounds.min.x, 9.5f, 1e-5f);
    EXPECT_NEAR(bounds.max.x, 10.5f, 1e-5f);
    EXPECT_NEAR(bounds.min.z, -1.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.z, 1.0f, 1e-5f);
}

} // namespace
