// Builds objects from scene and template documents (format in SceneFile.h).
//
// Two passes: the first makes every object and component and collects the ids, the second reads
// the component fields, so references may point forwards. All of it happens inside one
// World::BuildScope, so the first lifecycle notifications see complete objects.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "scene/SceneDocument.h"

#include <exception>

namespace engine {
namespace {

// Call readObject for every root first, then readFields once. Ids and pending fields pile up
// across the roots, which lets one root refer to another.
class TreeReader {
public:
    TreeReader(World& world, const ComponentRegistry& registry, ReadContext& context)
        : m_world(world), m_registry(registry), m_context(context) {}

    // First pass: the object, its components and its children.
    SceneObject* readObject(const JsonTree& node, Scene& scene, Transform* parent);
    // Second pass: the fields of every component made.
    void readFields();

private:
    // The fields pointer leads into the caller's document, which must stay unchanged and alive
    // until readFields is done. The path is a copy of the text, because the scopes that built it
    // have closed by then.
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        const JsonTree* fields;
        std::string path;
    };

    void readComponent(const JsonTree& node, SceneObject& object);
    void registerId(const JsonTree& id, Object& object);
    template <class T>
    bool readValue(const JsonTree& node, const char* key, T& value) {
        // Adds the key to the path for the length of the read, so codec errors name the exact
        // place. Callers make sure the key is present. On false the value is not to be used.
        JsonPathScope at(m_context.path(), key);
        return FieldCodec<T>::read(node[key], value, m_context);
    }

    World& m_world;
    const ComponentRegistry& m_registry;
    ReadContext& m_context;
    // Filled by registerId in the first pass and lent to the context in the second.
    ReferenceIds m_ids;
    std::vector<PendingFields> m_pending;
};

SceneObject* TreeReader::readObject(const JsonTree& node, Scene& scene, Transform* parent) {
    // Nothing is created for a node that is not an object; the null result tells the caller to
    // record no root.
    if (!node.is_object()) {
        m_context.error("expected an object, got " + describeJson(node));
        return nullptr;
    }
    std::string name = "Object";
    // Read ahead of the other keys because createObject needs the name; the loop below then skips
    // it.
    if (node.contains("name")) {
        readValue(node, "name", name);
    }
    // A child takes its place from its parent, so the scene matters only for roots.
    SceneObject& object = parent ? m_world.createObject(std::move(name), *parent)
                                 : m_world.createObject(name, &scene);
    Transform& transform = object.transform();
    // Walking the keys that are present, instead of asking for the known ones, is what lets a
    // misspelt key be reported. A bad value costs only its own setting; the object and its other
    // keys are still read.
    for (const auto& [key, value] : node.items()) {
        if (key == "name") {
            continue;
        }
        if (key == "id") {
            JsonPathScope at(m_context.path(), key);
            registerId(value, object);
        } else if (key == "tag") {
            std::string tag;
            if (readValue(node, "tag", tag)) {
                object.setTag(std::move(tag));
            }
        } else if (key == "layer") {
            int layer = 0;
            if (readValue(node, "layer", layer)) {
                // Both ends are allowed: 31 is set, 32 is reported and the object keeps the layer
                // it was created with.
                if (layer < 0 || layer > 31) {
                    JsonPathScope at(m_context.path(), key);
                    m_context.error("a layer is 0 to 31, not " + std::to_string(layer));
                } else {
                    object.setLayer(layer);
                }
            }
        } else if (key == "active") {
            bool active = true;
            if (readValue(node, "active", active)) {
                object.setActive(active);
            }
        } else if (key == "position") {
            glm::vec3 position;
            if (readValue(node, "position", position)) {
                transform.setLocalPosition(position);
            }
        } else if (key == "rotation") {
            // The number of elements picks the form: [0, 90, 0] is read as Euler angles in
            // degrees. Everything else goes to the quaternion codec, which also reports values
            // that fit neither form.
            if (value.is_array() && value.size() == 3) {
                glm::vec3 degrees;
                if (readValue(node, "rotation", degrees)) {
                    transform.setLocalEulerAngles(degrees);
                }
            } else {
                glm::quat rotation;
                if (readValue(node, "rotation", rotation)) {
                    transform.setLocalRotation(rotation);
                }
            }
        } else if (key == "scale") {
            glm::vec3 scale;
            if (readValue(node, "scale", scale)) {
                transform.setLocalScale(scale);
            }
        } else if (key == "components" || key == "children") {
            // Both lists share the array check and the indexed path; only the reader called for
            // each element differs.
            JsonPathScope at(m_context.path(), key);
            if (!value.is_array()) {
                m_context.error("expected an array, got " + describeJson(value));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                JsonPathScope element(m_context.path(), i);
                if (key == "components") {
                    readComponent(value[i], object);
                } else {
                    // The result can be dropped: a child is already attached through its parent,
                    // and a node that gave null has been reported.
                    readObject(value[i], scene, &transform);
                }
            }
        } else {
            JsonPathScope at(m_context.path(), key);
            m_context.error("unknown key '" + key + "'");
        }
    }
    return &object;
}

void TreeReader::readComponent(const JsonTree& node, SceneObject& object) {
    if (!node.is_object()) {
        m_context.error("expected a component, got " + describeJson(node));
        return;
    }
    if (!node.contains("type") || !node["type"].is_string()) {
        m_context.error("a component needs a \"type\" name");
        return;
    }
    const std::string& typeName = node["type"].get_ref<const std::string&>();
    // An unknown type loses this component alone. Its id is never registered, so references to it
    // will find nothing in m_ids.
    const ComponentType* type = m_registry.find(typeName);
    if (!type) {
        m_context.error("unknown component type '" + typeName + "'");
        return;
    }
    Component& component = object.addComponent(type->create());
    for (const auto& [key, value] : node.items()) {
        JsonPathScope at(m_context.path(), key);
        if (key == "type") {
            continue;
        }
        if (key == "id") {
            registerId(value, component);
        } else if (key == "enabled") {
            bool enabled = true;
            // Uses the codec directly, since the path scope for this key is already open;
            // readValue would add the key a second time.
            if (FieldCodec<bool>::read(value, enabled, m_context)) {
                component.setEnabled(enabled);
            }
        } else if (key == "fields") {
            // Put off until all ids are known, because a field may refer to an object further down
            // in the document.
            m_pending.push_back({&component, type, &value, m_context.path().text()});
        } else {
            m_context.error("unknown key '" + key + "'");
        }
    }
}

void TreeReader::registerId(const JsonTree& id, Object& object) {
    // An empty key means the value cannot serve as an id. The object or component stays, but
    // nothing can refer to it.
    const std::string key = ReadContext::idKey(id);
    if (key.empty()) {
        m_context.error("an id must be a string or a whole number, got " + describeJson(id));
        return;
    }
    // emplace does not overwrite, so the first holder keeps the id. If two objects both have the
    // id 5, references to 5 lead to the first one; the second is still built.
    if (!m_ids.emplace(key, &object).second) {
        m_context.error("the id '" + key + "' is used twice; this one is ignored");
    }
}

void TreeReader::readFields() {
    // Lent only now, when the table holds the ids of the whole document.
    m_context.setReferences(&m_ids);
    const std::string outerPath = m_context.path().text();
    for (const PendingFields& pending : m_pending) {
        // Anything destroyed since the first pass gets no fields.
        if (!pending.component->isAlive()) {
            continue;
        }
        // Restores the place the component had in the document, so errors name it and not the spot
        // where this pass runs.
        m_context.path().set(pending.path);
        pending.type->readFields(*pending.fields, *pending.component, m_context);
    }
    // The table belongs to this reader and the context does not, so the loan ends here and the
    // caller's path is put back.
    m_context.path().set(outerPath);
    m_context.setReferences(nullptr);
}

// Runs a read, turning anything unexpected that escapes into one logged error.
template <class F>
void guarded(ReadContext& context, F&& read) {
    // The callers pass both passes as one function, so a failure in the first also skips
    // readFields. Objects made and roots recorded up to that point stay.
    try {
        read();
    } catch (const std::exception& e) {
        context.error(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        context.error("unexpected failure");
    }
}

} // namespace

SceneReadResult readScene(World& world, Scene& scene, const JsonTree& document,
                          std::string_view fileName, const ComponentRegistry& registry) {
    SceneReadResult result;
    ReadContext context{std::string(fileName)};
    context.setRegistry(&registry);
    // Only a wrong outer shape leaves parsed false. Later errors raise errorCount while parsed
    // stays true, so callers that care about a flawless read must check both.
    if (!document.is_object() || !document.contains("objects")) {
        context.error("expected a scene {\"objects\": [...]}, got " + describeJson(document));
        result.errorCount = context.errorCount();
        return result;
    }
    result.parsed = true;
    // Opened before the first object and closed on return, after the second pass, so notifications
    // do not see components without their fields.
    World::BuildScope build(world);
    TreeReader reader(world, registry, context);
    guarded(context, [&] {
        for (const auto& [key, value] : document.items()) {
            JsonPathScope at(context.path(), key);
            if (key != "objects") {
                context.error("unknown key '" + key + "'");
                continue;
            }
            if (!value.is_array()) {
                context.error("expected an array of objects, got " + describeJson(value));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                JsonPathScope element(context.path(), i);
                // Nodes that gave no object are left out, so positions can shift: if the second of
                // three elements is a number, roots holds two entries and roots[1] comes from the
                // third element.
                if (SceneObject* object = reader.readObject(value[i], scene, nullptr)) {
                    result.roots.push_back(object);
                }
            }
        }
        // Once, after all roots, so that references between them resolve.
        reader.readFields();
    });
    result.errorCount = context.errorCount();
    return result;
}

SceneReadResult readSceneText(World& world, Scene& scene, std::string_view text,
                              std::string_view fileName, const ComponentRegistry& registry) {
    JsonTree document;
    // There is no ReadContext yet to count the error that parseDocument logged, so the count is
    // set by hand.
    if (!detail::parseDocument(text, fileName, document)) {
        SceneReadResult result;
        result.errorCount = 1;
        return result;
    }
    return readScene(world, scene, document, fileName, registry);
}

SceneReadResult readObjectTree(World& world, Scene& scene, const JsonTree& document,
                               std::string_view fileName, const ComponentRegistry& registry,
                               Transform* parent) {
    SceneReadResult result;
    ReadContext context{std::string(fileName)};
    context.setRegistry(&registry);
    // Here the document is itself the root object, with no "objects" list around it, so a
    // successful read gives at most one root.
    if (!document.is_object()) {
        context.error("expected an object tree, got " + describeJson(document));
        result.errorCount = context.errorCount();
        return result;
    }
    result.parsed = true;
    World::BuildScope build(world);
    TreeReader reader(world, registry, context);
    guarded(context, [&] {
        if (SceneObject* object = reader.readObject(document, scene, parent)) {
            result.roots.push_back(object);
        }
        // Runs even when no root was made; the pending list is then empty.
        reader.readFields();
    });
    result.errorCount = context.errorCount();
    return result;
}

namespace detail {

bool parseDocument(std::string_view text, std::string_view fileName, JsonTree& out,
                   std::string* error) {
    JsonParseResult parsed = parseJson(text);
    // On failure the caller's tree is left untouched. The message is logged here, so callers that
    // take it through the error pointer need not log it again.
    if (!parsed.ok()) {
        const std::string message =
            std::string(fileName) + ": not valid JSON: " + parsed.error->message;
        log::error("[Scene] " + message);
        if (error) {
            *error = message;
        }
        return false;
    }
    out = std::move(parsed.tree);
    return true;
}

std::string documentName(std::string_view path) {
    // Both kinds of slash are accepted, so "scenes\Start.scene.json" works like the form with a
    // forward slash.
    if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    // Each suffix is tried once, in this order, and ".json" must go first to uncover the others:
    // "Door.template.json" becomes "Door.template" and then "Door". The order also limits what is
    // cut: "A.scene.template.json" gives "A.scene".
    for (std::string_view suffix : {".json", ".scene", ".template"}) {
        // Strictly longer, so a file called just ".json" keeps its name instead of ending up with
        // an empty one.
        if (path.size() > suffix.size() && path.ends_with(suffix)) {
            path.remove_suffix(suffix.size());
        }
    }
    return std::string(path);
}

} // namespace detail
} // namespace engine
