#pragma once
// The component registry: every component type that scene and template files may name, with
// its factory, its field table and the methods that editor-bound events may call.
//
//     void registerPreferenceComponents(engine::ComponentRegistry& registry) {
//         registry.add<PreferenceManager>("PreferenceManager")
//             .field("_bSetHash", &PreferenceManager::_bSetHash)
//             .method("DeleteStoredPrefs", &PreferenceManager::DeleteStoredPrefs);
//     }
//
// Registration is explicit: each library offers a register function that the application (and
// each test) calls once at start-up. Static registrar objects would be dropped by the linker from
// a static library when nothing else refers to their file. Registering the same type under the
// same name again is harmless: the first registration of a field or method name stays.
//
// Every scene object also offers the method "SetActive" (bool).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/BoundMethod.h"
#include "engine/scene/FieldTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// One registered component type, independent of its C++ type.
class ComponentType {
public:
    virtual ~ComponentType() = default;
    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

    const std::string& name() const { return m_name; }
    std::type_index type() const { return m_type; }

    // A new, unattached instance with default field values.
    virtual std::unique_ptr<Component> create() const = 0;
    // Reads a "fields" object onto an instance; unknown fields are errors, the rest is read.
    virtual bool readFields(const JsonTree& fields, Component& component,
                            ReadContext& context) const = 0;
    virtual JsonTree writeFields(const Component& component, WriteContext& context) const = 0;
    virtual void copyFields(const Component& from, Component& to, CopyContext& context) const = 0;
    virtual std::vector<std::string_view> fieldNames() const = 0;

    const BoundMethod* findMethod(std::string_view name) const;
    const std::vector<std::unique_ptr<BoundMethod>>& methods() const { return m_methods; }

protected:
    ComponentType(std::string name, std::type_index type) : m_name(std::move(name)), m_type(type) {}
    void addMethod(BoundMethod method);

private:
    std::string m_name;
    std::type_index m_type;
    // Held by pointer: stored calls keep pointers to their methods.
    std::vector<std::unique_ptr<BoundMethod>> m_methods;
};

namespace detail {

template <class C>
class TypedComponentType final : public ComponentType {
public:
    explicit TypedComponentType(std::string name)
        : ComponentType(name, typeid(C)), table(std::move(name)) {}

    std::unique_ptr<Component> create() const override { return std::make_unique<C>(); }
    bool readFields(const JsonTree& fields, Component& component,
                    ReadContext& context) const override {
        return table.read(fields, static_cast<C&>(component), context, UnknownFields::Report);
    }
    JsonTree writeFields(const Component& component, WriteContext& context) const override {
        return table.write(static_cast<const C&>(component), context);
    }
    void copyFields(const Component& from, Component& to, CopyContext& context) const override {
        table.copy(static_cast<const C&>(from), static_cast<C&>(to), context);
    }
    std::vector<std::string_view> fieldNames() const override { return table.names(); }

    using ComponentType::addMethod;
    FieldTable<C> table;
};

} // namespace detail

// Adds fields and methods to a registered type; returned by ComponentRegistry::add.
template <class C>
class ComponentRegistration {
public:
    explicit ComponentRegistration(detail::TypedComponentType<C>& type) : m_type(type) {}

    template <class V, class Base>
    ComponentRegistration& field(std::string_view name, V Base::*member) {
        m_type.table.field(name, member);
        return *this;
    }
    // A method stored calls can name: member functions of C (or of a base of C) taking no
    // argument, one constant argument, or an event's arguments. Return values are ignored.
    template <class F>
    ComponentRegistration& method(std::string_view name, F fn) {
        if (!m_type.findMethod(name)) {
            m_type.addMethod(makeBoundMethod<C>(name, fn));
        }
        return *this;
    }
    const FieldTable<C>& fields() const { return m_type.table; }
    const ComponentType& type() const { return m_type; }

private:
    detail::TypedComponentType<C>& m_type;
};

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the application registers into and files are read with by default.
    static ComponentRegistry& global();

    // Registers C (default constructible) under a name. A name or type already registered
    // differently is refused with a logged error; the returned registration then changes nothing.
    template <class C>
    ComponentRegistration<C> add(std::string name) {
        static_assert(std::is_base_of_v<Component, C>, "only components can be registered");
        static_assert(std::is_default_constructible_v<C>, "registered components need a "
                                                          "public default constructor");
        if (ComponentType* existing = findMutable(name)) {
            if (existing->type() == typeid(C)) {
                return ComponentRegistration<C>(
                    static_cast<detail::TypedComponentType<C>&>(*existing));
            }
        }
        auto type = std::make_unique<detail::TypedComponentType<C>>(name);
        auto& ref = *type;
        insert(std::move(type));
        return ComponentRegistration<C>(ref);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    // The type of a component's dynamic type; null when it is not registered.
    const ComponentType* find(const Component& component) const;
    template <class C>
    const ComponentType* find() const {
        return find(std::type_index(typeid(C)));
    }
    std::vector<const ComponentType*> types() const;

    // A method of an object: of its registered component type, or of any scene object.
    const BoundMethod* findMethod(const Object& target, std::string_view name) const;
    // The name messages use for a target's type: the registered name, "SceneObject", ...
    std::string targetTypeName(const Object& target) const;

private:
    ComponentType* findMutable(std::string_view name) const;
    // Takes a new type; refuses (and parks) one whose name or C++ type is taken.
    void insert(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> m_types;
    std::vector<std::unique_ptr<ComponentType>> m_refused; // kept alive for their registrations
    std::map<std::string, ComponentType*, std::less<>> m_byName;
    std::unordered_map<std::type_index, ComponentType*> m_byType;
    std::vector<std::unique_ptr<BoundMethod>> m_objectMethods;
};

} // namespace engine
