#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(World& world, Scene* scene, std::string name)
    : m_world(world), m_scene(scene), m_name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
    m_layer = std::clamp(layer, 0, 31);
}

void SceneObject::setActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    m_world.refreshLifecycle(*this);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.m_object = this;
    m_components.push_back(std::move(component));
    m_world.registerComponent(ref);
    if (m_destroying) {
        // Added by a destroy notification: it goes with the object and is never created.
        ref.m_destroying = true;
        return ref;
    }
    m_world.applyComponentState(ref);
    return ref;
}

} // namespace engine
