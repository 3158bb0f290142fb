/*
 * Carries the state that travels along while fields are read or written: the path to the current
 * value, the collected errors and the maps between ids and objects. Readers push keys and indices
 * on the path, so error can say where a value was found. readReference turns {"ref": id} into an
 * object and WriteContext::reference does the reverse, both relying on an id map that may be
 * absent.
 */
#include "engine/scene/FieldContext.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ComponentRegistry.h"

#include <cmath>

namespace engine {

void JsonPath::pushKey(std::string_view key) {
    // No dot in front of the first key, and pushIndex adds none either, which gives paths like
    // "objects[2].name".
    if (!m_text.empty()) {
        m_text += '.';
    }
    m_text += key;
}

void JsonPath::pushIndex(std::size_t index) {
    m_text += '[';
    m_text += std::to_string(index);
    m_text += ']';
}

// ---- reading

namespace {
// The resolver of the innermost ReadResolverScope.
thread_local ReadResolver* t_scopedResolver = nullptr;
} // namespace

// Remembers the scope around it, so scopes nest. They must end in reverse order on the same
// thread, because the destructor puts the outer resolver back.
ReadResolverScope::ReadResolverScope(ReadResolver* resolver) : m_outer(t_scopedResolver) {
    t_scopedResolver = resolver;
}

ReadResolverScope::~ReadResolverScope() {
    t_scopedResolver = m_outer;
}

ReadContext::ReadContext(std::string file, bool logErrors)
    : m_file(std::move(file)), m_resolver(t_scopedResolver), m_log(logErrors) {}

// Builds "file: path: cause" and leaves out the parts that are empty. The message is stored even
// when logging is off, so callers can still collect it.
void ReadContext::error(std::string_view cause) {
    std::string message;
    if (!m_file.empty()) {
        message += m_file;
        message += ": ";
    }
    if (!m_path.text().empty()) {
        message += m_path.text();
        message += ": ";
    }
    message += cause;
    if (m_log) {
        log::error("[Scene] " + message);
    }
    m_errors.push_back(std::move(message));
}

// Brings ids to one text form, so 7, 7.0 and "7" name the same object. An empty result means that
// the value cannot be an id.
std::string ReadContext::idKey(const JsonTree& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number_unsigned()) {
        return std::to_string(id.get<unsigned long long>());
    }
    if (id.is_number_integer()) {
        return std::to_string(id.get<long long>());
    }
    if (id.is_number_float()) {
        const double value = id.get<double>();
        // Below 1e15 a double still holds whole numbers exactly, so the digits are those of the
        // id. Larger values and fractions are refused.
        if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15) {
            return std::to_string(static_cast<long long>(value));
        }
    }
    return {};
}

bool ReadContext::readReference(const JsonTree& value, Object*& out) {
    // Null is a valid reference to nothing and works without an id map. On failure out is left as
    // it was.
    if (value.is_null()) {
        out = nullptr;
        return true;
    }
    // The size test refuses extra keys beside "ref", and contains must hold before the lookup
    // further down.
    if (!value.is_object() || value.size() != 1 || !value.contains("ref")) {
        error("expected a reference {\"ref\": id} or null, got " + describeJson(value));
        return false;
    }
    const std::string key = idKey(value["ref"]);
    if (key.empty()) {
        error("a reference id must be a string or a whole number, got " +
              describeJson(value["ref"]));
        return false;
    }
    if (!m_ids) {
        error("references cannot be read here (reference '" + key + "')");
        return false;
    }
    const auto found = m_ids->find(key);
    if (found == m_ids->end()) {
        error("dangling reference id '" + key + "'");
        return false;
    }
    out = found->second;
    return true;
}

const ComponentRegistry& ReadContext::registry() const {
    return m_registry ? *m_registry : ComponentRegistry::global();
}

std::string ReadContext::describe(const Object& object) const {
    if (const auto* sceneObject = dynamic_cast<const SceneObject*>(&object)) {
        return "object '" + sceneObject->name() + "'";
    }
    if (const auto* component = dynamic_cast<const Component*>(&object)) {
        return registry().targetTypeName(object) + " on '" + component->name() + "'";
    }
    return "object #" + std::to_string(object.instanceId());
}

// ---- writing

JsonTree WriteContext::reference(const Object* target) {
    if (!target) {
        return nullptr;
    }
    // Without an id map references are written as null and no warning is logged, unlike a target
    // that is missing from the map.
    if (!m_ids) {
        return nullptr;
    }
    const auto found = m_ids->find(target);
    if (found == m_ids->end()) {
        log::warning("[Scene] " + m_path.text() +
                     ": the reference points outside the written objects and is written as null");
        return nullptr;
    }
    // Notes that the id is in use, just for references that were really written.
    m_referenced.insert(found->second);
    JsonTree reference = JsonTree::object();
    reference["ref"] = found->second;
    return reference;
}

// ---- messages

std::string describeJson(const JsonTree& value) {
    switch (value.type()) {
    case JsonTree::value_t::null:
        return "null";
    case JsonTree::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case JsonTree::value_t::string: {
        std::string text = value.get<std::string>();
        if (text.size() > 40) {
            // 37 characters plus the three dots bring a long string back to the limit of 40.
            text = text.substr(0, 37) + "...";
        }
        return "string \"" + text + "\"";
    }
    case JsonTree::value_t::number_integer:
    case JsonTree::value_t::number_unsigned:
    case JsonTree::value_t::number_float:
        return "number " + value.dump();
    case JsonTree::value_t::array:
        return "an array of " + std::to_string(value.size());
    case JsonTree::value_t::object:
        return "an object";
    default:
        return "a value of another kind";
    }
}

} // namespace engine
