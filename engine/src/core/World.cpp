#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

World* g_current = nullptr;

// Runs one lifecycle hook; whatever escapes it is logged, never passed on.
template <class F>
void callHook(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log::error(std::string("[World] ") + hook + " of a component on '" + component.name() +
                       "' failed: " + e.what(),
                   &component);
    } catch (...) {
        log::error(std::string("[World] ") + hook + " of a component on '" + component.name() +
                       "' failed with an unknown exception",
                   &component);
    }
}

} // namespace

World::World() : m_previous(g_current) {
    m_scenes.push_back(
        std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad", -1, m_nextSceneHandle++, false)));
    m_persistentScene = m_scenes.back().get();
    m_scenes.push_back(
        std::unique_ptr<Scene>(new Scene("Templates", -1, m_nextSceneHandle++, true)));
    m_templateScene = m_scenes.back().get();
    m_scenes.push_back(
        std::unique_ptr<Scene>(new Scene("Untitled", -1, m_nextSceneHandle++, false)));
    m_activeScene = m_scenes.back().get();
    g_current = this;
}

World::~World() {
    quit();
    m_shuttingDown = true;
    m_routines.stopEverything();
    // Destroy scene by scene, the persistent scene last, so singletons go at shutdown.
    for (Scene* scene : loadedScenes()) {
        while (!scene->roots().empty()) {
            destroyImmediate(scene->roots().front()->sceneObject());
        }
    }
    while (!m_templateScene->roots().empty()) {
        destroyImmediate(m_templateScene->roots().front()->sceneObject());
    }
    m_routines.stopEverything();
    if (g_current == this) {
        g_current = m_previous;
    }
}

World* World::current() {
    return g_current;
}

// ---- scenes

Scene& World::createScene(std::string name, int buildIndex) {
    // Keep the persistent scene last in load order: insert before it.
    auto scene =
        std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, m_nextSceneHandle++, false));
    Scene& ref = *scene;
    m_scenes.push_back(std::move(scene));
    return ref;
}

void World::setActiveScene(Scene& scene) {
    if (!scene.isInert() && &scene != m_persistentScene) {
        m_activeScene = &scene;
    }
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : m_scenes) {
        if (scene.get() != m_persistentScene && !scene->isInert() && scene->isLoaded()) {
            scenes.push_back(scene.get());
        }
    }
    scenes.push_back(m_persistentScene);
    return scenes;
}

Scene* World::findScene(std::string_view name) const {
    for (const auto& scene : m_scenes) {
        if (scene->name() == name && !scene->isInert()) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* World::findScene(int buildIndex) const {
    for (const auto& scene : m_scenes) {
        if (buildIndex >= 0 && scene->buildIndex() == buildIndex) {
            return scene.get();
        }
    }
    return nullptr;
}

void World::unloadScene(Scene& scene) {
    if (&scene == m_persistentScene || &scene == m_templateScene) {
        return;
    }
    while (!scene.roots().empty()) {
        destroyImmediate(scene.roots().front()->sceneObject());
    }
    if (m_activeScene == &scene) {
        m_activeScene = nullptr;
        for (Scene* other : loadedScenes()) {
            if (other != &scene && other != m_persistentScene) {
                m_activeScene = other;
                break;
            }
        }
    }
    std::erase_if(m_scenes, [&](const auto& s) { return s.get() == &scene; });
    if (!m_activeScene) {
        m_activeScene = &createScene("Untitled");
    }
}

// ---- objects

SceneObject& World::createObject(std::string name, Scene* scene) {
    Scene& target = scene ? *scene : *m_activeScene;
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, &target, std::move(name)));
    SceneObject& ref = *object;
    ref.m_worldIndex = static_cast<int>(m_objects.size());
    m_objects.push_back(std::move(object));
    addRoot(target, ref.transform());
    ref.m_activeInHierarchy = !target.isInert();
    return ref;
}

SceneObject& World::createObject(std::string name, Transform& parent) {
    SceneObject& object = createObject(std::move(name), parent.sceneObject().scene());
    object.transform().setParent(&parent, false);
    return object;
}

void World::addRoot(Scene& scene, Transform& transform, int index) {
    auto& roots = scene.m_roots;
    if (index < 0 || index >= static_cast<int>(roots.size())) {
        roots.push_back(&transform);
    } else {
        roots.insert(roots.begin() + index, &transform);
    }
}

void World::removeRoot(Transform& transform) {
    Scene* scene = transform.sceneObject().scene();
    if (scene) {
        std::erase(scene->m_roots, &transform);
    }
}

void World::detach(SceneObject& object) {
    Transform& t = object.transform();
    if (t.m_parent) {
        std::erase(t.m_parent->m_children, &t);
        t.m_parent = nullptr;
    } else {
        removeRoot(t);
    }
}

void World::moveToScene(SceneObject& object, Scene& scene) {
    if (object.transform().parent()) {
        log::warning("[World] Only root objects can move to another scene: '" + object.name() +
                     "'");
        return;
    }
    if (object.scene() == &scene) {
        return;
    }
    removeRoot(object.transform());
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_scene = &scene;
        for (Transform* child : o->transform().children()) {
            stack.push_back(&child->sceneObject());
        }
    }
    addRoot(scene, object.transform());
    refreshLifecycle(object);
}

void World::dontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.transform().root()->sceneObject();
    if (&root != &object) {
        log::warning("[World] Objects that survive scene loads must be roots; marking the root '" +
                     root.name() + "' of '" + object.name() + "'");
    }
    moveToScene(root, *m_persistentScene);
}

// ---- lifecycle

World::BuildScope::BuildScope(World& world) : m_world(world) {
    ++m_world.m_buildDepth;
}

World::BuildScope::~BuildScope() {
    if (--m_world.m_buildDepth == 0) {
        auto pending = std::move(m_world.m_deferredRefresh);
        m_world.m_deferredRefresh.clear();
        std::vector<Ref<SceneObject>> refs(pending.begin(), pending.end());
        for (const auto& ref : refs) {
            if (SceneObject* object = ref.get()) {
                m_world.refreshLifecycle(*object);
            }
        }
    }
}

void World::registerComponent(Component& component) {
    component.m_worldIndex = static_cast<int>(m_components.size());
    m_components.push_back(&component);
}

void World::refreshLifecycle(SceneObject& object) {
    if (m_buildDepth > 0) {
        SceneObject& root = object.transform().root()->sceneObject();
        if (std::find(m_deferredRefresh.begin(), m_deferredRefresh.end(), &root) ==
            m_deferredRefresh.end()) {
            m_deferredRefresh.push_back(&root);
        }
        return;
    }
    Transform* parent = object.transform().parent();
    refreshTree(object, parent ? parent->sceneObject().activeInHierarchy() : true);
}

void World::refreshTree(SceneObject& object, bool parentActive) {
    const Ref<SceneObject> guard(&object);
    object.m_activeInHierarchy = object.m_activeSelf && parentActive && !object.m_destroying &&
                                 object.m_scene && !object.m_scene->isInert();
    // Hooks may add components or children; walk by index and re-check the object each time.
    for (std::size_t i = 0; guard && i < object.m_components.size(); ++i) {
        applyComponentState(*object.m_components[i]);
    }
    if (!guard) {
        return;
    }
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        if (!guard) {
            return;
        }
        if (std::find(object.transform().children().begin(), object.transform().children().end(),
                      child) != object.transform().children().end()) {
            refreshTree(child->sceneObject(), object.m_activeInHierarchy);
        }
    }
}

void World::applyComponentState(Component& component) {
    if (m_buildDepth > 0) {
        refreshLifecycle(component.sceneObject());
        return;
    }
    const Ref<Component> guard(&component);
    const bool active = component.m_object->activeInHierarchy() && !component.m_destroying;
    if (active && !component.m_created) {
        component.m_created = true;
        callHook(component, "onCreate", [&] { component.onCreate(); });
        if (!guard) {
            return;
        }
    }
    const bool shouldBeEnabled = active && component.m_enabled;
    if (shouldBeEnabled && !component.m_enableNotified) {
        component.m_enableNotified = true;
        callHook(component, "onEnable", [&] { component.onEnable(); });
    } else if (!shouldBeEnabled && component.m_enableNotified) {
        component.m_enableNotified = false;
        callHook(component, "onDisable", [&] { component.onDisable(); });
    }
    if (guard && !component.m_object->activeInHierarchy()) {
        // Routines run only while their object is active.
        m_routines.stopAll(component);
    }
}

// ---- destruction

void World::destroy(SceneObject& object) {
    if (object.m_destroying || object.m_destroyQueued) {
        return;
    }
    object.m_destroyQueued = true;
    m_destroyObjects.emplace_back(&object);
}

void World::destroy(Component& component) {
    if (component.m_destroying) {
        return;
    }
    m_destroyComponents.emplace_back(&component);
}

void World::markDestroyingTree(SceneObject& object) {
    object.m_destroying = true;
    for (auto& component : object.m_components) {
        component->m_destroying = true;
    }
    for (Transform* child : object.transform().children()) {
        markDestroyingTree(child->sceneObject());
    }
}

void World::notifyDisableTree(SceneObject& object) {
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& component = *object.m_components[i];
        if (component.m_enableNotified) {
            component.m_enableNotified = false;
            callHook(component, "onDisable", [&] { component.onDisable(); });
        }
    }
    for (std::size_t i = 0; i < object.transform().children().size(); ++i) {
        notifyDisableTree(object.transform().children()[i]->sceneObject());
    }
}

void World::notifyDestroyTree(SceneObject& object) {
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& component = *object.m_components[i];
        m_routines.stopAll(component);
        if (component.m_created) {
            callHook(component, "onDestroy", [&] { component.onDestroy(); });
        }
    }
    for (std::size_t i = 0; i < object.transform().children().size(); ++i) {
        notifyDestroyTree(object.transform().children()[i]->sceneObject());
    }
}

void World::freeTree(SceneObject& object) {
    // Children first; each one is detached from this object before it is freed.
    while (!object.transform().children().empty()) {
        freeTree(object.transform().children().back()->sceneObject());
    }
    for (auto& component : object.m_components) {
        component->markDestroyed();
        if (component->m_worldIndex >= 0) {
            m_components[component->m_worldIndex] = nullptr;
        }
    }
    object.markDestroyed();
    detach(object);
    // Free the object: swap it with the last one so the list stays dense.
    const int index = object.m_worldIndex;
    std::unique_ptr<SceneObject> owned = std::move(m_objects[index]);
    if (index != static_cast<int>(m_objects.size()) - 1) {
        m_objects[index] = std::move(m_objects.back());
        m_objects[index]->m_worldIndex = index;
    }
    m_objects.pop_back();
    owned.reset();
}

void World::destroyImmediate(SceneObject& object) {
    if (object.m_destroying) {
        return;
    }
    const Ref<SceneObject> guard(&object);
    markDestroyingTree(object);
    notifyDisableTree(object);
    notifyDestroyTree(object);
    if (guard) {
        freeTree(object);
    }
}

void World::destroyImmediate(Component& component) {
    if (component.m_destroying) {
        return;
    }
    component.m_destroying = true;
    if (component.m_enableNotified) {
        component.m_enableNotified = false;
        callHook(component, "onDisable", [&] { component.onDisable(); });
    }
    m_routines.stopAll(component);
    if (component.m_created) {
        callHook(component, "onDestroy", [&] { component.onDestroy(); });
    }
    component.markDestroyed();
    if (component.m_worldIndex >= 0) {
        m_components[component.m_worldIndex] = nullptr;
    }
    auto& owned = component.m_object->m_components;
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != owned.end()) {
        owned.erase(it);
    }
}

void World::processDestroyQueue() {
    // onDestroy may destroy more; keep going until the queues are empty.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (const auto& ref : components) {
            if (Component* component = ref.get()) {
                destroyImmediate(*component);
            }
        }
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (const auto& ref : objects) {
            if (SceneObject* object = ref.get()) {
                destroyImmediate(*object);
            }
        }
    }
}

void World::compactComponents() {
    std::erase(m_components, nullptr);
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        m_components[i]->m_worldIndex = static_cast<int>(i);
    }
}

// ---- lookups

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachLiveObject([&](SceneObject& object) {
        if (object.activeInHierarchy() && object.compareTag(tag)) {
            found = &object;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    forEachLiveObject([&](SceneObject& object) {
        if (object.activeInHierarchy() && object.compareTag(tag)) {
            found.push_back(&object);
        }
        return true;
    });
    return found;
}

SceneObject* World::findByName(std::string_view name) const {
    SceneObject* found = nullptr;
    forEachLiveObject([&](SceneObject& object) {
        if (object.activeInHierarchy() && object.name() == name) {
            found = &object;
        }
        return found == nullptr;
    });
    return found;
}

// ---- the frame

void World::step(float deltaSeconds) {
    m_inFrame = true;
    m_time.unscaledDeltaTime = deltaSeconds;
    m_time.deltaTime = deltaSeconds * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += deltaSeconds;
    m_time.sceneTime += m_time.deltaTime;
    ++m_time.frameCount;

    // 1. Start: components added by another's onStart start in the same pass.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (component && !component->m_started && component->isActiveAndEnabled()) {
            component->m_started = true;
            callHook(*component, "onStart", [&] { component->onStart(); });
        }
    }
    // 2. Update: only components that have started; new ones wait for the next frame.
    const std::size_t updateCount = m_components.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Component* component = m_components[i];
        if (component && component->m_started && component->isActiveAndEnabled()) {
            callHook(*component, "onUpdate", [&] { component->onUpdate(); });
        }
    }
    // 3. Routines.
    m_routines.resumeFrame();
    // 4. Late update.
    const std::size_t lateCount = m_components.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Component* component = m_components[i];
        if (component && component->m_started && component->isActiveAndEnabled()) {
            callHook(*component, "onLateUpdate", [&] { component->onLateUpdate(); });
        }
    }
    // 5. End of frame.
    m_routines.resumeEndOfFrame();
    // 6. Destruction.
    processDestroyQueue();
    compactComponents();
    m_inFrame = false;
}

// ---- application notifications

void World::notifyPause(bool paused) {
    // By index: hooks may add components, and destroyed ones leave a null entry.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (component && component->isActiveAndEnabled()) {
            callHook(*component, "onPause", [&] { component->onPause(paused); });
        }
    }
}

void World::notifyFocus(bool focused) {
    // By index: hooks may add components, and destroyed ones leave a null entry.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (component && component->isActiveAndEnabled()) {
            callHook(*component, "onFocus", [&] { component->onFocus(focused); });
        }
    }
}

void World::quit() {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    // By index: hooks may add components, and destroyed ones leave a null entry.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (component && component->isActiveAndEnabled()) {
            callHook(*component, "onQuit", [&] { component->onQuit(); });
        }
    }
}

} // namespace engine
