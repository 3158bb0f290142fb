#pragma once
// Editor-bound events: an Event whose first listeners are stored calls that a scene or template
// file wires up, so a designer can connect a button to a method without code.
//
// A field of type BoundEvent<Args...> is written in files as a list of calls:
//
//     "onClick": [
//         {"target": {"ref": 12}, "method": "DeleteStoredPrefs"},
//         {"target": {"ref": 3}, "method": "SetActive", "argument": false}
//     ]
//
// invoke() runs the stored calls in their stored order, then the run-time listeners (Event.h).
// A call with an "argument" passes that constant; a call without one passes nothing to a method
// that takes nothing, and passes the event's own arguments to a method that takes exactly those
// (a dynamic call). A call whose target or method cannot be found is logged once, when the file
// is read, and left out; the other calls work. A call whose target has been destroyed since is
// skipped quietly. Copying an event (field tables, templates) copies its stored calls, remapped
// to the copied objects; run-time listeners are never copied.
//
// Code that holds the event as its base Event<Args...> and invokes it through that reaches only
// the run-time listeners; invoke the BoundEvent itself.

#include "engine/core/Event.h"
#include "engine/scene/BoundMethod.h"
#include "engine/scene/FieldCodec.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class ComponentRegistry;

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    BoundArgument argument; // the constant, std::monostate for none
    bool dynamic = false;   // passes the event's arguments
    const BoundMethod* bound = nullptr;
};

// The stored calls of one event; the part of BoundEvent that does not depend on its arguments.
class PersistentCalls {
public:
    PersistentCalls();
    PersistentCalls(const PersistentCalls& other);
    PersistentCalls& operator=(const PersistentCalls& other);
    ~PersistentCalls();

    // Appends a call to a method of the target (a registered component or a scene object).
    // Fails, binding nothing, when the method is missing or the argument does not fit; the cause
    // goes to *error. A null registry means the global one.
    bool add(Object& target, std::string_view method, BoundArgument argument,
             std::type_index eventSignature, const ComponentRegistry* registry = nullptr,
             std::string* error = nullptr);
    const std::vector<PersistentCall>& calls() const { return m_state->calls; }
    std::size_t size() const { return m_state->calls.size(); }
    void clear() { m_state->calls.clear(); }

    // Runs the calls in order. Returns false when a call destroyed the owner of these calls.
    bool invoke(const void* const* argv) const;

    // Replaces the calls with those of a JSON list; bad entries are recorded and left out.
    bool read(const JsonTree& json, std::type_index eventSignature, ReadContext& context);
    JsonTree write(WriteContext& context) const;
    // Replaces the calls with another list's, their targets and arguments remapped.
    void copyFrom(const PersistentCalls& other, CopyContext& context);

private:
    struct State {
        std::vector<PersistentCall> calls;
        bool closed = false;
    };
    std::shared_ptr<State> m_state;
};

template <class... Args>
class BoundEvent : public Event<Args...> {
public:
    BoundEvent() = default;
    BoundEvent(const BoundEvent& other) : Event<Args...>(other), m_persistent(other.m_persistent) {}
    BoundEvent& operator=(const BoundEvent& other) {
        m_persistent = other.m_persistent;
        return *this;
    }

    // The argument types stored calls are matched against.
    static std::type_index signature() { return typeid(void(std::remove_cvref_t<Args>...)); }

    bool addPersistentCall(Object& target, std::string_view method, BoundArgument argument = {},
                           const ComponentRegistry* registry = nullptr,
                           std::string* error = nullptr) {
        return m_persistent.add(target, method, std::move(argument), signature(), registry, error);
    }
    PersistentCalls& persistentCalls() { return m_persistent; }
    const PersistentCalls& persistentCalls() const { return m_persistent; }

    // Stored calls first, then run-time listeners.
    void invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0) {
            if (!m_persistent.invoke(nullptr)) {
                return; // the event was destroyed by a call
            }
        } else {
            const void* argv[] = {static_cast<const void*>(&args)...};
            if (!m_persistent.invoke(argv)) {
                return;
            }
        }
        Event<Args...>::invoke(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

private:
    PersistentCalls m_persistent;
};

template <class... Args>
struct FieldCodec<BoundEvent<Args...>> {
    using EventType = BoundEvent<Args...>;
    static constexpr bool remaps = true;
    static bool read(const JsonTree& json, EventType& value, ReadContext& context) {
        return value.persistentCalls().read(json, EventType::signature(), context);
    }
    static JsonTree write(const EventType& value, WriteContext& context) {
        return value.persistentCalls().write(context);
    }
    static void copy(const EventType& from, EventType& to, CopyContext& context) {
        to.persistentCalls().copyFrom(from.persistentCalls(), context);
    }
};

} // namespace engine
