#pragma once
// A scene object: a named node of the scene graph with a transform, a tag, a layer, an active
// flag and components. Created and destroyed through its World.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    World& world() const { return m_world; }
    Scene* scene() const { return m_scene; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }

    // 0 to 31; values outside are clamped.
    int layer() const { return m_layer; }
    void setLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    // Active itself and every parent active.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    // Adds a component; it is created (and enabled) at once when the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) {
        return attach(std::move(component));
    }

    template <class T>
    T* getComponent() const {
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get());
                match && !component->m_destroying) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> result;
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get());
                match && !component->m_destroying) {
                result.push_back(match);
            }
        }
        return result;
    }
    // On this object or the nearest parent that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent()) {
            if (T* found = t->sceneObject().template getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // On this object, else the first in its descendants, depth first in sibling order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) {
            return nullptr;
        }
        if (T* found = getComponent<T>()) {
            return found;
        }
        for (const Transform* child : m_transform.children()) {
            if (T* found =
                    child->sceneObject().template getComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // Every one in this object and its descendants, depth first, parents before children.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        collectInChildren<T>(result, includeInactive);
        return result;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // The number of components including the transform, which counts as one.
    std::size_t componentCount() const { return m_components.size() + 1; }

    bool isDestroying() const { return m_destroying; }

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, Scene* scene, std::string name);

    Component& attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) {
            return;
        }
        for (T* c : getComponents<T>()) {
            out.push_back(c);
        }
        for (const Transform* child : m_transform.children()) {
            child->sceneObject().template collectInChildren<T>(out, includeInactive);
        }
    }

    World& m_world;
    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    bool m_destroyQueued = false;
    bool m_refreshQueued = false; // waiting for the end of a World::BuildScope
    int m_worldIndex = -1;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace engine
