// Writes scenes and object trees in the format of SceneFile.h.
//
// Every object and component gets an id first, so references anywhere in the written set can be
// written; afterwards the ids nobody refers to are dropped to keep the files readable.

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// Use it in three steps: assignIds for every root, writeObject for every root, then dropUnusedIds
// on the results. Each step relies on the one before being complete for the whole set.
class TreeWriter {
public:
    explicit TreeWriter(const ComponentRegistry& registry) : m_registry(registry) {
        // The context keeps the address of the map, which is filled later, so a writer must stay
        // where it was constructed.
        m_context.setIds(&m_ids);
    }

    void assignIds(const SceneObject& object) {
        // Leaves out the whole subtree. writeObject skips the same children; the two tests must
        // agree, because an object without an id makes the lookup there throw.
        if (object.isDestroying()) {
            return;
        }
        // Numbers follow the order of the walk, starting at 1: an object with two components takes
        // 1, 2 and 3, and its first child gets 4.
        m_ids.emplace(&object, static_cast<int>(m_ids.size()) + 1);
        for (const auto& component : object.components()) {
            m_ids.emplace(component.get(), static_cast<int>(m_ids.size()) + 1);
        }
        for (const Transform* child : object.transform().children()) {
            assignIds(child->sceneObject());
        }
    }

    JsonTree writeObject(const SceneObject& object) {
        JsonTree node = JsonTree::object();
        node["id"] = m_ids.at(&object);
        node["name"] = object.name();
        // Values equal to the defaults are left out, here and below, which keeps files short. The
        // reader sets only what it finds, so these constants must match the state of a newly
        // created object.
        if (object.tag() != "Untagged") {
            node["tag"] = object.tag();
        }
        if (object.layer() != 0) {
            node["layer"] = object.layer();
        }
        if (!object.activeSelf()) {
            node["active"] = false;
        }
        const Transform& transform = object.transform();
        if (transform.localPosition() != glm::vec3(0.0f)) {
            node["position"] = FieldCodec<glm::vec3>::write(transform.localPosition(), m_context);
        }
        if (transform.localRotation() != glm::identity<glm::quat>()) {
            // Written as three angles, which the reader tells from a quaternion by the element
            // count. The identity is tested on the quaternion, before any conversion.
            node["rotation"] =
                FieldCodec<glm::vec3>::write(transform.localEulerAngles(), m_context);
        }
        if (transform.localScale() != glm::vec3(1.0f)) {
            node["scale"] = FieldCodec<glm::vec3>::write(transform.localScale(), m_context);
        }
        JsonTree components = JsonTree::array();
        for (const auto& component : object.components()) {
            if (const ComponentType* type = m_registry.find(*component)) {
                JsonTree entry = JsonTree::object();
                entry["type"] = type->name();
                entry["id"] = m_ids.at(component.get());
                if (!component->enabled()) {
                    entry["enabled"] = false;
                }
                // Gives problems met while writing the fields a readable place, such as
                // "Door.Light" for a Light component on the object Door.
                m_context.path().set(object.name() + "." + type->name());
                // Writing the fields is also what fills the context's set of referenced ids, which
                // dropUnusedIds depends on.
                entry["fields"] = type->writeFields(*component, m_context);
                components.push_back(std::move(entry));
            } else {
                log::warning("[Scene] A component of an unregistered type on '" + object.name() +
                             "' is not written");
            }
        }
        if (!components.empty()) {
            node["components"] = std::move(components);
        }
        JsonTree children = JsonTree::array();
        for (const Transform* child : transform.children()) {
            // The same test as in assignIds, so every child written here has an id.
            if (!child->sceneObject().isDestroying()) {
                children.push_back(writeObject(child->sceneObject()));
            }
        }
        if (!children.empty()) {
            node["children"] = std::move(children);
        }
        return node;
    }

    // Drops the ids of an object node (and its components and children) that nobody refers to.
    void dropUnusedIds(JsonTree& node) const {
        // Run this only when all objects are written: the last one may refer to the first, and an
        // id dropped too early would leave that reference without a target.
        dropUnusedId(node);
        if (auto components = node.find("components"); components != node.end()) {
            for (JsonTree& component : *components) {
                dropUnusedId(component);
            }
        }
        if (auto children = node.find("children"); children != node.end()) {
            for (JsonTree& child : *children) {
                dropUnusedIds(child);
            }
        }
    }

private:
    void dropUnusedId(JsonTree& node) const {
        if (auto id = node.find("id"); id != node.end()) {
            // The number is the one writeObject stored, so it can be compared directly with the
            // referenced ids.
            if (!m_context.referencedIds().contains(id->get<int>())) {
                node.erase(id);
            }
        }
    }

    const ComponentRegistry& m_registry;
    // Objects and components share one numbering, keyed by address, so an id is unique across both
    // kinds.
    std::unordered_map<const Object*, int> m_ids;
    WriteContext m_context;
};

} // namespace

JsonTree writeScene(const Scene& scene, const ComponentRegistry& registry) {
    TreeWriter writer(registry);
    // All roots get their ids before any is written, so a field in the first root can refer to
    // something in the last.
    for (const Transform* root : scene.roots()) {
        writer.assignIds(root->sceneObject());
    }
    JsonTree objects = JsonTree::array();
    for (const Transform* root : scene.roots()) {
        if (!root->sceneObject().isDestroying()) {
            objects.push_back(writer.writeObject(root->sceneObject()));
        }
    }
    // A loop of its own, because the set of referenced ids is complete only after the last root.
    for (JsonTree& object : objects) {
        writer.dropUnusedIds(object);
    }
    JsonTree document = JsonTree::object();
    document["objects"] = std::move(objects);
    return document;
}

JsonTree writeObjectTree(const SceneObject& object, const ComponentRegistry& registry) {
    TreeWriter writer(registry);
    // The object must not be in the middle of destruction: it would get no id, and writeObject
    // would throw on the lookup.
    writer.assignIds(object);
    JsonTree document = writer.writeObject(object);
    writer.dropUnusedIds(document);
    return document;
}

FileStatus saveScene(const Scene& scene, std::string_view path, const ComponentRegistry& registry) {
    // Indented by four spaces and ended with a newline, so saved scenes read and compare well as
    // text. A failure is logged and also returned, leaving the reaction to the caller.
    FileStatus status = files::writeText(path, writeScene(scene, registry).dump(4) + "\n");
    if (!status) {
        log::error("[Scene] Cannot save the scene '" + scene.name() + "': " + status.error);
    }
    return status;
}

} // namespace engine
