/*
 * Loads scenes by build index or name, one at a time, in a routine that advances with the frames.
 * A request is checked against the build settings, queued as a SceneLoadOperation and picked up by
 * the routine, which reads the file, waits until activation is allowed, builds the scene and
 * notifies listeners. The operation is shared with the caller, who follows progress, errors and
 * the finished scene through it. A request that the build settings cannot resolve never enters the
 * queue and comes back already done.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/scene/SceneFile.h"
#include "scene/SceneDocument.h"

namespace engine {
namespace {
// Managers stack: the constructor saves the previous value in m_previous, and the destructor puts
// it back if its own manager is still the current one.
SceneManager* g_current = nullptr;
}

Scene* SceneLoadOperation::scene() const {
    if (!m_world || !succeeded()) {
        return nullptr;
    }
    // Looked up by handle on each call instead of keeping a pointer, so a scene unloaded since the
    // load gives null.
    for (Scene* scene : m_world->loadedScenes()) {
        if (scene->handle() == m_sceneHandle) {
            return scene;
        }
    }
    return nullptr;
}

SceneManager::SceneManager(World& world, std::string dataFolder, const ComponentRegistry& registry)
    : m_world(world), m_dataFolder(std::move(dataFolder)), m_registry(registry),
      m_previous(g_current) {
    g_current = this;
}

SceneManager::~SceneManager() {
    // A world that is already gone has ended the routine with its scheduler.
    if (m_driver.isRunning()) {
        m_world.routines().stop(m_driver);
    }
    for (const auto& load : m_queue) {
        // Waiting operations are ended with an error so that callers polling them do not wait
        // forever. The front entry is popped only after its load has ended, so it can be done
        // while still queued; its result is kept.
        if (!load->m_done) {
            load->m_done = true;
            load->m_error = "the scene manager was destroyed";
        }
    }
    if (g_current == this) {
        g_current = m_previous;
    }
}

SceneManager* SceneManager::current() {
    return g_current;
}

bool SceneManager::loadBuildSettings(std::string_view file) {
    // The current settings are replaced only when the new ones load; a failure leaves them as they
    // were.
    std::optional<BuildSettings> settings =
        BuildSettings::load(m_dataFolder + "/" + std::string(file));
    if (!settings) {
        return false;
    }
    m_settings = std::move(*settings);
    return true;
}

bool SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
    // The routine waits a frame before it touches a load, so an operation that is done at this
    // point was refused. True therefore means accepted, not loaded.
    return !loadSceneAsync(buildIndex, mode)->isDone();
}

bool SceneManager::loadScene(std::string_view sceneName, LoadSceneMode mode) {
    return !loadSceneAsync(sceneName, mode)->isDone();
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex,
                                                                 LoadSceneMode mode) {
    // With 3 scenes the indices 0 to 2 pass; -1 and 3 are refused.
    if (buildIndex < 0 || buildIndex >= m_settings.sceneCount()) {
        return refuse("no scene with build index " + std::to_string(buildIndex) + " (there are " +
                          std::to_string(m_settings.sceneCount()) + ")",
                      mode);
    }
    if (m_settings.scenes[static_cast<std::size_t>(buildIndex)].empty()) {
        return refuse(
            "the build settings have no path for build index " + std::to_string(buildIndex), mode);
    }
    return request(buildIndex, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view sceneName,
                                                                 LoadSceneMode mode) {
    const int buildIndex = m_settings.indexOf(sceneName);
    if (buildIndex < 0) {
        return refuse("no scene named '" + std::string(sceneName) + "' in the build settings",
                      mode);
    }
    return request(buildIndex, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::refuse(std::string error, LoadSceneMode mode) {
    log::error("[SceneManager] Cannot load: " + error);
    auto load = std::make_shared<SceneLoadOperation>();
    load->m_mode = mode;
    load->m_done = true;
    // Full progress and the done flag let a caller that waits on either one finish at once.
    load->m_progress = 1.0f;
    load->m_error = std::move(error);
    return load;
}

std::shared_ptr<SceneLoadOperation> SceneManager::request(int buildIndex, LoadSceneMode mode) {
    auto load = std::make_shared<SceneLoadOperation>();
    load->m_world = &m_world;
    load->m_buildIndex = buildIndex;
    load->m_sceneName = m_settings.nameOf(buildIndex);
    load->m_path = m_settings.scenes[static_cast<std::size_t>(buildIndex)];
    load->m_mode = mode;
    m_queue.push_back(load);
    // One routine drains the whole queue. A request made while it runs, for instance from a
    // sceneLoaded listener, is picked up by its loop; a new routine is started only after the last
    // one has ended.
    if (!m_driver.isRunning()) {
        m_driver = m_world.routines().start(runLoads());
    }
    return load;
}

Routine<> SceneManager::runLoads() {
    while (!m_queue.empty()) {
        const std::shared_ptr<SceneLoadOperation> load = m_queue.front();
        co_await nextFrame(); // loads happen inside frame steps, never inside the request
        JsonTree document;
        if (readDocument(*load, document)) {
            load->m_progress = 0.9f;
            // The parsed document is held here until the caller allows activation, with progress
            // resting at 0.9. Later requests wait behind it, since loads finish in queue order.
            while (!load->m_allowActivation) {
                co_await nextFrame();
            }
            activate(*load, document);
        }
        m_queue.pop_front();
    }
}

// Does every check that can fail the load before the world is changed, so a failed Single load
// leaves the current scenes in place.
bool SceneManager::readDocument(SceneLoadOperation& load, JsonTree& document) {
    FileResult<std::string> text = files::readText(m_dataFolder + "/" + load.m_path);
    if (!text) {
        log::error("[SceneManager] Cannot load the scene '" + load.m_sceneName +
                   "': " + text.error);
        fail(load, text.error);
        return false;
    }
    std::string error;
    if (!detail::parseDocument(text.value, load.m_path, document, &error)) {
        fail(load, error);
        return false;
    }
    // Stricter than readScene, which reports an "objects" value that is not an array but still
    // counts the document as parsed. In Single mode the old scenes would be gone by then.
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        error = load.m_path + ": expected a scene {\"objects\": [...]}";
        log::error("[Scene] " + error);
        fail(load, error);
        return false;
    }
    return true;
}

void SceneManager::activate(SceneLoadOperation& load, const JsonTree& document) {
    // The new scene exists and is active before the old ones go, so the unloading below never
    // leaves the world without an active scene.
    Scene& scene = m_world.createScene(load.m_sceneName, load.m_buildIndex);
    if (load.m_mode == LoadSceneMode::Single) {
        m_world.setActiveScene(scene);
        // Scene by scene: destroy notifications may load or unload scenes themselves.
        for (;;) {
            Scene* old = nullptr;
            // The list is fetched again after each unload, because the one just searched may no
            // longer be valid. The loop ends when only the new scene and the persistent one are
            // left.
            for (Scene* loaded : m_world.loadedScenes()) {
                if (loaded != &scene && loaded != &m_world.persistentScene()) {
                    old = loaded;
                    break;
                }
            }
            if (!old) {
                break;
            }
            m_world.unloadScene(*old);
        }
        // Reset after the old scenes are gone and before the new objects are built, so their first
        // notifications see a scene time that starts at zero.
        m_world.mutableTime().sceneTime = 0.0;
    }
    // The reader's build scope closes before this returns, so the first notifications come before
    // the operation is marked done and before sceneLoaded. Errors inside single objects do not
    // fail the load.
    readScene(m_world, scene, document, load.m_path, m_registry);
    load.m_sceneHandle = scene.handle();
    load.m_progress = 1.0f;
    load.m_done = true;
    sceneLoaded.invoke(scene, load.m_mode);
}

void SceneManager::fail(SceneLoadOperation& load, std::string error) {
    load.m_error = std::move(error);
    load.m_progress = 1.0f;
    load.m_done = true;
}

int SceneManager::activeSceneBuildIndex() const {
    return m_world.activeScene().buildIndex();
}

} // namespace engine
