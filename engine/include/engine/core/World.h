#pragma once
// The world: every scene object, the loaded scenes, the clock, the routines and the frame step.
//
// One frame (step):
//   1. onStart of components that have not started yet
//   2. onUpdate
//   3. routines waiting for a frame, a time, a condition or an operation
//   4. onLateUpdate
//   5. routines waiting for the end of the frame
//   6. destruction of what was destroyed during the frame
// Tests call step(dt) with a fixed clock; apps drive it from a real-time loop (FrameLoop.h).

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World {
public:
    World();
    // A world that never becomes current: a scene drawn off to the side (a simulated camera's
    // view of a room) that static lookups must not find in place of the application's world.
    struct Offstage {};
    explicit World(Offstage);
    // Shuts down: sends onQuit, then destroys every object (their onDestroy runs).
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently created world that still exists; what static lookups use.
    static World* current();

    // ---- scenes
    Scene& createScene(std::string name, int buildIndex = -1);
    Scene& activeScene() const { return *m_activeScene; }
    void setActiveScene(Scene& scene);
    // Holds the objects marked to survive scene loads.
    Scene& persistentScene() const { return *m_persistentScene; }
    // Holds template objects: inert, never updated, never found by lookups.
    Scene& templateScene() const { return *m_templateScene; }
    // Loaded scenes in load order, the persistent scene last.
    std::vector<Scene*> loadedScenes() const;
    Scene* findScene(std::string_view name) const;
    Scene* findScene(int buildIndex) const;
    // Destroys the scene's objects at once and removes it. The persistent scene stays.
    void unloadScene(Scene& scene);

    // ---- objects
    // Creates an object at the root of a scene (the active one by default).
    SceneObject& createObject(std::string name = "New Object", Scene* scene = nullptr);
    SceneObject& createObject(std::string name, Transform& parent);
    // Moves a root object into another scene.
    void moveToScene(SceneObject& object, Scene& scene);
    // Marks an object (its root, if it has a parent) to survive scene loads.
    void dontDestroyOnLoad(SceneObject& object);

    // Destruction at the end of the frame; the object stays readable until then.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destruction at once: destroy notifications run inside the call.
    void destroyImmediate(SceneObject& object);
    void destroyImmediate(Component& component);

    // ---- lookups over the loaded scenes, in scene order and hierarchy order
    template <class T>
    T* findFirst() const {
        T* found = nullptr;
        forEachLiveObject([&](SceneObject& object) {
            if (object.activeInHierarchy()) {
                found = object.getComponent<T>();
            }
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> found;
        forEachLiveObject([&](SceneObject& object) {
            if (includeInactive || object.activeInHierarchy()) {
                for (T* c : object.getComponents<T>()) {
                    found.push_back(c);
                }
            }
            return true;
        });
        return found;
    }
    template <class T>
    std::size_t count(bool includeInactive = false) const {
        return findAll<T>(includeInactive).size();
    }
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;

    // ---- the frame
    void step(float deltaSeconds);
    const Time& time() const { return m_time; }
    Time& mutableTime() { return m_time; }
    RoutineScheduler& routines() { return m_routines; }
    bool isInFrame() const { return m_inFrame; }

    // ---- application notifications
    void notifyPause(bool paused);
    void notifyFocus(bool focused);
    // Sends onQuit once; isQuitting() stays true afterwards.
    void quit();
    bool isQuitting() const { return m_quitting; }

    // Delays onCreate/onEnable while a template or scene is being built, so that every field and
    // reference is in place before the first notification. Nests.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& m_world;
    };

    // Recomputes activity below an object and sends the notifications that are due.
    void refreshLifecycle(SceneObject& object);
    std::size_t objectCount() const { return m_objects.size(); }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    template <class F>
    void forEachLiveObject(F&& visit) const {
        for (Scene* scene : loadedScenes()) {
            for (Transform* root : scene->roots()) {
                if (!visitTree(root->sceneObject(), visit)) {
                    return;
                }
            }
        }
    }
    template <class F>
    static bool visitTree(SceneObject& object, F& visit) {
        if (!object.isDestroying() && !visit(object)) {
            return false;
        }
        for (Transform* child : object.transform().children()) {
            if (!visitTree(child->sceneObject(), visit)) {
                return false;
            }
        }
        return true;
    }

    void registerComponent(Component& component);
    void unregisterComponent(Component& component);
    void applyComponentState(Component& component);
    void deferRefresh(SceneObject& object);
    static void updateActivity(SceneObject& object, bool parentActive);
    void notifyTree(SceneObject& object);
    void notifyDisableTree(SceneObject& object);
    void notifyDestroyTree(SceneObject& object);
    void notifyDestroy(Component& component);
    void markDestroyingTree(SceneObject& object);
    void freeTree(SceneObject& object);
    void destroyAll(Scene& scene);
    void detach(SceneObject& object);
    void processDestroyQueue();
    void compactComponents();
    void addRoot(Scene& scene, Transform& transform, int index = -1);
    void removeRoot(Transform& transform);
    template <class F>
    void callHook(Component& component, const char* hook, F&& call);
    void reportHookFailure(Component& component, const char* hook, std::exception_ptr failure);

    Time m_time;
    RoutineScheduler m_routines{m_time};
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_persistentScene = nullptr;
    Scene* m_templateScene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<Component*> m_components;   // creation order; null where destroyed
    std::size_t m_vacantComponents = 0;     // null entries, removed at the end of the frame
    std::vector<Ref<Component>> m_starting; // not started yet, so the start pass skips the rest
    std::vector<Ref<SceneObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<Ref<SceneObject>> m_deferredRefresh; // roots waiting for a BuildScope to end
    int m_buildDepth = 0;
    int m_nextSceneHandle = 1;
    bool m_inFrame = false;
    bool m_quitting = false;
    bool m_shuttingDown = false;
    World* m_previous = nullptr;
    bool m_offstage = false;
};

} // namespace engine
