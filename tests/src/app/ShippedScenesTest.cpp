#include "AppEnvironment.h"
#include "BPreferences/PreferenceHelper.h"
#include "BPreferences/PreferenceManager.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

// Every shipped scene loads with the product's components without a single error.
TEST(ShippedScenes, EverySceneLoadsCleanly) {
    AppEnvironment env;
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    engine::SceneManager scenes(world, ZELVAR_TEST_DATA_DIR);
    ASSERT_TRUE(scenes.loadBuildSettings());
    ASSERT_GE(scenes.buildSettings().sceneCount(), 2);
    for (int index = 0; index < scenes.buildSettings().sceneCount(); ++index) {
        auto load = scenes.loadSceneAsync(index);
        world.step(1.0f / 30.0f);
        ASSERT_TRUE(load->succeeded())
            << scenes.buildSettings().nameOf(index) << ": " << load->error();
        EXPECT_EQ(scenes.activeSceneBuildIndex(), index);
    }
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
}

// The start scene checks the build version and shows it.
TEST(ShippedScenes, StartSceneChecksTheVersionAndShowsIt) {
    AppEnvironment env;
    env.writeApplicationInfo("5150", "12");
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    engine::SceneManager scenes(world, ZELVAR_TEST_DATA_DIR);
    ASSERT_TRUE(scenes.loadBuildSettings());
    ASSERT_TRUE(scenes.loadScene(0));
    world.step(1.0f / 30.0f); // loads: created and enabled
    world.step(1.0f / 30.0f); // starts

    std::int32_t stored = 0;
    EXPECT_TRUE(
        Brenvik::BPreferences::PreferenceHelper::FetchInt("BrenvikApplicationHash", stored));
    EXPECT_EQ(stored, 5150);
    ASSERT_NE(Brenvik::BPreferences::PreferenceManager::Instance(), nullptr);
    auto* label = world.findFirst<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "v2.4.1 [12]");
}

} // namespace
