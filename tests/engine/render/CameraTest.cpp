// Camera maths without a GPU: where world points land on the target, and back again.

#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

struct ProjectionCase {
    std::string name;
    bool orthographic;
    glm::vec4 rect;
    glm::vec3 world;
    glm::vec3 screen; // pixels from the bottom left of a 200 x 100 target; z metres ahead
};

// A camera 5 m up the world's +z looking back at the origin: world +x is screen right.
Camera& cameraLookingAtOrigin(World& world) {
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    camera.transform().setPosition({0.0f, 0.0f, 5.0f});
    camera.transform().lookAt({0.0f, 0.0f, 0.0f});
    camera.fieldOfView = 90.0f;
    camera.orthographicSize = 2.0f;
    camera.setTargetSize(200, 100);
    return camera;
}

TEST(Camera, ProjectsWorldPointsOntoTheTargetAndBack) {
    const std::vector<ProjectionCase> cases = {
        {"centre", false, {0, 0, 1, 1}, {0, 0, 0}, {100, 50, 5}},
        {"right edge at 1 m", false, {0, 0, 1, 1}, {2, 0, 4}, {200, 50, 1}},
        {"half right, top", false, {0, 0, 1, 1}, {1, 1, 4}, {150, 100, 1}},
        {"right half viewport", false, {0.5f, 0, 0.5f, 1}, {0, 0, 0}, {150, 50, 5}},
        {"top half viewport", false, {0, 0.5f, 1, 0.5f}, {0, 0, 0}, {100, 75, 5}},
        {"orthographic", true, {0, 0, 1, 1}, {2, 1, 0}, {150, 75, 5}},
        {"orthographic far", true, {0, 0, 1, 1}, {-4, -2, -20}, {0, 0, 25}},
    };
    for (const ProjectionCase& c : cases) {
        World world;
        Camera& camera = cameraLookingAtOrigin(world);
        camera.orthographic = c.orthographic;
        camera.rect = c.rect;
        expectNear(camera.worldToScreenPoint(c.world), c.screen, c.name);
        expectNear(camera.screenToWorldPoint(c.screen), c.world, c.name + " (back)");
    }
}

// A lens shift moves the picture, not the camera: the point looked at lands a quarter of the width
// right of the centre for a shift of 0.5, and the ray through that pixel passes through it.
TEST(Camera, ALensShiftMovesThePictureAndTheRaysFollow) {
    World world;
    Camera& camera = cameraLookingAtOrigin(world);
    camera.lensShift = {0.5f, -0.2f};
    expectNear(camera.worldToScreenPoint({0, 0, 0}), {150, 40, 5}, "the centre, shifted");
    expectNear(camera.screenToWorldPoint({150, 40, 5}), {0, 0, 0}, "and back");
    const Ray ray = camera.screenPointToRay({150, 40});
    const glm::vec3 atOrigin = ray.origin + ray.direction * (ray.origin.z / -ray.direction.z);
    expectNear(atOrigin, {0, 0, 0}, "the ray through the shifted centre");
}

TEST(Camera, PixelRectAndAspectFollowTheViewportFractionsFromTheBottomLeft) {
    World world;
    Camera& camera = cameraLookingAtOrigin(world);
    camera.rect = {0.25f, 0.5f, 0.5f, 0.5f};
    const PixelRect pixels = camera.pixelRect();
    EXPECT_EQ(pixels.x, 50);
    EXPECT_EQ(pixels.y, 50);
    EXPECT_EQ(pixels.width, 100);
    EXPECT_EQ(pixels.height, 50);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    // Fractions beyond the target are clamped; an empty rectangle has aspect 1.
    camera.rect = {0.75f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(camera.pixelRect().width, 50);
    camera.rect = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(camera.pixelWidth(), 0);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
}

TEST(Camera, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    World world;
    Camera& camera = cameraLookingAtOrigin(world);
    camera.nearClipPlane = 0.5f;

    Ray centre = camera.screenPointToRay({100, 50});
    expectNear(centre.origin, {0, 0, 4.5f}, "perspective centre origin");
    expectNear(centre.direction, {0, 0, -1}, "perspective centre direction");
    // Through the right edge (fov 90 at aspect 2: 2 m to the side per metre ahead).
    Ray edge = camera.screenPointToRay({200, 50});
    EXPECT_NEAR(glm::length(edge.direction), 1.0f, 1e-5f);
    const glm::vec3 onRay = edge.at(0.5f / -edge.direction.z); // 1 m ahead of the camera
    expectNear(onRay, {2, 0, 4}, "perspective edge passes the edge point");

    camera.orthographic = true;
    Ray side = camera.screenPointToRay({150, 75});
    expectNear(side.origin, {2, 1, 4.5f}, "orthographic origin");
    expectNear(side.direction, {0, 0, -1}, "orthographic direction");
}

TEST(Camera, CullingMaskSelectsLayers) {
    World world;
    Camera& camera = cameraLookingAtOrigin(world);
    camera.cullingMask = (1u << 0) | (1u << 5);
    EXPECT_TRUE(camera.showsLayer(0));
    EXPECT_TRUE(camera.showsLayer(5));
    EXPECT_FALSE(camera.showsLayer(4));
    EXPECT_FALSE(camera.showsLayer(32));
    EXPECT_FALSE(camera.showsLayer(-1));
}

TEST(Camera, ReadsItsSceneFileFields) {
    ComponentRegistry registry;
    registerRenderComponents(registry);
    World world;
    const SceneReadResult read = readSceneText(world, world.activeScene(), R"({"objects": [{
        "name": "Camera", "components": [{"type": "Camera", "fields": {
            "fieldOfView": 35, "nearClipPlane": 0.05, "farClipPlane": 40,
            "clearFlags": "SolidColor", "backgroundColor": "#ffffff", "cullingMask": 5,
            "rect": [0, 0.5, 1, 0.5], "orthographic": true, "orthographicSize": 2, "depth": 1}}]}]})",
                                               "camera.scene.json", registry);
    ASSERT_TRUE(read.ok());
    const Camera* camera = world.findFirst<Camera>();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.05f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 40.0f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor, glm::vec4(1.0f));
    EXPECT_EQ(camera->cullingMask, 5u);
    EXPECT_EQ(camera->rect, glm::vec4(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.0f);
    EXPECT_FLOAT_EQ(camera->depth, 1.0f);
}

} // namespace
