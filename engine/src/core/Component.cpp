/*
 * Routes a component's calls through the object that holds it: transform, name and world come from
 * there, and routines run in that world's scheduler with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_object->transform();
}
World& Component::world() const {
    return m_object->world();
}
const std::string& Component::name() const {
    return m_object->name();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // Without an object only the flag changes, as there is no world to tell.
    if (m_object) {
        m_object->world().applyComponentState(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroying && m_object && m_object->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine<void> routine) {
    // The object's activity counts here, not m_enabled, so a disabled component on an active
    // object can still start routines.
    if (!m_object || !m_object->activeInHierarchy() || m_destroying) {
        log::error("[Component] Routine not started: '" +
                       (m_object ? m_object->name() : std::string("?")) + "' is inactive",
                   this);
        return {};
    }
    return world().routines().start(std::move(routine), this);
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (m_object) {
        world().routines().stop(handle);
    }
}

void Component::stopAllRoutines() {
    if (m_object) {
        world().routines().stopAll(*this);
    }
}

} // namespace engine
