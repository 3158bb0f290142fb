#pragma once
// Methods that editor-bound events call by name (see BoundEvent.h), made from member function
// pointers by the component registry.
//
// A method takes no argument, one constant argument of a kind that a file can hold (bool, an
// integer, float or double, a string, or a reference: T* or Ref<T> to an object), or exactly the
// arguments of the event that calls it, which are then passed through.

#include "engine/core/Object.h"
#include "engine/scene/FieldCodec.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

namespace engine {

// The kinds of constant arguments a stored call can hold.
enum class ArgumentKind { None, Bool, Int, Float, String, Reference };
ENGINE_REFLECT_ENUM(ArgumentKind, None, Bool, Int, Float, String, Reference)

// A constant argument; std::monostate for none.
using BoundArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

ArgumentKind argumentKind(const BoundArgument& argument);

// A call of a member function on a target object: a plain function pointer and the member
// function pointer it calls, kept as bytes. Cheaper in code than a std::function per method.
template <class... Args>
class BoundCall {
public:
    using Thunk = void (*)(const void* member, Object& target, Args... args);
    BoundCall() = default;
    template <class F>
    BoundCall(Thunk thunk, F member) : m_thunk(thunk) {
        static_assert(sizeof(F) <= sizeof(m_member) && std::is_trivially_copyable_v<F>);
        std::memcpy(m_member, &member, sizeof(F));
    }
    explicit operator bool() const { return m_thunk != nullptr; }
    void operator()(Object& target, Args... args) const { m_thunk(m_member, target, args...); }

private:
    Thunk m_thunk = nullptr;
    alignas(std::max_align_t) unsigned char m_member[2 * sizeof(void*)] = {};
};

struct BoundMethod {
    std::string name;
    std::size_t arity = 0;
    // The kind of the one parameter when a constant can be passed to it; None otherwise.
    ArgumentKind constantKind = ArgumentKind::None;
    // void(P...) of the decayed parameter types; matched against an event's arguments.
    std::type_index signature = typeid(void());
    // Calls with no argument (arity 0) or with the constant (constantKind set).
    BoundCall<const BoundArgument&> callConstant;
    // Calls with an event's arguments: argv[i] points at the i-th one.
    BoundCall<const void* const*> callDynamic;
    // For a reference parameter: the object in the form the parameter takes, or null.
    Object* (*fitReference)(Object*) = nullptr;
};

namespace detail {

template <class F>
struct MethodTraits;
template <class R, class U, class... A>
struct MethodTraits<R (U::*)(A...)> {
    using Owner = U;
    using Params = std::tuple<A...>;
};
template <class R, class U, class... A>
struct MethodTraits<R (U::*)(A...) const> : MethodTraits<R (U::*)(A...)> {};
template <class R, class U, class... A>
struct MethodTraits<R (U::*)(A...) noexcept> : MethodTraits<R (U::*)(A...)> {};
template <class R, class U, class... A>
struct MethodTraits<R (U::*)(A...) const noexcept> : MethodTraits<R (U::*)(A...)> {};

template <class P>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class P>
constexpr ArgumentKind constantKindOf() {
    if constexpr (std::is_same_v<P, bool>) {
        return ArgumentKind::Bool;
    } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
        return ArgumentKind::Int;
    } else if constexpr (std::is_floating_point_v<P>) {
        return ArgumentKind::Float;
    } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
        return ArgumentKind::String;
    } else if constexpr (IsRef<P>::value) {
        return ArgumentKind::Reference;
    } else if constexpr (std::is_pointer_v<P>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
        if constexpr (std::is_base_of_v<Object, Pointee>) {
            return ArgumentKind::Reference;
        } else {
            return ArgumentKind::None;
        }
    } else {
        return ArgumentKind::None;
    }
}

// The object a reference parameter of type P receives, found from the stored object.
template <class P>
auto referenceTarget(Object* object) {
    if constexpr (IsRef<P>::value) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<P>())>>;
        return castReference<T>(object);
    } else {
        return castReference<std::remove_cv_t<std::remove_pointer_t<P>>>(object);
    }
}

template <class P>
P fromConstant(const BoundArgument& argument) {
    constexpr ArgumentKind kind = constantKindOf<P>();
    if constexpr (kind == ArgumentKind::Bool) {
        return std::get<bool>(argument);
    } else if constexpr (kind == ArgumentKind::Int) {
        return static_cast<P>(std::get<int>(argument));
    } else if constexpr (kind == ArgumentKind::Float) {
        return static_cast<P>(std::get<float>(argument));
    } else if constexpr (kind == ArgumentKind::String) {
        return P(std::get<std::string>(argument));
    } else {
        return P(referenceTarget<P>(std::get<Ref<Object>>(argument).get()));
    }
}

template <class C, class F, class... A, std::size_t... I>
void callWithArguments(C& self, F fn, const void* const* argv, std::index_sequence<I...>) {
    (self.*fn)(*const_cast<std::remove_cvref_t<A>*>(
        static_cast<const std::remove_cvref_t<A>*>(argv[I]))...);
}

template <class F>
F storedMember(const void* bytes) {
    F member;
    std::memcpy(&member, bytes, sizeof(F));
    return member;
}

template <class C, class F, class... A>
void callDynamicThunk(const void* member, Object& target, const void* const* argv) {
    callWithArguments<C, F, A...>(static_cast<C&>(target), storedMember<F>(member), argv,
                                  std::index_sequence_for<A...>{});
}

template <class C, class F>
void callNoArgumentThunk(const void* member, Object& target, const BoundArgument&) {
    (static_cast<C&>(target).*storedMember<F>(member))();
}

template <class C, class F, class P>
void callConstantThunk(const void* member, Object& target, const BoundArgument& argument) {
    (static_cast<C&>(target).*storedMember<F>(member))(fromConstant<P>(argument));
}

template <class C, class F, class... A>
BoundMethod makeBoundMethod(std::string_view name, F fn, std::tuple<A...>*) {
    BoundMethod method;
    method.name = std::string(name);
    method.arity = sizeof...(A);
    method.signature = typeid(void(std::remove_cvref_t<A>...));
    method.callDynamic = BoundCall<const void* const*>(&callDynamicThunk<C, F, A...>, fn);
    if constexpr (sizeof...(A) == 0) {
        method.callConstant = BoundCall<const BoundArgument&>(&callNoArgumentThunk<C, F>, fn);
    } else if constexpr (sizeof...(A) == 1) {
        using P = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
        constexpr ArgumentKind kind = constantKindOf<P>();
        if constexpr (kind != ArgumentKind::None) {
            method.constantKind = kind;
            method.callConstant = BoundCall<const BoundArgument&>(&callConstantThunk<C, F, P>, fn);
            if constexpr (kind == ArgumentKind::Reference) {
                method.fitReference = [](Object* object) -> Object* {
                    return referenceTarget<P>(object);
                };
            }
        }
    }
    return method;
}

} // namespace detail

// A bound method of C from a member function pointer (also one of a base class of C).
template <class C, class F>
BoundMethod makeBoundMethod(std::string_view name, F fn) {
    using Traits = detail::MethodTraits<F>;
    static_assert(std::is_base_of_v<typename Traits::Owner, C>, "the method is not one of C");
    static_assert(std::is_base_of_v<Object, C>, "methods are bound on objects and components");
    return detail::makeBoundMethod<C>(name, fn, static_cast<typename Traits::Params*>(nullptr));
}

} // namespace engine
