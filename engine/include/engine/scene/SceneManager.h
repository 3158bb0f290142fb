#pragma once
// The scene manager: loads the scenes of the build settings (BuildSettings.h) by build index or
// name, one after the other, inside the world's frame steps.
//
//     SceneManager scenes(world, folders::shippedData());
//     scenes.loadBuildSettings();              // <data>/build-settings.json
//     scenes.loadScene("Start");               // takes effect in the next frame step
//
//     auto load = scenes.loadSceneAsync(1);    // or: co_await waitFor(load) in a routine
//     load->setAllowActivation(false);         // read and parsed, then waits at progress 0.9
//     ...
//     load->setAllowActivation(true);          // activates in the next frame step
//
// Modes:
//   Single    the new scene becomes the active scene; every object not marked to survive
//             (World::dontDestroyOnLoad, i.e. outside the persistent scene) is destroyed first,
//             with its onDisable/onDestroy; the scene clock restarts.
//   Additive  the new scene is added; the active scene stays.
//
// A load reads and parses its file in the first frame step after the request and activates in
// the same step when allowed: the new objects get onCreate/onEnable there, sceneLoaded follows,
// and onStart comes with the next step. A file that cannot be read or parsed fails the load and
// changes nothing; bad pieces inside a good file are logged and skipped (SceneFile.h). An unknown
// build index or name is logged and changes nothing.
//
// The manager must be destroyed before its world.

#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/BuildSettings.h"
#include "engine/scene/ComponentRegistry.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Scene;
class World;

enum class LoadSceneMode { Single, Additive };
ENGINE_REFLECT_ENUM(LoadSceneMode, Single, Additive)

class SceneLoadOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    // 0 when queued, 0.9 when read and waiting for activation, 1 when done.
    float progress() const override { return m_progress; }

    // While false, the load stops before activation.
    bool allowActivation() const { return m_allowActivation; }
    void setAllowActivation(bool allow) { m_allowActivation = allow; }

    bool succeeded() const { return m_done && m_error.empty(); }
    // Why the load failed; empty while it runs and after success.
    const std::string& error() const { return m_error; }

    int buildIndex() const { return m_buildIndex; }
    const std::string& sceneName() const { return m_sceneName; }
    LoadSceneMode mode() const { return m_mode; }
    // The loaded scene once done, as long as it stays loaded; null otherwise.
    Scene* scene() const;

private:
    friend class SceneManager;
    World* m_world = nullptr;
    std::string m_sceneName;
    std::string m_path;
    int m_buildIndex = -1;
    int m_sceneHandle = 0;
    LoadSceneMode m_mode = LoadSceneMode::Single;
    float m_progress = 0.0f;
    bool m_allowActivation = true;
    bool m_done = false;
    std::string m_error;
};

class SceneManager {
public:
    // dataFolder holds the build settings and the scene files they name.
    SceneManager(World& world, std::string dataFolder,
                 const ComponentRegistry& registry = ComponentRegistry::global());
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The most recently made manager that still exists.
    static SceneManager* current();

    // Reads the build settings from a file in the data folder; false (logged) on failure, and
    // the settings stay as they were.
    bool loadBuildSettings(std::string_view file = "build-settings.json");
    void setBuildSettings(BuildSettings settings) { m_settings = std::move(settings); }
    const BuildSettings& buildSettings() const { return m_settings; }
    const std::string& dataFolder() const { return m_dataFolder; }

    // Requests a load that takes effect in the next frame step. False for an unknown build index
    // or name (logged; nothing changes).
    bool loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    bool loadScene(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    // The same, with an operation to follow it. An unknown index or name gives an operation that
    // is already done and failed.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view sceneName,
                                                       LoadSceneMode mode = LoadSceneMode::Single);

    bool isLoading() const { return !m_queue.empty(); }
    // The build index of the active scene; -1 for a scene made at run time.
    int activeSceneBuildIndex() const;

    // After a scene has been activated: its objects have had onCreate/onEnable, not onStart.
    Event<Scene&, LoadSceneMode> sceneLoaded;

private:
    std::shared_ptr<SceneLoadOperation> request(int buildIndex, LoadSceneMode mode);
    std::shared_ptr<SceneLoadOperation> refuse(std::string error, LoadSceneMode mode);
    Routine<> runLoads();
    bool readDocument(SceneLoadOperation& load, JsonTree& document);
    void activate(SceneLoadOperation& load, const JsonTree& document);
    void fail(SceneLoadOperation& load, std::string error);

    World& m_world;
    std::string m_dataFolder;
    const ComponentRegistry& m_registry;
    BuildSettings m_settings;
    std::deque<std::shared_ptr<SceneLoadOperation>> m_queue;
    RoutineHandle m_driver;
    SceneManager* m_previous = nullptr;
};

} // namespace engine
