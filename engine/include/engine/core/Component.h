#pragma once
// A component: behaviour attached to a scene object.
//
// Lifecycle, driven by the world:
//   onCreate   once, when the object is first active in the hierarchy (at once on adding, or
//              after a whole template or scene has been built)
//   onEnable   every time it becomes enabled and active in the hierarchy
//   onStart    once, before its first onUpdate
//   onUpdate / onLateUpdate   every frame while enabled and active
//   onDisable  every time it stops being enabled and active
//   onDestroy  once, when destroyed
// plus onPause / onFocus / onQuit notifications from the application.
// Hooks must not throw; the world catches and logs anything that escapes.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *m_object; }
    Transform& transform() const;
    World& world() const;
    // Components share their object's name.
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the component gets frame calls.
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return m_started; }

    // Routines belong to the component; they end when it is destroyed or its object deactivated.
    RoutineHandle startRoutine(Routine<void> routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // The registered type name (scene files use it); empty for unregistered types.
    virtual const char* typeName() const { return ""; }

protected:
    Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onPause(bool paused) {}
    virtual void onFocus(bool focused) {}
    virtual void onQuit() {}

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;

    // Frame calls go to components between their onEnable and onDisable.
    bool receivesFrameCalls() const { return m_enableNotified && !m_destroying; }

    SceneObject* m_object = nullptr;
    int m_worldIndex = -1; // position in the world's component list, -1 when not listed
    bool m_enabled = true;
    bool m_created = false;
    bool m_enableNotified = false;
    bool m_started = false;
    bool m_destroying = false;
    bool m_destroyNotified = false;
    int m_routineCount = 0; // running routines it owns; most components have none
};

} // namespace engine
