// The scene loader opens the scene associated with a scene type through the engine's scene
// manager, replaces the open one, survives the change itself and announces it once it is done.

#include "app/Startup/SceneLoader.h"

#include "AppEnvironment.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Brenvik::App::ESceneType;
using Brenvik::App::SceneLoader;

struct LoaderRig {
    explicit LoaderRig(AppEnvironment& env) {
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        env.temp.write("data/build-settings.json",
                       R"({"scenes": ["scenes/Start.scene.json", "scenes/Select.scene.json",
                                      "scenes/Display.scene.json"]})");
        env.temp.write("data/scenes/Start.scene.json", R"({"objects": [{"name": "Loader",
            "components": [{"type": "SceneLoader", "fields": {"_sceneAssociations": [
                {"_key": "ArticleSelect", "_value": "Select"},
                {"_key": "ArticleDisplay", "_value": "Display"}]}}]}]})");
        env.temp.write("data/scenes/Select.scene.json", R"({"objects": [{"name": "Grid"}]})");
        env.temp.write("data/scenes/Display.scene.json", R"({"objects": [{"name": "Viewer"}]})");
        scenes = std::make_unique<engine::SceneManager>(world, env.temp.file("data"));
        EXPECT_TRUE(scenes->loadBuildSettings());
        EXPECT_TRUE(scenes->loadScene(0));
        world.step(0.1f);
        world.step(0.1f);
        loader = SceneLoader::Instance();
        EXPECT_NE(loader, nullptr);
        if (loader) {
            loader->SceneChangedEvent.addListener([this](ESceneType type) {
                events.push_back(type);
                active = world.activeScene().name();
            });
        }
    }
    ~LoaderRig() { scenes.reset(); }

    engine::World world;
    std::unique_ptr<engine::SceneManager> scenes;
    SceneLoader* loader = nullptr;
    std::vector<ESceneType> events;
    std::string active; // the active scene when the last event came
};

TEST(SceneLoader, OpensTheAssociatedSceneOnceAndAnnouncesItWhenActive) {
    AppEnvironment env;
    LoaderRig rig(env);
    ASSERT_NE(rig.loader, nullptr);

    rig.loader->SetArticleDisplayScene();
    rig.loader->SetArticleDisplayScene(); // asked twice: loads once
    EXPECT_EQ(rig.loader->SceneTypeCurrent(), ESceneType::ArticleDisplay);
    EXPECT_TRUE(rig.events.empty()); // not before the scene is there
    rig.world.step(0.1f);
    rig.world.step(0.1f);
    EXPECT_EQ(rig.events, std::vector<ESceneType>{ESceneType::ArticleDisplay});
    EXPECT_EQ(rig.active, "Display");
    EXPECT_NE(rig.world.findByName("Viewer"), nullptr);
    EXPECT_EQ(rig.world.findByName("Grid"), nullptr);

    rig.loader->SetArticleSelectScene();
    rig.world.step(0.1f);
    rig.world.step(0.1f);
    EXPECT_EQ(rig.events,
              (std::vector<ESceneType>{ESceneType::ArticleDisplay, ESceneType::ArticleSelect}));
    EXPECT_EQ(rig.active, "Select");
    EXPECT_EQ(rig.world.findByName("Viewer"), nullptr); // the display scene is gone
    EXPECT_EQ(SceneLoader::Instance(), rig.loader);     // the loader stays
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
}

// A type without a scene, or a scene the build does not have, changes nothing and says so.
TEST(SceneLoader, UnknownScenesChangeNothing) {
    AppEnvironment env;
    LoaderRig rig(env);
    ASSERT_NE(rig.loader, nullptr);
    rig.loader->_sceneAssociations.erase(rig.loader->_sceneAssociations.begin());
    rig.loader->SetArticleSelectScene();
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Warning, "No scene is associated"));

    rig.loader->_sceneAssociations.front().SetValue("Missing");
    rig.loader->SetArticleDisplayScene();
    rig.world.step(0.1f);
    rig.world.step(0.1f);
    EXPECT_EQ(rig.loader->SceneTypeCurrent(), ESceneType::None);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.world.activeScene().name(), "Start");
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Error, "Missing")) << env.log.dump();
}

} // namespace
