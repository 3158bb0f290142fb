// Colliders: rays and closest points against boxes, planes and meshes under their objects'
// world transforms, and the world queries with layer masks and their fixed hit order.
#include "engine/physics/Collider.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/scene/ComponentRegistry.h"

#include <functional>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace engine;

namespace {

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(kTolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// A closed cube of side 1 around the origin, twelve triangles.
std::shared_ptr<Mesh> cubeMesh() {
    MeshPrimitive primitive;
    for (int i = 0; i < 8; ++i) {
        primitive.positions.push_back(i & 1 ? 0.5f : -0.5f);
        primitive.positions.push_back(i & 2 ? 0.5f : -0.5f);
        primitive.positions.push_back(i & 4 ? 0.5f : -0.5f);
    }
    primitive.indices = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                         2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    MeshData data;
    data.name = "Cube";
    data.primitives.push_back(primitive);
    return std::make_shared<Mesh>(std::move(data));
}

struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

enum class Shape { Box, Plane, PlaneUnbounded, Mesh };

Collider& addShape(World& world, Shape shape, const Pose& pose) {
    SceneObject& object = world.createObject("shape");
    object.transform().setLocalPosition(pose.position);
    object.transform().setLocalRotation(eulerDegreesToQuat(pose.euler));
    object.transform().setLocalScale(pose.scale);
    switch (shape) {
    case Shape::Box:
        return object.addComponent<BoxCollider>();
    case Shape::Plane:
        return object.addComponent<PlaneCollider>();
    case Shape::PlaneUnbounded: {
        auto& plane = object.addComponent<PlaneCollider>();
        plane.unbounded = true;
        return plane;
    }
    case Shape::Mesh: {
        auto& mesh = object.addComponent<MeshCollider>();
        mesh.mesh = cubeMesh();
        return mesh;
    }
    }
    return object.addComponent<BoxCollider>();
}

struct RayCase {
    const char* name;
    Shape shape;
    Pose pose;
    Ray ray;
    float maxDistance;
    std::optional<float> distance; // none: no hit
    glm::vec3 normal{0.0f};
};

class RayHits : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayHits, HitDistanceAndNormal) {
    const RayCase& c = GetParam();
    World world;
    Collider& collider = addShape(world, c.shape, c.pose);
    const std::optional<RaycastHit> hit = collider.raycast(c.ray, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) {
        return;
    }
    EXPECT_NEAR(hit->distance, *c.distance, kTolerance);
    EXPECT_TRUE(near(hit->normal, c.normal));
    EXPECT_TRUE(near(hit->point, c.ray.origin + glm::normalize(c.ray.direction) * *c.distance));
    EXPECT_EQ(hit->collider, &collider);
}

const float inf = Collider::kNoLimit;

INSTANTIATE_TEST_SUITE_P(
    Physics, RayHits,
    ::testing::Values(
        RayCase{"BoxFront", Shape::Box, {}, {{0, 0, -5}, {0, 0, 1}}, inf, 4.5f, {0, 0, -1}},
        RayCase{"BoxUnnormalisedDirection",
                Shape::Box,
                {},
                {{0, 0, -5}, {0, 0, 3}},
                inf,
                4.5f,
                {0, 0, -1}},
        RayCase{"BoxScaledAndTurned",
                Shape::Box,
                {{0, 0, 0}, {0, 90, 0}, {4, 1, 1}},
                {{0, 0, -5}, {0, 0, 1}},
                inf,
                3.0f,
                {0, 0, -1}},
        RayCase{
            "BoxMovedMissed", Shape::Box, {{3, 0, 0}}, {{0, 0, -5}, {0, 0, 1}}, inf, std::nullopt},
        RayCase{"BoxFromInsideIsNoHit", Shape::Box, {}, {{0, 0, 0}, {0, 0, 1}}, inf, std::nullopt},
        RayCase{
            "BoxBeyondMaxDistance", Shape::Box, {}, {{0, 0, -5}, {0, 0, 1}}, 4.0f, std::nullopt},
        RayCase{"BoxSideTilted",
                Shape::Box,
                {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
                {{5, 0.5f, 0}, {-1, 0, 0}},
                inf,
                4.0f,
                {1, 0, 0}},
        RayCase{"PlaneFromAbove", Shape::Plane, {}, {{1, 5, 1}, {0, -1, 0}}, inf, 5.0f, {0, 1, 0}},
        RayCase{"PlaneFromBelowFacesTheRay",
                Shape::Plane,
                {},
                {{1, -2, 1}, {0, 1, 0}},
                inf,
                2.0f,
                {0, -1, 0}},
        RayCase{
            "PlaneOutsideItsSize", Shape::Plane, {}, {{6, 5, 0}, {0, -1, 0}}, inf, std::nullopt},
        RayCase{"PlaneUnboundedFloor",
                Shape::PlaneUnbounded,
                {{0, -1, 0}},
                {{60, 4, 0}, {0, -1, 0}},
                inf,
                5.0f,
                {0, 1, 0}},
        RayCase{"PlaneParallelRay",
                Shape::PlaneUnbounded,
                {},
                {{0, 0, 0}, {1, 0, 0}},
                inf,
                std::nullopt},
        RayCase{"PlaneTurnedIntoAWall",
                Shape::Plane,
                {{0, 0, 3}, {-90, 0, 0}},
                {{0, 0, 0}, {0, 0, 1}},
                inf,
                3.0f,
                {0, 0, -1}},
        RayCase{"MeshCubeScaled",
                Shape::Mesh,
                {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
                {{0, 0.2f, -5}, {0, 0, 1}},
                inf,
                4.0f,
                {0, 0, -1}},
        RayCase{"MeshCubeTurnedMissed",
                Shape::Mesh,
                {{0, 0, 0}, {0, 45, 0}},
                {{0.8f, 0, -5}, {0, 0, 1}},
                inf,
                std::nullopt},
        RayCase{"ZeroScaleHasNoHits",
                Shape::Box,
                {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}},
                {{0, 0, -5}, {0, 0, 1}},
                inf,
                std::nullopt},
        RayCase{
            "ZeroDirectionHasNoHits", Shape::Box, {}, {{0, 0, -5}, {0, 0, 0}}, inf, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosestCase {
    const char* name;
    Shape shape;
    Pose pose;
    glm::vec3 position;
    glm::vec3 expected;
};

class ClosestPoints : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPoints, NearestPointOfTheShape) {
    const ClosestCase& c = GetParam();
    World world;
    Collider& collider = addShape(world, c.shape, c.pose);
    collider.setEnabled(false); // single-collider queries answer regardless
    EXPECT_TRUE(near(collider.closestPoint(c.position), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ClosestPoints,
    ::testing::Values(
        ClosestCase{"BoxInsideIsItself", Shape::Box, {}, {0.1f, 0.2f, -0.3f}, {0.1f, 0.2f, -0.3f}},
        ClosestCase{"BoxCorner", Shape::Box, {}, {3, 3, 3}, {0.5f, 0.5f, 0.5f}},
        ClosestCase{"BoxScaledAndMoved",
                    Shape::Box,
                    {{10, 0, 0}, {0, 0, 0}, {4, 2, 2}},
                    {20, 0.5f, 0},
                    {12, 0.5f, 0}},
        ClosestCase{
            "BoxTurned", Shape::Box, {{0, 0, 0}, {0, 90, 0}, {4, 1, 1}}, {0, 0, 9}, {0, 0, 2}},
        ClosestCase{"PlaneProjects", Shape::Plane, {}, {1, 7, -2}, {1, 0, -2}},
        ClosestCase{"PlaneClampsToItsEdge", Shape::Plane, {}, {8, 1, 0}, {5, 0, 0}},
        ClosestCase{"MeshInsideIsItself",
                    Shape::Mesh,
                    {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
                    {0.5f, -0.4f, 0.2f},
                    {0.5f, -0.4f, 0.2f}},
        ClosestCase{"MeshOutsideOnTheSurface",
                    Shape::Mesh,
                    {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
                    {4, 0.5f, 0},
                    {1, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, AllHitsNearestFirstWithinMaskAndDistance) {
    World world;
    Collider& far = addShape(world, Shape::Box, {{0, 0, 10}});
    Collider& nearBox = addShape(world, Shape::Box, {{0, 0, 2}});
    Collider& floor = addShape(world, Shape::PlaneUnbounded, {{0, 0, 0}, {-90, 0, 0}}); // z = 0
    Collider& tie = addShape(world, Shape::Box, {{0, 0, 2}});
    Collider& other = addShape(world, Shape::Box, {{0, 0, 5}});
    other.sceneObject().setLayer(8);

    const Ray ray{{0, 0, -3}, {0, 0, 1}};
    std::vector<Collider*> order;
    for (const RaycastHit& hit : Physics::raycastAll(world, ray, 200.0f)) {
        order.push_back(hit.collider);
    }
    // Equal distances keep the scene order (nearBox before tie).
    EXPECT_EQ(order, (std::vector<Collider*>{&floor, &nearBox, &tie, &other, &far}));

    EXPECT_EQ(Physics::raycastAll(world, ray, 200.0f, 1u << 8).size(), 1u);
    EXPECT_EQ(Physics::raycastAll(world, ray, 5.0f).size(), 3u); // floor 3, nearBox and tie 4.5

    floor.setEnabled(false);
    nearBox.sceneObject().setActive(false);
    const std::optional<RaycastHit> nearest = Physics::raycast(world, ray, 100.0f, ~(1u << 8));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider, &tie);
    EXPECT_FALSE(Physics::raycast(world, ray, 100.0f, 0u));
}

TEST(Physics, CollidersFollowTheirParents) {
    World world;
    SceneObject& parent = world.createObject("parent");
    parent.transform().setLocalPosition({0, 0, 5});
    parent.transform().setLocalScale({1, 1, 4});
    SceneObject& child = world.createObject("child", parent.transform());
    auto& box = child.addComponent<BoxCollider>();
    const std::optional<RaycastHit> hit = box.raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, kTolerance); // 5 − 4 × 0.5
    parent.transform().setLocalPosition({0, 0, 9});
    EXPECT_NEAR(box.raycast({{0, 0, 0}, {0, 0, 1}})->distance, 7.0f, kTolerance);
}

TEST(Physics, RegisteredFields) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    const ComponentType* plane = registry.find("PlaneCollider");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->fieldNames(), (std::vector<std::string_view>{"center", "size", "unbounded"}));
    ASSERT_NE(registry.find("BoxCollider"), nullptr);
    ASSERT_NE(registry.find("MeshCollider"), nullptr);
}

} // namespace
