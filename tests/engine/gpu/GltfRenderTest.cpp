// A glTF file's scene drawn by the real renderer: the textured quad shows its texture's colour
// where it is, the background elsewhere. Skipped where the machine has no headless GPU context.

#ifndef __EMSCRIPTEN__

#include "../package/GltfFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/GpuLimits.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/package/GltfModel.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(GltfRender, TheTexturedQuadShowsItsTextureWhereItIs) {
    std::string why;
    auto context = createHeadlessGpuContext(&why);
    auto renderer = context ? SceneRenderer::create(*context, &why) : nullptr;
    if (!renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << why;
    }
    EXPECT_GE(maxTextureSize(), 2048);
    renderSettings().reset();
    TempFolder folder;
    gltftest::Fixture fixture;
    GltfReadResult read = readGltfFile(fixture.writeGlb(folder));
    ASSERT_TRUE(read.model) << read.error;
    World world;
    instantiateGltf(world, *read.model);
    // The quad is 2 x 2 m at (2, 1, 0) facing +z; seen from 5 m it fills the middle third.
    SceneObject& eye = world.createObject("Camera");
    auto& camera = eye.addComponent<Camera>();
    camera.fieldOfView = 40.0f;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    eye.transform().setPosition({2.0f, 1.0f, 5.0f});
    eye.transform().lookAt({2.0f, 1.0f, 0.0f});
    auto target = RenderTexture::create(96, 96, 1, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(renderer->render(world, camera, *target));
    const Image image = target->readPixels();
    const std::uint8_t* middle = image.pixel(48, 48);
    EXPECT_GT(middle[1], 60) << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]);
    EXPECT_GT(middle[1], middle[0] + 40);
    EXPECT_GT(middle[1], middle[2] + 40);
    const std::uint8_t* corner = image.pixel(2, 2);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
}

} // namespace

#endif
