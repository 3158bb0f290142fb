// The renderer's pixels on small scenes made in code: lit surfaces, what material properties do,
// alpha modes, cameras' clear flags and viewports. Skipped where the machine has no headless GPU
// context.

#ifndef __EMSCRIPTEN__

#include "engine/gpu/SceneRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

// One context and renderer for the suite: making them is the slow part.
struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = SceneRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

#define REQUIRE_GPU()                                                                              \
    if (!gpu().renderer) {                                                                         \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// A square of 2 x 2 m in the xy plane facing +z, with normals and coordinates.
std::shared_ptr<Mesh> square() {
    MeshPrimitive primitive;
    primitive.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<Mesh>(MeshData{"Square", {primitive}});
}

std::shared_ptr<Material> matte(glm::vec4 colour) {
    auto material = std::make_shared<Material>("Matte");
    material->setMainColor(colour);
    material->setFloat("_Metallic", 0.0f);
    material->setFloat("_Roughness", 0.8f);
    return material;
}

struct Scene {
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh = square();

    Scene() {
        renderSettings().reset();
        SceneObject& eye = world.createObject("Camera");
        camera = &eye.addComponent<Camera>();
        eye.transform().setPosition({0, 0, 3});
        eye.transform().lookAt({0, 0, 0});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        camera->fieldOfView = 60.0f;
    }

    MeshRenderer& add(std::shared_ptr<Material> material, glm::vec3 position = {0, 0, 0}) {
        auto& renderer = world.createObject("Square").addComponent<MeshRenderer>();
        renderer.transform().setPosition(position);
        renderer.setMesh(mesh);
        renderer.setSharedMaterials({std::move(material)});
        return renderer;
    }

    Image render(int width = 64, int height = 48, int samples = 1) {
        std::string why;
        auto target = RenderTexture::create(width, height, samples, &why);
        EXPECT_TRUE(target) << why;
        if (!target) {
            return {};
        }
        EXPECT_TRUE(gpu().renderer->render(world, *camera, *target));
        return target->readPixels();
    }
};

std::array<int, 4> at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(SceneRenderer, MatteSurfaceIsLitInItsOwnColourOverTheBackground) {
    REQUIRE_GPU();
    Scene scene;
    scene.add(matte({0.6f, 0.3f, 0.1f, 1.0f}));
    const Image image = scene.render();
    ASSERT_EQ(image.width, 64);
    const auto centre = at(image, 32, 24);
    EXPECT_GT(centre[0], centre[1]) << "orange stays orange";
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_GT(centre[0], 80) << "lit, not black";
    EXPECT_LT(centre[0], 250) << "not blown out";
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(at(image, 0, 0), (std::array<int, 4>{0, 0, 255, 255})) << "background exactly";
}

} // namespace

#endif
