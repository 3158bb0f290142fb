// Dynamic resolution on the GPU: the frame drawn smaller and scaled up into the full target.
// Skipped where the machine has no headless GPU context.

#include "engine/gpu/ResolutionScaler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ResolutionScaler, DrawsSmallerAndScalesUpIntoTheWholeTarget) {
    std::string why;
    // Declared before the renderer, the target and the scaler, so it is destroyed after them.
    auto context = createHeadlessGpuContext(&why);
    // Null if either step failed, so the one check below covers both and why holds the reason.
    auto renderer = context ? SceneRenderer::create(*context, &why) : nullptr;
    if (!renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << why;
    }
    renderSettings().reset();
    World world;
    SceneObject& eye = world.createObject("Camera");
    auto& camera = eye.addComponent<Camera>();
    eye.transform().setPosition({0, 0, 3});
    eye.transform().lookAt({0, 0, 0});
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = {0, 0, 1, 1};
    // A bright square in the middle of the view.
    MeshPrimitive primitive;
    primitive.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    auto& square = world.createObject("Square").addComponent<MeshRenderer>();
    square.setMesh(std::make_shared<Mesh>(MeshData{"Square", {primitive}}));
    auto material = std::make_shared<Material>("Glow");
    // Black with red emission: the square's brightness comes from the material and does not depend
    // on a light.
    material->setMainColor({0, 0, 0, 1});
    material->setColor("_EmissionColor", {1, 0, 0, 1});
    square.setSharedMaterials({material});

    auto target = RenderTexture::create(160, 120, 1, &why);
    ASSERT_TRUE(target) << why;
    ResolutionScaler scaler;
    EXPECT_EQ(scaler.begin(*target, 1.0f), target.get()) << "full scale draws directly";
    struct Case {
        float scale;
        int height;
    };
    // 120 rows give 60 at 0.5 and 90 at 0.75. Going back to 0.5 checks that the scaler can change
    // its size both up and down between frames.
    for (const Case& c : {Case{0.5f, 60}, Case{0.75f, 90}, Case{0.5f, 60}}) {
        // The order matters: begin() names the texture to draw into, the scene is rendered there,
        // and finish() scales it into the target, which keeps its full size.
        RenderTexture* draw = scaler.begin(*target, c.scale, &why);
        ASSERT_TRUE(draw) << why;
        EXPECT_NE(draw, target.get());
        EXPECT_EQ(draw->height(), c.height);
        EXPECT_NEAR(scaler.scale(), c.scale, 1e-6);
        ASSERT_TRUE(renderer->render(world, camera, *draw));
        ASSERT_TRUE(scaler.finish(*target));
        const Image image = target->readPixels();
        ASSERT_EQ(image.width, 160);
        const std::uint8_t* middle = image.pixel(80, 60);
        const std::uint8_t* corner = image.pixel(3, 3);
        EXPECT_GT(middle[0], 200) << c.scale;
        EXPECT_LT(middle[2], 60) << c.scale;
        EXPECT_GT(corner[2], 200) << c.scale;
        EXPECT_LT(corner[0], 60) << c.scale;
        // The square's edge lands where the full-size frame has it, within the scaling's blur.
        const float half = 60.0f / std::tan(glm::radians(30.0f)) / 3.0f;
        // half is about 34.6 pixels and the edge lies at 45.4, so the columns are 47 and 42. Their
        // limits of 150 and 100 are looser than the ones above because at 0.5 one drawn pixel
        // covers two of the target's and the edge is blurred.
        const int inside = static_cast<int>(80.0f - half) + 2;
        const int outside = static_cast<int>(80.0f - half) - 3;
        EXPECT_GT(image.pixel(inside, 60)[0], 150) << c.scale;
        EXPECT_LT(image.pixel(outside, 60)[0], 100) << c.scale;
    }
}
