// The placed article in the AR view's pixels from the real renderer: drawn on the floor point it
// was put on, over the camera image of the room, with its shadow on the found floor; the camera
// image's brightness lighting the scene. Skipped where the machine has no headless GPU context.

#include "PlacementRig.h"
#include "ar/Light/ArLightEstimator.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/platform/Files.h"
#include "engine/render/Floor.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <algorithm>
#include <cstdlib>

using namespace PlacementTest;

namespace {

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = engine::SceneRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

// A pixel by screen position (origin bottom left; the image's rows run from the top).
const std::uint8_t* At(const engine::Image& image, int x, int y) {
    return image.pixel(x, image.height - 1 - y);
}

float Luma(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = At(image, x, y);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

} // namespace

TEST(PlacementPixels, ThePlacedArticleStandsOnItsFloorPointWithItsShadowOverTheRoom) {
    if (!gpu().renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    engine::renderSettings().reset();
    engine::shaderGlobals().reset();
    Rig rig("living-room");
    rig.camera->clearFlags = engine::CameraClearFlags::SolidColor;
    rig.camera->backgroundColor = {1, 0, 1, 1}; // never seen behind a running feed
    // The key light from the upper left and behind the camera, casting shadows.
    engine::SceneObject& sun = rig.world.createObject("KeyLight");
    auto& key = sun.addComponent<engine::Light>();
    key.type = engine::LightType::Directional;
    key.intensity = 2.5f;
    key.shadows = true;
    sun.transform().setPosition({-2, 3, 1});
    sun.transform().lookAt({0, 0, 0});

    ArticleInstance& chair = rig.Article("chair");
    rig.placer->AddFurniture(nullptr, chair.sceneObject());
    rig.Seconds(1.6); // the floor is found at 1.2 s
    const glm::vec2 tap{260, 200};
    rig.Tap(tap);
    ASSERT_EQ(chair.PlacementMode, PlacementMode::Positioned);

    std::string why;
    auto target = engine::RenderTexture::create(kWidth, kHeight, 1, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(engine::renderArView(*gpu().renderer, *rig.ar, rig.world, *rig.camera, *target));
    const engine::Image withArticle = target->readPixels();
    if (const char* dump = std::getenv("ZELVAR_DUMP_AR_PNG")) {
        EXPECT_TRUE(engine::files::writeBytes(dump, engine::encodePng(withArticle)));
    }

    // The article is drawn where it was put down: its middle is red, in the tapped place.
    const glm::vec3 middle =
        rig.camera->worldToScreenPoint(chair.transform().position() + glm::vec3(0, 0.2f, 0));
    const std::uint8_t* p = At(withArticle, static_cast<int>(middle.x), static_cast<int>(middle.y));
    EXPECT_GT(p[0], 2 * p[1]) << "not the red article at " << middle.x << "," << middle.y;
    const glm::vec3 foot = rig.camera->worldToScreenPoint(chair.transform().position());
    EXPECT_NEAR(foot.x, tap.x, 2.0f);
    EXPECT_NEAR(foot.y, tap.y, 2.0f);
    // The camera image of the room is around it (no clear colour anywhere).
    const std::uint8_t* corner = At(withArticle, 5, 5);
    EXPECT_FALSE(corner[0] > 200 && corner[1] < 50 && corner[2] > 200);

    // Its shadow: the floor beside the article, away from the light, is darker with the
    // shadow floor than the bare camera image.
    rig.placer->ShadowFloor()->sceneObject().setActive(false);
    ASSERT_TRUE(engine::renderArView(*gpu().renderer, *rig.ar, rig.world, *rig.camera, *target));
    const engine::Image bare = target->readPixels();
    const glm::vec3 shade =
        rig.camera->worldToScreenPoint(chair.transform().position() + glm::vec3(0.3f, 0, -0.15f));
    float darker = 0.0f;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = static_cast<int>(shade.x) + dx, y = static_cast<int>(shade.y) + dy;
            darker += Luma(bare, x, y) - Luma(withArticle, x, y);
        }
    }
    EXPECT_GT(darker / 49.0f, 8.0f) << "no shadow beside the article";
}

TEST(PlacementPixels, TheCameraImagesBrightnessLightsTheScene) {
    if (!gpu().renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    engine::renderSettings().reset();
    engine::shaderGlobals().reset();
    Rig rig("living-room");
    engine::SceneObject& fill = rig.world.createObject("FillLight");
    auto& light = fill.addComponent<engine::Light>();
    auto& estimator = rig.world.createObject("Estimator").addComponent<ArLightEstimator>();
    estimator.ambientLight = &light;
    std::string why;
    auto target = engine::RenderTexture::create(160, 120, 1, &why);
    ASSERT_TRUE(target) << why;
    rig.camera->setTargetSize(160, 120);
    for (int i = 0; i < 20; ++i) {
        rig.Step();
        ASSERT_TRUE(
            engine::renderArView(*gpu().renderer, *rig.ar, rig.world, *rig.camera, *target));
    }
    ASSERT_TRUE(estimator.mFormatRegistered);
    // The room's picture is neither black nor blinding; the scene's light follows it.
    EXPECT_GT(estimator.totalLuminance, 0.2);
    const float t = static_cast<float>(std::min(estimator.totalLuminance, 1.0));
    EXPECT_FLOAT_EQ(engine::renderSettings().ambientIntensity, 0.3f + 0.7f * t);
    EXPECT_FLOAT_EQ(engine::renderSettings().reflectionIntensity, 0.3f + 0.5f * t);
    EXPECT_FLOAT_EQ(light.intensity, 0.5f * t);

    // Paused, the format is dropped; resumed, it is asked for again.
    rig.ar->notifyApplicationPause(true);
    EXPECT_FALSE(estimator.mFormatRegistered);
    rig.ar->notifyApplicationPause(false);
    EXPECT_TRUE(estimator.mFormatRegistered);
}
