// The room's light estimate in the simulated living room: no estimate at first, then the key
// light's intensity and colour temperature following each new estimate; the camera-image
// brightness measure.

#include "ar/Light/ArLightEstimator.h"
#include "ar/Light/LightEstimationManager.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "rendering/ShaderKeywords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::AR;
using Brenvik::Rendering::ShaderKeywords;

TEST(LightEstimation, TheKeyLightFollowsTheRoomsEstimate) {
    engine::CapturingLogSink log;
    engine::renderSettings().reset();
    engine::shaderGlobals().reset();
    engine::World world;
    engine::SceneObject& eye = world.createObject("ARCamera");
    eye.addComponent<engine::Camera>();
    auto& ar = eye.addComponent<engine::SimulatedArEngine>();
    // The living room: no estimate until 0.5 s, then 950 lm at 5600 K, from 3 s 1100 lm at 5900 K.
    engine::ArScenarioResult loaded =
        engine::loadArScenario(std::string(ZELVAR_TEST_DATA_DIR) + "/ar/living-room.json");
    ASSERT_TRUE(loaded.scenario) << loaded.error;
    ar.setScenario(*loaded.scenario);
    ar.initialized.addListener([&] { ar.setCameraEnabled(true); });

    engine::SceneObject& sun = world.createObject("KeyLight");
    auto& key = sun.addComponent<engine::Light>();
    key.type = engine::LightType::Directional;
    key.intensity = 2.0f;
    engine::SceneObject& settings = world.createObject("Settings");
    auto& keywords = settings.addComponent<ShaderKeywords>();
    keywords.useLightEstimation = true;
    keywords.mainLight = &key;
    auto& manager = settings.addComponent<LightEstimationManager>();
    manager.shaderSettings = &keywords;
    EXPECT_EQ(LightEstimationManager::Instance(), &manager);
    ar.initialize();

    auto tint = [] {
        return engine::shaderGlobals().getVector("_COLORTEMPMODIFIER", glm::vec4(1));
    };
    auto playTo = [&](double t) {
        while (ar.scenarioTime() < t) {
            world.step(1.0f / 30.0f);
        }
    };
    playTo(0.3);
    EXPECT_TRUE(manager.isLightEstimationCalculationActive);
    EXPECT_FALSE(manager.intensity);
    EXPECT_FALSE(manager.colorTemperature);
    EXPECT_FLOAT_EQ(key.intensity, 2.0f);

    playTo(1.0);
    ASSERT_TRUE(manager.intensity && manager.colorTemperature);
    EXPECT_FLOAT_EQ(*manager.intensity, 0.95f);
    EXPECT_FLOAT_EQ(*manager.colorTemperature, 5600.0f);
    const float dimmer = key.intensity;
    const glm::vec4 warm = tint();
    EXPECT_LT(dimmer, 2.0f); // a room of 950 lm is darker than the studio
    EXPECT_EQ(warm, ShaderKeywords::ColorTemperatureToRGB(5600.0f));
    EXPECT_LT(warm.z, warm.x); // 5600 K is warmer than white

    // Brighter and cooler: the key light follows (from its own intensity, not compounding).
    playTo(3.2);
    EXPECT_FLOAT_EQ(*manager.intensity, 1.1f);
    EXPECT_GT(key.intensity, dimmer);
    EXPECT_GT(tint().z, warm.z);
    EXPECT_LT(key.intensity, 2.0f);

    // Switched off, it holds the last estimate.
    manager.SetLightEstimationCalculation(false);
    const float held = key.intensity;
    world.step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(key.intensity, held);

    // Each availability change is logged once, not every frame.
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Is now intensity available? True"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Is now color temperature available? True"), 1);
}

TEST(LightEstimation, WithoutAnEstimateTheManagerStaysIdle) {
    engine::CapturingLogSink log;
    engine::World world;
    engine::SceneObject& eye = world.createObject("ARCamera");
    eye.addComponent<engine::Camera>();
    auto& ar = eye.addComponent<engine::SimulatedArEngine>();
    engine::ArScenarioResult loaded =
        engine::loadArScenario(std::string(ZELVAR_TEST_DATA_DIR) + "/ar/poster-nook.json");
    ASSERT_TRUE(loaded.scenario) << loaded.error;
    ar.setScenario(*loaded.scenario); // the nook's device estimates no light
    ar.initialized.addListener([&] { ar.setCameraEnabled(true); });
    auto& manager = world.createObject("Light").addComponent<LightEstimationManager>();
    ar.initialize();
    for (int i = 0; i < 30; ++i) {
        world.step(1.0f / 30.0f);
    }
    EXPECT_FALSE(manager.isLightEstimationCalculationActive);
    EXPECT_FALSE(manager.intensity);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no illumination source"));
}

TEST(LightEstimation, TheCameraImageBrightnessIsItsMeanLumaWithMidGreyAtOne) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pixel; // one RGB pixel repeated
        double expected;
    };
    const std::vector<Case> cases = {
        {"black", {0, 0, 0}, 0.0},
        {"mid grey", {128, 128, 128}, 128.0 / 127.5},
        {"white", {255, 255, 255}, 2.0},
        // Pure blue weighs 0.114: the channels are weighted as they lie in the pixel.
        {"blue", {0, 0, 255}, 0.114 * 2.0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image;
        for (int i = 0; i < 64 * 48; ++i) {
            image.insert(image.end(), c.pixel.begin(), c.pixel.end());
        }
        EXPECT_NEAR(ArLightEstimator::MeasureLuminance(image), c.expected, 0.02) << c.name;
    }
    EXPECT_EQ(ArLightEstimator::MeasureLuminance({}), 0.0);
}
