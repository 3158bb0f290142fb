/*
 * Keeps the list of calls that an event makes on scene objects and components, and runs them when
 * the event fires. A new call enters through add from code or through read from JSON; both end in
 * bindCall, which finds the method in the registry and decides whether it runs with a stored
 * constant or with the event's own arguments. After that invoke runs the list, write turns it back
 * into JSON, and copyFrom points it at copied objects. The list lives in a shared state, so a call
 * may destroy the owner while invoke is still running.
 */
#include "engine/scene/BoundEvent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

#include <exception>

namespace engine {

// The cases follow the order of the alternatives in BoundArgument, so index 4 is the string.
// Reordering the variant means changing this switch too. Index 0 falls to the default and means
// that no constant was given.
ArgumentKind argumentKind(const BoundArgument& argument) {
    switch (argument.index()) {
    case 1:
        return ArgumentKind::Bool;
    case 2:
        return ArgumentKind::Int;
    case 3:
        return ArgumentKind::Float;
    case 4:
        return ArgumentKind::String;
    case 5:
        return ArgumentKind::Reference;
    default:
        return ArgumentKind::None;
    }
}

namespace {

// The words carry their own article because bindCall puts them straight into sentences such as
// "takes a number, not a string".
const char* kindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Bool:
        return "a bool";
    case ArgumentKind::Int:
        return "a whole number";
    case ArgumentKind::Float:
        return "a number";
    case ArgumentKind::String:
        return "a string";
    case ArgumentKind::Reference:
        return "a reference";
    default:
        return "nothing";
    }
}

std::string targetName(const Object& target) {
    if (const auto* object = dynamic_cast<const SceneObject*>(&target)) {
        return object->name();
    }
    if (const auto* component = dynamic_cast<const Component*>(&target)) {
        return component->name();
    }
    // Neither a scene object nor a component, so the instance id stands in for a name, as in
    // "#12".
    return "#" + std::to_string(target.instanceId());
}

// Resolves the method of a call and fits the argument to it.
bool bindCall(PersistentCall& call, Object& target, std::string_view methodName,
              BoundArgument argument, std::type_index eventSignature,
              const ComponentRegistry& registry, std::string& cause) {
    // A failure after this lookup leaves the call half filled, so add and read both bind into a
    // local call and drop it when the result is false.
    const BoundMethod* method = registry.findMethod(target, methodName);
    if (!method) {
        cause = "no method '" + std::string(methodName) + "' on " +
                registry.targetTypeName(target) + " '" + targetName(target) + "'";
        return false;
    }
    call.target = Ref<Object>(&target);
    call.method = std::string(methodName);
    // A bare pointer into the registry, which therefore has to outlive the call. The name is
    // stored beside it because write needs the text.
    call.bound = method;
    call.dynamic = false;
    const ArgumentKind given = argumentKind(argument);
    if (given == ArgumentKind::None) {
        // Tested before the signature, so a method without parameters can be bound to an event of
        // any signature.
        if (method->arity == 0) {
            return true;
        }
        // The types must be identical: callDynamic gets the event's arguments as untyped pointers,
        // so nothing could convert them on the way.
        if (method->signature == eventSignature) {
            call.dynamic = true;
            return true;
        }
        cause =
            "method '" + method->name + "' needs " + kindName(method->constantKind) + " argument";
        // Replaces the message above, which would make no sense for a method that has no constant
        // kind to name.
        if (method->constantKind == ArgumentKind::None) {
            cause = "method '" + method->name +
                    "' takes arguments that are neither a constant nor the event's own";
        }
        return false;
    }
    if (method->constantKind == ArgumentKind::None) {
        cause = "method '" + method->name + "' takes no constant argument";
        return false;
    }
    // The one conversion allowed: a whole number widens for a float method, so 3 is stored as
    // 3.0f. A float given to an int method falls through to the error.
    if (given == ArgumentKind::Int && method->constantKind == ArgumentKind::Float) {
        argument = static_cast<float>(std::get<int>(argument));
    } else if (given != method->constantKind) {
        cause = "method '" + method->name + "' takes " + kindName(method->constantKind) + ", not " +
                kindName(given);
        return false;
    }
    if (method->constantKind == ArgumentKind::Reference) {
        Object* object = std::get<Ref<Object>>(argument).get();
        // A null reference is a valid constant and skips the type check, since there is no object
        // to fit.
        if (object) {
            Object* fitted = method->fitReference(object);
            if (!fitted) {
                cause = "the argument of method '" + method->name + "' does not fit its parameter";
                return false;
            }
            // Store the pointer that fitReference returned, not the one that was passed in,
            // because that is the one accepted for the parameter.
            argument = Ref<Object>(fitted);
        }
    }
    call.argument = std::move(argument);
    return true;
}

// Reads the constant argument of a call in the kind its method takes.
bool readArgument(const JsonTree& json, const BoundMethod& method, BoundArgument& out,
                  ReadContext& context) {
    // The method's kind picks the codec, not the shape of the JSON. The result therefore already
    // has the kind that bindCall compares against, and its int to float step matters just for
    // arguments that come from add.
    switch (method.constantKind) {
    case ArgumentKind::Bool: {
        bool value = false;
        if (!FieldCodec<bool>::read(json, value, context)) {
            return false;
        }
        out = value;
        return true;
    }
    case ArgumentKind::Int: {
        int value = 0;
        if (!FieldCodec<int>::read(json, value, context)) {
            return false;
        }
        out = value;
        return true;
    }
    case ArgumentKind::Float: {
        float value = 0;
        if (!FieldCodec<float>::read(json, value, context)) {
            return false;
        }
        out = value;
        return true;
    }
    case ArgumentKind::String: {
        std::string value;
        if (!FieldCodec<std::string>::read(json, value, context)) {
            return false;
        }
        out = std::move(value);
        return true;
    }
    case ArgumentKind::Reference: {
        Object* object = nullptr;
        // JSON null succeeds with a null object. The argument then still holds a reference, so
        // bindCall sees a constant that was given, unlike a call with no "argument" key.
        if (!context.readReference(json, object)) {
            return false;
        }
        out = Ref<Object>(object);
        return true;
    }
    default:
        context.error("method '" + method.name + "' takes no constant argument");
        return false;
    }
}

// One entry of a list of calls; records one error and returns false when it cannot be bound.
bool readCall(const JsonTree& json, std::type_index eventSignature, ReadContext& context,
              PersistentCall& call) {
    if (!json.is_object()) {
        context.error("expected a call {\"target\": {\"ref\": id}, \"method\": name}, got " +
                      describeJson(json));
        return false;
    }
    // Unknown keys are refused first, so a misspelt "argument" is reported instead of leaving the
    // call bound without its constant.
    for (const auto& [key, value] : json.items()) {
        if (key != "target" && key != "method" && key != "argument") {
            JsonPathScope at(context.path(), key);
            context.error("unknown key '" + key + "' in a call");
            return false;
        }
    }
    // Must come before the lookups below: operator[] on a const tree may not be used with a
    // missing key.
    if (!json.contains("target") || !json.contains("method")) {
        context.error("a call needs a \"target\" and a \"method\"");
        return false;
    }
    Object* target = nullptr;
    {
        JsonPathScope at(context.path(), "target");
        if (!context.readReference(json["target"], target)) {
            return false;
        }
        // readReference accepts null as a valid reference, so a call without a target has to be
        // refused here.
        if (!target) {
            context.error("the call has no target");
            return false;
        }
    }
    const JsonTree& methodJson = json["method"];
    if (!methodJson.is_string()) {
        JsonPathScope at(context.path(), "method");
        context.error("expected a method name, got " + describeJson(methodJson));
        return false;
    }
    const std::string& methodName = methodJson.get_ref<const std::string&>();
    // bindCall looks the method up again; it is needed here already because its constant kind
    // decides how the argument is read.
    const BoundMethod* method = context.registry().findMethod(*target, methodName);
    BoundArgument argument;
    // With an unknown method the argument is left unread, and bindCall then reports the missing
    // method as the single error for this entry.
    if (method && json.contains("argument")) {
        JsonPathScope at(context.path(), "argument");
        if (!readArgument(json["argument"], *method, argument, context)) {
            return false;
        }
    }
    std::string cause;
    if (!bindCall(call, *target, methodName, std::move(argument), eventSignature,
                  context.registry(), cause)) {
        // Binding errors are placed at "method" even when the argument is at fault, since it is
        // the method that sets what fits.
        JsonPathScope at(context.path(), "method");
        context.error(cause);
        return false;
    }
    return true;
}

} // namespace

PersistentCalls::PersistentCalls() : m_state(std::make_shared<State>()) {}

// The copy gets a state of its own, so changing or destroying one list leaves the other alone. The
// calls still point at the same targets; copyFrom is the variant that remaps them.
PersistentCalls::PersistentCalls(const PersistentCalls& other)
    : m_state(std::make_shared<State>()) {
    m_state->calls = other.m_state->calls;
}

PersistentCalls& PersistentCalls::operator=(const PersistentCalls& other) {
    if (this != &other) {
        // Fills the existing state instead of replacing it, so an invoke that is running on this
        // object sees the new list and can still see the closed flag.
        m_state->calls = other.m_state->calls;
    }
    return *this;
}

PersistentCalls::~PersistentCalls() {
    // A running invoke holds its own share of the state, so the flag outlives this object and
    // tells the loop to stop.
    m_state->closed = true;
}

bool PersistentCalls::add(Object& target, std::string_view method, BoundArgument argument,
                          std::type_index eventSignature, const ComponentRegistry* registry,
                          std::string* error) {
    PersistentCall call;
    std::string cause;
    // Without a registry the global one is used. When binding fails the list stays as it was, and
    // the cause is handed over if the caller asked for it.
    if (!bindCall(call, target, method, std::move(argument), eventSignature,
                  registry ? *registry : ComponentRegistry::global(), cause)) {
        if (error) {
            *error = cause;
        }
        return false;
    }
    m_state->calls.push_back(std::move(call));
    return true;
}

bool PersistentCalls::invoke(const void* const* argv) const {
    // Keep the state: a call may destroy the event's owner, or change the list.
    const std::shared_ptr<State> state = m_state;
    // The count is fixed at the start, so calls added by a running call wait for the next invoke.
    // With three calls, a fourth added by the first does not run this time; if the first empties
    // the list instead, the size test ends the loop after one.
    const std::size_t count = state->calls.size();
    for (std::size_t i = 0; i < count && i < state->calls.size() && !state->closed; ++i) {
        const PersistentCall& entry = state->calls[i];
        // The target is copied out of the entry because the call may change the list and leave the
        // entry reference dangling. The method pointer stays good, as it points into the registry.
        const Ref<Object> target = entry.target;
        const BoundMethod* method = entry.bound;
        Object* object = target.get();
        if (!object || !method) {
            continue; // the target is gone
        }
        // An exception is logged and ends just this call; the ones after it still run.
        try {
            if (entry.dynamic) {
                method->callDynamic(*object, argv);
            } else {
                // A copy for the same reason as the target: the method may still be using its
                // argument when the list changes under it.
                const BoundArgument argument = entry.argument;
                method->callConstant(*object, argument);
            }
        } catch (const std::exception& e) {
            log::error("[BoundEvent] The call to '" + method->name + "' failed: " + e.what());
        } catch (...) {
            log::error("[BoundEvent] The call to '" + method->name + "' failed");
        }
    }
    // False means that the owner was destroyed during the run, so the caller must not touch it any
    // more.
    return !state->closed;
}

bool PersistentCalls::read(const JsonTree& json, std::type_index eventSignature,
                           ReadContext& context) {
    if (!json.is_array()) {
        context.error("expected a list of calls, got " + describeJson(json));
        return false;
    }
    std::vector<PersistentCall> calls;
    calls.reserve(json.size());
    bool ok = true;
    // A bad entry is skipped and the loop goes on, so one pass reports the errors of the whole
    // list. With three entries and a bad second one, two calls are kept and the result is false.
    for (std::size_t i = 0; i < json.size(); ++i) {
        JsonPathScope at(context.path(), i);
        PersistentCall call;
        if (readCall(json[i], eventSignature, context, call)) {
            calls.push_back(std::move(call));
        } else {
            ok = false;
        }
    }
    // The old list is replaced even when some entries failed. Only JSON that is not an array
    // leaves it untouched.
    m_state->calls = std::move(calls);
    return ok;
}

JsonTree PersistentCalls::write(WriteContext& context) const {
    JsonTree list = JsonTree::array();
    for (std::size_t i = 0; i < m_state->calls.size(); ++i) {
        const PersistentCall& call = m_state->calls[i];
        JsonPathScope at(context.path(), i);
        JsonTree entry = JsonTree::object();
        entry["target"] = context.reference(call.target.get());
        entry["method"] = call.method;
        // A call without a constant gets no "argument" key. Whether it passes the event's
        // arguments is not written either, since bindCall works that out again on reading.
        switch (argumentKind(call.argument)) {
        case ArgumentKind::Bool:
            entry["argument"] = std::get<bool>(call.argument);
            break;
        case ArgumentKind::Int:
            entry["argument"] = std::get<int>(call.argument);
            break;
        case ArgumentKind::Float:
            entry["argument"] = detail::jsonFloat(std::get<float>(call.argument));
            break;
        case ArgumentKind::String:
            entry["argument"] = std::get<std::string>(call.argument);
            break;
        case ArgumentKind::Reference:
            entry["argument"] = context.reference(std::get<Ref<Object>>(call.argument).get());
            break;
        default:
            break;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

void PersistentCalls::copyFrom(const PersistentCalls& other, CopyContext& context) {
    // Works on a copy and stores it at the end, so the source list is not altered by the
    // remapping.
    std::vector<PersistentCall> calls = other.m_state->calls;
    for (PersistentCall& call : calls) {
        // The method is carried over without a new lookup, so the remapped target has to be of the
        // type it was found on.
        call.target = Ref<Object>(context.remap(call.target.get()));
        if (auto* reference = std::get_if<Ref<Object>>(&call.argument)) {
            *reference = Ref<Object>(context.remap(reference->get()));
        }
    }
    m_state->calls = std::move(calls);
}

} // namespace engine
