/*
 * Holds the known component types, found by name or by C++ type, and the methods that events can
 * call on them. insert takes ownership of a type and fills both lookup maps with pointers to it.
 * findMethod and targetTypeName accept a plain Object and sort out by dynamic_cast whether it is a
 * scene object, which has a fixed method list, or a component, which goes through its registered
 * type.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

// ---- ComponentType

const BoundMethod* ComponentType::findMethod(std::string_view name) const {
    for (const auto& method : m_methods) {
        if (method->name == name) {
            return method.get();
        }
    }
    return nullptr;
}

void ComponentType::addMethod(BoundMethod method) {
    // Allocated one by one so that a BoundMethod keeps its address when the vector grows; bound
    // calls hold on to that pointer.
    m_methods.push_back(std::make_unique<BoundMethod>(std::move(method)));
}

// ---- ComponentRegistry

ComponentRegistry::ComponentRegistry() {
    m_objectMethods.push_back(std::make_unique<BoundMethod>(
        makeBoundMethod<SceneObject>("SetActive", &SceneObject::setActive)));
}

ComponentRegistry::~ComponentRegistry() = default;

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType* ComponentRegistry::findMutable(std::string_view name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

void ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    // Both checks run before anything is stored, so a type is either in both maps and the list or
    // in none of them. The first registration wins.
    if (findMutable(type->name())) {
        log::error("[ComponentRegistry] The name '" + type->name() +
                   "' is already registered for another type; the new registration is ignored");
        // A refused type is kept alive, not freed, so references to it remain usable, but the
        // lookups and types() do not return it.
        m_refused.push_back(std::move(type));
        return;
    }
    if (const auto sameType = m_byType.find(type->type()); sameType != m_byType.end()) {
        log::error("[ComponentRegistry] '" + type->name() + "' is already registered as '" +
                   sameType->second->name() + "'; the new registration is ignored");
        m_refused.push_back(std::move(type));
        return;
    }
    // The maps hold bare pointers, which stay valid because the move below hands over ownership
    // without moving the type itself.
    m_byName.emplace(type->name(), type.get());
    m_byType.emplace(type->type(), type.get());
    m_types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    return findMutable(name);
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    const auto found = m_byType.find(type);
    return found == m_byType.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::find(const Component& component) const {
    // The exact dynamic type only: the type's functions cast the component to it.
    return find(std::type_index(typeid(component)));
}

std::vector<const ComponentType*> ComponentRegistry::types() const {
    std::vector<const ComponentType*> result;
    result.reserve(m_types.size());
    for (const auto& type : m_types) {
        result.push_back(type.get());
    }
    return result;
}

const BoundMethod* ComponentRegistry::findMethod(const Object& target,
                                                 std::string_view name) const {
    if (dynamic_cast<const SceneObject*>(&target)) {
        for (const auto& method : m_objectMethods) {
            if (method->name == name) {
                return method.get();
            }
        }
        // No fallback to the components of the object: a call to a component's method has to
        // target that component.
        return nullptr;
    }
    if (const auto* component = dynamic_cast<const Component*>(&target)) {
        // A component whose exact type is not registered has no methods here, even if its base
        // class is registered.
        if (const ComponentType* type = find(*component)) {
            return type->findMethod(name);
        }
    }
    return nullptr;
}

std::string ComponentRegistry::targetTypeName(const Object& target) const {
    if (dynamic_cast<const SceneObject*>(&target)) {
        return "SceneObject";
    }
    if (const auto* component = dynamic_cast<const Component*>(&target)) {
        if (const ComponentType* type = find(*component)) {
            return type->name();
        }
        return "an unregistered component";
    }
    return "an object";
}

} // namespace engine
