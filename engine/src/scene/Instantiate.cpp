/*
 * Copies a live object tree, or the tree held by a template, into new objects of the same world.
 * The public functions differ in where the copy goes and share cloneTree, which opens a build
 * scope, lets TreeCloner make the structure and then has it fill in the fields. The
 * original-to-copy map and the list of component pairs gathered in the first step feed the second,
 * so the whole tree must be cloned before copyFields runs. Lifecycle notifications wait until the
 * scope closes.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectTemplate.h"

#include <algorithm>
#include <typeindex>
#include <vector>

namespace engine {
namespace {

// Copies the structure first and the fields afterwards, once every copied object is known, so
// references to any part of the tree can be remapped.
class TreeCloner {
public:
    TreeCloner(World& world, const ComponentRegistry& registry)
        : m_world(world), m_registry(registry) {}

    SceneObject& cloneObject(const SceneObject& original, Scene* scene, Transform* parent) {
        // Taken before the copy exists: a copy made under its own original must not be copied.
        const std::vector<Transform*> children = original.transform().children();
        // With a parent the scene argument is not used, which is why the recursion below passes a
        // null scene for children.
        SceneObject& copy = parent ? m_world.createObject(original.name(), *parent)
                                   : m_world.createObject(original.name(), scene);
        copy.setTag(original.tag());
        copy.setLayer(original.layer());
        copy.setActive(original.activeSelf());
        Transform& transform = copy.transform();
        transform.setLocalPosition(original.transform().localPosition());
        transform.setLocalRotation(original.transform().localRotation());
        transform.setLocalScale(original.transform().localScale());
        m_context.map(original, copy);
        for (const auto& component : original.components()) {
            // A component whose type is not registered cannot be created or copied, so it is left
            // out of the map and the pair list as well; the rest of the object is still cloned.
            const ComponentType* type = m_registry.find(*component);
            if (!type) {
                warnUnregistered(*component, original);
                continue;
            }
            Component& componentCopy = copy.addComponent(type->create());
            m_context.map(*component, componentCopy);
            m_components.push_back({component.get(), &componentCopy, type});
        }
        for (Transform* child : children) {
            // Children already on their way out are skipped together with everything below them.
            if (!child->sceneObject().isDestroying()) {
                cloneObject(child->sceneObject(), nullptr, &transform);
            }
        }
        return copy;
    }

    void copyFields() {
        for (const ComponentPair& pair : m_components) {
            pair.type->copyFields(*pair.original, *pair.copy, m_context);
            // Only the disabled state is carried over, and only after this component's fields are
            // in place.
            if (!pair.original->enabled()) {
                pair.copy->setEnabled(false);
            }
        }
    }

private:
    struct ComponentPair {
        const Component* original;
        Component* copy;
        const ComponentType* type;
    };

    void warnUnregistered(const Component& component, const SceneObject& object) {
        // typeid on a reference gives the dynamic type, so there is one warning per concrete
        // component type in a clone, however many objects carry it.
        const std::type_index type(typeid(component));
        if (std::find(m_warned.begin(), m_warned.end(), type) == m_warned.end()) {
            m_warned.push_back(type);
            log::warning("[Instantiate] A component of an unregistered type on '" + object.name() +
                         "' is not copied");
        }
    }

    World& m_world;
    const ComponentRegistry& m_registry;
    CopyContext m_context;
    std::vector<ComponentPair> m_components;
    std::vector<std::type_index> m_warned;
};

SceneObject* cloneTree(const SceneObject& original, Scene* scene, Transform* parent,
                       const ComponentRegistry& registry) {
    World& world = original.world();
    // Declared outside the scope and read after it: notifications run when the scope closes and
    // may destroy the copy, so the result is taken from the Ref and not from a plain pointer.
    Ref<SceneObject> copy;
    {
        World::BuildScope build(world);
        TreeCloner cloner(world, registry);
        copy = &cloner.cloneObject(original, scene, parent);
        cloner.copyFields();
    } // onCreate and onEnable run here
    return copy.get();
}

} // namespace

SceneObject* instantiate(const ObjectTemplate& source, Transform* parent,
                         const ComponentRegistry& registry) {
    SceneObject* root = source.root();
    if (!root) {
        log::error("[Instantiate] The template '" + source.name() + "' is empty");
        return nullptr;
    }
    return cloneTree(*root, nullptr, parent, registry);
}

SceneObject* instantiate(const SceneObject& original, Transform* parent,
                         const ComponentRegistry& registry) {
    return cloneTree(original, nullptr, parent, registry);
}

SceneObject* instantiateInScene(const SceneObject& original, Scene& scene,
                                const ComponentRegistry& registry) {
    return cloneTree(original, &scene, nullptr, registry);
}

} // namespace engine
