// The scene manager: build settings, single and additive loads inside frame steps, asynchronous
// loads held before activation, and refused loads that change nothing.

#include "engine/scene/SceneManager.h"

#include "SceneTestSupport.h"
#include "TempFolder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

std::string recorderScene(const std::string& label) {
    return R"({"objects": [{"name": ")" + label +
           R"(", "components": [{"type": "Recorder", "fields": {"label": ")" + label + R"("}}]}]})";
}

struct ManagerFixture {
    CapturingLogSink log;
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    TempFolder folder;
    std::vector<std::string> journal;
    World world;
    std::unique_ptr<SceneManager> scenes;

    ManagerFixture() {
        folder.write("build-settings.json", R"({"scenes": [
            "scenes/Start.scene.json", "scenes/Main.scene.json", "scenes/Extra.scene.json",
            "scenes/Broken.scene.json", "scenes/Missing.scene.json"]})");
        folder.write("scenes/Start.scene.json", recorderScene("start"));
        folder.write("scenes/Main.scene.json", recorderScene("main"));
        folder.write("scenes/Extra.scene.json", recorderScene("extra"));
        folder.write("scenes/Broken.scene.json", R"({"objects": [)");
        scenes = std::make_unique<SceneManager>(world, folder.path().string(), *registry);
        EXPECT_TRUE(scenes->loadBuildSettings());
        scenes->sceneLoaded.addListener([](Scene& scene, LoadSceneMode mode) {
            note("loaded:" + scene.name() + ":" + std::string(enumName(mode)));
        });
        g_journal = &journal;
    }
    ~ManagerFixture() {
        scenes.reset();
        g_journal = nullptr;
    }
    Recorder& addRecorder(const std::string& label) {
        Recorder& recorder = world.createObject(label).addComponent<Recorder>();
        recorder.label = label;
        return recorder;
    }
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> loadedSceneNames() const {
        std::vector<std::string> names;
        for (Scene* scene : world.loadedScenes()) {
            names.push_back(scene->name());
        }
        return names;
    }
};

TEST(SceneManager, SingleLoadsReplaceEverythingButSurvivors) {
    ManagerFixture f;
    f.addRecorder("old");
    SceneObject& keeper = f.addRecorder("keeper").sceneObject();
    f.world.dontDestroyOnLoad(keeper);
    f.take();

    EXPECT_TRUE(f.scenes->loadScene("Start"));
    EXPECT_EQ(f.take(), std::vector<std::string>{}) << "nothing happens inside the request";
    f.world.step(0.1f);
    EXPECT_EQ(f.take(),
              (std::vector<std::string>{"old:start", "keeper:start", "old:disable", "old:destroy",
                                        "start:create", "start:enable", "loaded:Start:Single"}));
    EXPECT_EQ(f.world.activeScene().name(), "Start");
    EXPECT_EQ(f.scenes->activeSceneBuildIndex(), 0);
    EXPECT_EQ(f.loadedSceneNames(), (std::vector<std::string>{"Start", "DontDestroyOnLoad"}));
    EXPECT_EQ(f.world.time().sceneTime, 0.0);
    f.world.step(0.1f);
    EXPECT_EQ(f.take(), std::vector<std::string>{"start:start"});

    EXPECT_TRUE(f.scenes->loadScene(1));
    f.world.step(0.1f);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"start:disable", "start:destroy", "main:create",
                                                  "main:enable", "loaded:Main:Single"}));
    EXPECT_EQ(f.scenes->activeSceneBuildIndex(), 1);
    EXPECT_TRUE(keeper.isAlive());
    EXPECT_EQ(f.world.findByName("keeper"), &keeper);
    EXPECT_EQ(f.log.count(LogLevel::Error), 0) << f.log.dump();
}

TEST(SceneManager, AdditiveLoadsKeepTheActiveScene) {
    ManagerFixture f;
    f.scenes->loadScene("Start");
    f.world.step(0.1f);
    f.take();
    EXPECT_TRUE(f.scenes->loadScene("Extra", LoadSceneMode::Additive));
    f.world.step(0.1f);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"start:start", "extra:create", "extra:enable",
                                                  "loaded:Extra:Additive"}));
    EXPECT_EQ(f.loadedSceneNames(),
              (std::vector<std::string>{"Start", "Extra", "DontDestroyOnLoad"}));
    EXPECT_EQ(f.world.activeScene().name(), "Start");
    EXPECT_NE(f.world.findByName("start"), nullptr);
}

Routine<> awaitLoad(std::shared_ptr<SceneLoadOperation> load, bool* resumed) {
    co_await waitFor(load);
    *resumed = true;
}

TEST(SceneManager, AsyncLoadsWaitForActivation) {
    ManagerFixture f;
    f.addRecorder("old");
    std::shared_ptr<SceneLoadOperation> load = f.scenes->loadSceneAsync("Main");
    load->setAllowActivation(false);
    bool resumed = false;
    f.world.routines().start(awaitLoad(load, &resumed));
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(load->progress(), 0.0f);
    EXPECT_TRUE(f.scenes->isLoading());
    for (int frame = 0; frame < 3; ++frame) {
        f.world.step(0.1f);
    }
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(f.world.findScene("Main"), nullptr);
    EXPECT_NE(f.world.findByName("old"), nullptr);
    f.take();

    load->setAllowActivation(true);
    f.world.step(0.1f);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->succeeded());
    EXPECT_EQ(load->progress(), 1.0f);
    ASSERT_NE(load->scene(), nullptr);
    EXPECT_EQ(load->scene()->name(), "Main");
    EXPECT_EQ(load->scene()->buildIndex(), 1);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"old:disable", "old:destroy", "main:create",
                                                  "main:enable", "loaded:Main:Single"}));
    EXPECT_FALSE(f.scenes->isLoading());
    f.world.step(0.1f);
    EXPECT_TRUE(resumed);
}

TEST(SceneManager, QueuedLoadsRunInRequestOrder) {
    ManagerFixture f;
    auto first = f.scenes->loadSceneAsync(0);
    auto second = f.scenes->loadSceneAsync(2, LoadSceneMode::Additive);
    f.world.step(0.1f);
    f.world.step(0.1f);
    EXPECT_TRUE(first->succeeded());
    EXPECT_TRUE(second->succeeded());
    EXPECT_EQ(f.loadedSceneNames(),
              (std::vector<std::string>{"Start", "Extra", "DontDestroyOnLoad"}));
}

TEST(SceneManager, RefusedAndFailedLoadsChangeNothing) {
    struct Case {
        std::function<std::shared_ptr<SceneLoadOperation>(SceneManager&)> request;
        bool refusedAtOnce;
        const char* error;
    };
    const Case cases[] = {
        {[](SceneManager& s) { return s.loadSceneAsync(9); }, true, "no scene with build index 9"},
        {[](SceneManager& s) { return s.loadSceneAsync(-1); }, true,
         "no scene with build index -1"},
        {[](SceneManager& s) { return s.loadSceneAsync("Nowhere"); }, true,
         "no scene named 'Nowhere'"},
        {[](SceneManager& s) { return s.loadSceneAsync("Broken"); }, false,
         "scenes/Broken.scene.json: not valid JSON"},
        {[](SceneManager& s) { return s.loadSceneAsync("Missing"); }, false, "Missing.scene.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ManagerFixture f;
        f.addRecorder("old");
        Scene& before = f.world.activeScene();
        f.world.step(0.1f);
        f.take();
        f.log.clear();
        std::shared_ptr<SceneLoadOperation> load = c.request(*f.scenes);
        EXPECT_EQ(load->isDone(), c.refusedAtOnce);
        f.world.step(0.1f);
        EXPECT_TRUE(load->isDone());
        EXPECT_FALSE(load->succeeded());
        EXPECT_NE(load->error().find(c.error), std::string::npos) << load->error();
        EXPECT_EQ(f.log.count(LogLevel::Error), 1) << f.log.dump();
        EXPECT_TRUE(f.log.contains(LogLevel::Error, c.error)) << f.log.dump();
        EXPECT_EQ(&f.world.activeScene(), &before);
        EXPECT_EQ(f.loadedSceneNames(),
                  (std::vector<std::string>{"Untitled", "DontDestroyOnLoad"}));
        EXPECT_EQ(f.take(), std::vector<std::string>{}) << "no object was touched";
        EXPECT_FALSE(f.scenes->isLoading());
    }
}

TEST(SceneManager, BadBuildSettingsKeepThePreviousOnes) {
    ManagerFixture f;
    f.folder.write("other-settings.json", R"({"scenes": "not a list"})");
    EXPECT_FALSE(f.scenes->loadBuildSettings("other-settings.json"));
    EXPECT_FALSE(f.scenes->loadBuildSettings("absent.json"));
    EXPECT_EQ(f.scenes->buildSettings().sceneCount(), 5);
    EXPECT_EQ(f.log.count(LogLevel::Error), 2) << f.log.dump();
}

// The product registers its own components; here only the engine's part of loading is checked.
TEST(SceneManager, ShippedBuildSettingsNameLoadableScenes) {
    CapturingLogSink log;
    World world;
    SceneManager scenes(world, ZELVAR_TEST_DATA_DIR);
    ASSERT_TRUE(scenes.loadBuildSettings()) << log.dump();
    ASSERT_GE(scenes.buildSettings().sceneCount(), 2);
    EXPECT_EQ(scenes.buildSettings().indexOf("Start"), 0);
    EXPECT_EQ(scenes.buildSettings().indexOf("Main"), 1);
    for (int index = 0; index < scenes.buildSettings().sceneCount(); ++index) {
        auto load = scenes.loadSceneAsync(index);
        world.step(0.1f);
        EXPECT_TRUE(load->succeeded()) << load->error();
        EXPECT_EQ(scenes.activeSceneBuildIndex(), index);
    }
}

} // namespace
