#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

World* g_current = nullptr;

// Removes one entry, searching from the back: trees are freed last child first, and scenes last
// root first, so the search is short and nothing after the entry has to move.
void eraseFromBack(std::vector<Transform*>& list, Transform* entry) {
    const auto it = std::find(list.rbegin(), list.rend(), entry);
    if (it != list.rend()) {
        list.erase(std::next(it).base());
    }
}

} // namespace

// Runs one lifecycle hook; whatever escapes it is logged, never passed on.
template <class F>
void World::callHook(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (...) {
        reportHookFailure(component, hook, std::current_exception());
    }
}

void World::reportHookFailure(Component& component, const char* hook, std::exception_ptr failure) {
    std::string reason = "with an unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        reason = std::string("with: ") + e.what();
    } catch (...) {
    }
    // The hook may have destroyed its own component: name it only while it is still listed.
    if (std::find(m_components.begin(), m_components.end(), &component) == m_components.end()) {
        log::error(std::string("[World] ") + hook + " of a destroyed component failed " + reason);
        return;
    }
    log::error(std::string("[World] ") + hook + " of a component on '" + component.name() +
                   "' failed " + reason,
               &component);
}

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

World::World(Offstage) : World() {
    // Out of the chain of living worlds again: the one before stays current.
    g_current = m_previous;
    m_previous = nullptr;
    m_offstage = true;
}

World::~World() {
    quit();
    m_shuttingDown = true;
    m_routines.stopEverything();
    // Destroy scene by scene, the persistent scene last, so singletons go at shutdown.
    for (Scene* scene : loadedScenes()) {
        destroyAll(*scene);
    }
    destroyAll(*m_templateScene);
    m_routines.stopEverything();
    // Unlink from the chain of living worlds, wherever this one is in it.
    if (m_offstage) {
        return;
    }
    if (g_current == this) {
        g_current = m_previous;
    }
    for (World* world = g_current; world; world = world->m_previous) {
        if (world->m_previous == this) {
            world->m_previous = m_previous;
        }
    }
}

World* World::current() {
    return g_current;
}

// ---- scenes

Scene& World::createScene(std::string name, int buildIndex) {
    // loadedScenes() puts the persistent scene last, whatever the order here.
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
    // Also refused while the scene is already going: a destroy hook may ask again.
    if (&scene == m_persistentScene || &scene == m_templateScene || !scene.m_loaded ||
        m_shuttingDown) {
        return;
    }
    scene.m_loaded = false;
    destroyAll(scene);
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
        eraseFromBack(scene->m_roots, &transform);
    }
}

void World::detach(SceneObject& object) {
    Transform& t = object.transform();
    if (t.m_parent) {
        eraseFromBack(t.m_parent->m_children, &t);
        t.m_parent = nullptr;
    } else {
        removeRoot(t);
    }
}

void World::moveToScene(SceneObject& object, Scene& scene) {
    if (object.isDestroying()) {
        log::warning("[World] Cannot move '" + object.name() + "' while it is being destroyed");
        return;
    }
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
    if (--m_world.m_buildDepth > 0) {
        return;
    }
    const std::vector<Ref<SceneObject>> pending = std::move(m_world.m_deferredRefresh);
    m_world.m_deferredRefresh.clear();
    for (const auto& ref : pending) {
        if (SceneObject* object = ref.get()) {
            object->m_refreshQueued = false;
        }
    }
    for (const auto& ref : pending) {
        if (SceneObject* object = ref.get()) {
            m_world.refreshLifecycle(*object);
        }
    }
}

void World::registerComponent(Component& component) {
    component.m_worldIndex = static_cast<int>(m_components.size());
    m_components.push_back(&component);
    m_starting.emplace_back(&component);
}

void World::unregisterComponent(Component& component) {
    if (component.m_worldIndex >= 0) {
        m_components[component.m_worldIndex] = nullptr;
        component.m_worldIndex = -1;
        ++m_vacantComponents;
    }
}

void World::deferRefresh(SceneObject& object) {
    SceneObject& root = object.transform().root()->sceneObject();
    if (!root.m_refreshQueued) {
        root.m_refreshQueued = true;
        m_deferredRefresh.emplace_back(&root);
    }
}

void World::refreshLifecycle(SceneObject& object) {
    // Activity is always current; only the notifications wait for a build scope to end.
    Transform* parent = object.transform().parent();
    updateActivity(object, parent ? parent->sceneObject().activeInHierarchy() : true);
    if (m_buildDepth > 0) {
        deferRefresh(object);
        return;
    }
    notifyTree(object);
}

void World::updateActivity(SceneObject& object, bool parentActive) {
    object.m_activeInHierarchy = object.m_activeSelf && parentActive && !object.m_destroying &&
                                 object.m_scene && !object.m_scene->isInert();
    for (Transform* child : object.transform().children()) {
        updateActivity(child->sceneObject(), object.m_activeInHierarchy);
    }
}

void World::notifyTree(SceneObject& object) {
    // The whole subtree is in its new state before the first hook runs. Hooks may add, remove or
    // destroy anything, so walk copies and skip what has gone meanwhile.
    const Ref<SceneObject> guard(&object);
    std::vector<Ref<Component>> components;
    components.reserve(object.m_components.size());
    for (const auto& component : object.m_components) {
        components.emplace_back(component.get());
    }
    for (const auto& ref : components) {
        if (Component* component = ref.get()) {
            applyComponentState(*component);
        }
    }
    if (!guard) {
        return;
    }
    std::vector<Ref<SceneObject>> children;
    children.reserve(object.transform().children().size());
    for (Transform* child : object.transform().children()) {
        children.emplace_back(&child->sceneObject());
    }
    for (const auto& ref : children) {
        SceneObject* child = ref.get();
        if (!guard) {
            return;
        }
        if (child && child->transform().parent() == &object.transform()) {
            notifyTree(*child);
        }
    }
}

void World::applyComponentState(Component& component) {
    if (m_buildDepth > 0) {
        deferRefresh(component.sceneObject());
        return;
    }
    const Ref<Component> guard(&component);
    const auto isActive = [&] {
        return component.m_object->activeInHierarchy() && !component.m_destroying;
    };
    if (!component.m_created && isActive()) {
        component.m_created = true;
        callHook(component, "onCreate", [&] { component.onCreate(); });
        if (!guard) {
            return;
        }
    }
    // Read again: onCreate may have changed the object or the component.
    const bool shouldBeEnabled = component.m_created && isActive() && component.m_enabled;
    if (shouldBeEnabled && !component.m_enableNotified) {
        component.m_enableNotified = true;
        callHook(component, "onEnable", [&] { component.onEnable(); });
    } else if (!shouldBeEnabled && component.m_enableNotified) {
        component.m_enableNotified = false;
        callHook(component, "onDisable", [&] { component.onDisable(); });
    }
    if (guard && !isActive()) {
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

// The two notification walks below run hooks that may destroy more, including an ancestor of
// the tree being walked, which frees the tree at once: every level checks its guard after each
// hook. A dying tree cannot gain children or lose them other than by being freed (setParent
// refuses), and its components cannot go one by one (they are all marked destroying), so
// walking by index is safe while the guard holds.

void World::notifyDisableTree(SceneObject& object) {
    const Ref<SceneObject> guard(&object);
    for (std::size_t i = 0; guard && i < object.m_components.size(); ++i) {
        Component& component = *object.m_components[i];
        if (component.m_enableNotified) {
            component.m_enableNotified = false;
            callHook(component, "onDisable", [&] { component.onDisable(); });
        }
    }
    for (std::size_t i = 0; guard && i < object.transform().children().size(); ++i) {
        notifyDisableTree(object.transform().children()[i]->sceneObject());
    }
}

void World::notifyDestroyTree(SceneObject& object) {
    const Ref<SceneObject> guard(&object);
    for (std::size_t i = 0; guard && i < object.m_components.size(); ++i) {
        notifyDestroy(*object.m_components[i]);
    }
    for (std::size_t i = 0; guard && i < object.transform().children().size(); ++i) {
        notifyDestroyTree(object.transform().children()[i]->sceneObject());
    }
}

void World::notifyDestroy(Component& component) {
    m_routines.stopAll(component);
    if (component.m_created && !component.m_destroyNotified) {
        component.m_destroyNotified = true;
        callHook(component, "onDestroy", [&] { component.onDestroy(); });
    }
}

void World::freeTree(SceneObject& object) {
    // Children first; each one is detached from this object before it is freed.
    while (!object.transform().children().empty()) {
        freeTree(object.transform().children().back()->sceneObject());
    }
    for (auto& component : object.m_components) {
        component->markDestroyed();
        unregisterComponent(*component);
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
    if (guard) {
        notifyDestroyTree(object);
    }
    if (guard) {
        freeTree(object);
    }
}

void World::destroyImmediate(Component& component) {
    if (component.m_destroying) {
        return;
    }
    // Its hooks may destroy the object, and the component with it.
    const Ref<Component> guard(&component);
    component.m_destroying = true;
    if (component.m_enableNotified) {
        component.m_enableNotified = false;
        callHook(component, "onDisable", [&] { component.onDisable(); });
    }
    if (guard) {
        notifyDestroy(component);
    }
    if (!guard) {
        return;
    }
    component.markDestroyed();
    unregisterComponent(component);
    auto& owned = component.m_object->m_components;
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != owned.end()) {
        // Take it out of the list before it is freed: its destructor may look at the object.
        std::unique_ptr<Component> freed = std::move(*it);
        owned.erase(it);
    }
}

void World::destroyAll(Scene& scene) {
    // The whole scene goes: every tree is notified before any is freed, and the trees are freed
    // last root first, which makes each removal from the root list cheap. Hooks may add roots;
    // those go in the next round.
    while (!scene.roots().empty()) {
        std::vector<Ref<SceneObject>> roots;
        roots.reserve(scene.roots().size());
        for (Transform* root : scene.roots()) {
            roots.emplace_back(&root->sceneObject());
            markDestroyingTree(root->sceneObject());
        }
        for (const auto& root : roots) {
            if (root) {
                notifyDisableTree(*root);
            }
        }
        for (const auto& root : roots) {
            if (root) {
                notifyDestroyTree(*root);
            }
        }
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            if (SceneObject* root = it->get()) {
                freeTree(*root);
            }
        }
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
    if (m_vacantComponents == 0) {
        return;
    }
    m_vacantComponents = 0;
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

    // 1. Start: components added by another's onStart start in the same pass. Those not enabled
    // yet stay in the list for a later frame.
    for (std::size_t i = 0; i < m_starting.size(); ++i) {
        Component* component = m_starting[i].get();
        if (component && !component->m_started && component->receivesFrameCalls()) {
            component->m_started = true;
            callHook(*component, "onStart", [&] { component->onStart(); });
        }
    }
    std::erase_if(m_starting, [](const Ref<Component>& ref) { return !ref || ref->m_started; });
    // 2. Update: only components that have started; new ones wait for the next frame.
    const std::size_t updateCount = m_components.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Component* component = m_components[i];
        if (component && component->m_started && component->receivesFrameCalls()) {
            callHook(*component, "onUpdate", [&] { component->onUpdate(); });
        }
    }
    // 3. Routines.
    m_routines.resumeFrame();
    // 4. Late update.
    const std::size_t lateCount = m_components.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Component* component = m_components[i];
        if (component && component->m_started && component->receivesFrameCalls()) {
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
        if (component && component->receivesFrameCalls()) {
            callHook(*component, "onPause", [&] { component->onPause(paused); });
        }
    }
}

void World::notifyFocus(bool focused) {
    // By index: hooks may add components, and destroyed ones leave a null entry.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (component && component->receivesFrameCalls()) {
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
        if (component && component->receivesFrameCalls()) {
            callHook(*component, "onQuit", [&] { component->onQuit(); });
        }
    }
}

} // namespace engine
