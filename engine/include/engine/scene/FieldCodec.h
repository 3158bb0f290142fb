#pragma once
// Field codecs: how one field type is read from JSON, written to JSON and copied between
// instances. A field table (FieldTable.h) picks the codec of each member by its type.
//
//   bool                     true / false
//   integers                 3 (a whole number in the type's range; 3.0 is accepted)
//   float, double            0.5
//   std::string              "text"
//   glm::vec2/3/4 (any scalar)  [x, y] / [x, y, z] / [x, y, z, w]
//   glm::vec4 colours        also "#RRGGBB" or "#RRGGBBAA"
//   glm::quat                Euler degrees [x, y, z] (as Transform uses them), or [x, y, z, w]
//   reflected enumerations   "Name" (see Enum.h), or the number
//   std::vector<T>           [ ... ] of any of these
//   Ref<T>                   {"ref": id} naming an object or component of the same file, or null;
//                            an id of a scene object stands for its first component of type T
//   records                  { ... } for types with a static fieldTable() (FieldTable.h)
//   BoundEvent<Args...>      editor-bound calls (BoundEvent.h)
//
// A codec that fails to read records one error in the context and leaves the value unchanged.
// Supporting a new type means adding a FieldCodec specialisation with the same three functions
// and the `remaps` flag (true when copying must remap references).

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/scene/FieldContext.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
struct FieldCodec; // no codec for this field type: add a specialisation

template <class T>
concept HasFieldCodec = requires {
    FieldCodec<T>::remaps;
};

namespace detail {

// The float as the shortest decimal that reads back as the same float, so files show 0.1 and not
// 0.10000000149011612.
double jsonFloat(float value);
inline double jsonFloat(double value) {
    return value;
}

// "#RRGGBB" or "#RRGGBBAA" as linear 0..1 channels; none when the text is not such a colour.
std::optional<glm::vec4> parseHexColour(std::string_view text);

bool readInteger(const JsonTree& json, long long& out, long long min, unsigned long long max,
                 ReadContext& context);

// The object a reference names, as a T: the object itself, or for a scene object its first
// component of type T.
template <class T>
T* castReference(Object* object) {
    if (!object) {
        return nullptr;
    }
    if (T* direct = dynamic_cast<T*>(object)) {
        return direct;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
            return sceneObject->getComponent<T>();
        }
    }
    return nullptr;
}

} // namespace detail

template <>
struct FieldCodec<bool> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, bool& value, ReadContext& context) {
        if (!json.is_boolean()) {
            context.error("expected true or false, got " + describeJson(json));
            return false;
        }
        value = json.get<bool>();
        return true;
    }
    static JsonTree write(bool value, WriteContext&) { return value; }
};

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct FieldCodec<T> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, T& value, ReadContext& context) {
        long long result = 0;
        constexpr long long min =
            std::is_signed_v<T> ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
        if (!detail::readInteger(json, result, min,
                                 static_cast<unsigned long long>(std::numeric_limits<T>::max()),
                                 context)) {
            return false;
        }
        value = static_cast<T>(result);
        return true;
    }
    static JsonTree write(T value, WriteContext&) { return value; }
};

template <std::floating_point T>
struct FieldCodec<T> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, T& value, ReadContext& context) {
        if (!json.is_number()) {
            context.error("expected a number, got " + describeJson(json));
            return false;
        }
        value = static_cast<T>(json.get<double>());
        return true;
    }
    static JsonTree write(T value, WriteContext&) { return detail::jsonFloat(value); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::string& value, ReadContext& context) {
        if (!json.is_string()) {
            context.error("expected a string, got " + describeJson(json));
            return false;
        }
        value = json.get<std::string>();
        return true;
    }
    static JsonTree write(const std::string& value, WriteContext&) { return value; }
};

template <glm::length_t L, class S, glm::qualifier Q>
struct FieldCodec<glm::vec<L, S, Q>> {
    using Vec = glm::vec<L, S, Q>;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Vec& value, ReadContext& context) {
        if constexpr (L == 4 && std::is_same_v<S, float>) {
            if (json.is_string()) {
                if (auto colour = detail::parseHexColour(json.get_ref<const std::string&>())) {
                    value = Vec(*colour);
                    return true;
                }
                context.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " +
                              describeJson(json));
                return false;
            }
        }
        if (!json.is_array() || json.size() != static_cast<std::size_t>(L)) {
            context.error("expected an array of " + std::to_string(L) + " numbers, got " +
                          describeJson(json));
            return false;
        }
        Vec result{};
        for (glm::length_t i = 0; i < L; ++i) {
            JsonPathScope at(context.path(), static_cast<std::size_t>(i));
            if (!FieldCodec<S>::read(json[static_cast<std::size_t>(i)], result[i], context)) {
                return false;
            }
        }
        value = result;
        return true;
    }
    static JsonTree write(const Vec& value, WriteContext& context) {
        JsonTree array = JsonTree::array();
        for (glm::length_t i = 0; i < L; ++i) {
            array.push_back(FieldCodec<S>::write(value[i], context));
        }
        return array;
    }
};

template <glm::qualifier Q>
struct FieldCodec<glm::qua<float, Q>> {
    using Quat = glm::qua<float, Q>;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Quat& value, ReadContext& context) {
        if (json.is_array() && json.size() == 3) {
            glm::vec3 degrees;
            if (!FieldCodec<glm::vec3>::read(json, degrees, context)) {
                return false;
            }
            value = Quat(eulerDegreesToQuat(degrees));
            return true;
        }
        if (json.is_array() && json.size() == 4) {
            glm::vec4 q;
            if (!FieldCodec<glm::vec4>::read(json, q, context)) {
                return false;
            }
            const glm::quat raw(q.w, q.x, q.y, q.z);
            if (glm::length(raw) < 1e-6f) {
                context.error("a rotation [x, y, z, w] must not be all zeros");
                return false;
            }
            value = Quat(glm::normalize(raw));
            return true;
        }
        context.error("expected Euler degrees [x, y, z] or a rotation [x, y, z, w], got " +
                      describeJson(json));
        return false;
    }
    static JsonTree write(const Quat& value, WriteContext& context) {
        return FieldCodec<glm::vec3>::write(quatToEulerDegrees(glm::quat(value)), context);
    }
};

template <ReflectedEnum E>
struct FieldCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, E& value, ReadContext& context) {
        if (json.is_string()) {
            const auto& name = json.get_ref<const std::string&>();
            if (auto found = enumFromName<E>(name)) {
                value = *found;
                return true;
            }
            std::string known;
            for (const auto& entry : enumEntries<E>()) {
                known += (known.empty() ? "" : ", ") + std::string(entry.name);
            }
            context.error("unknown " + std::string(shortTypeName<E>()) + " name '" + name +
                          "' (known: " + known + ")");
            return false;
        }
        if (json.is_number()) {
            Underlying number{};
            if (!FieldCodec<Underlying>::read(json, number, context)) {
                return false;
            }
            value = static_cast<E>(number);
            return true;
        }
        context.error("expected a " + std::string(shortTypeName<E>()) + " name or number, got " +
                      describeJson(json));
        return false;
    }
    static JsonTree write(E value, WriteContext&) {
        const std::string_view name = enumName(value);
        if (!name.empty()) {
            return std::string(name);
        }
        return static_cast<Underlying>(value);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool remaps = FieldCodec<T>::remaps;
    static bool read(const JsonTree& json, std::vector<T>& value, ReadContext& context) {
        if (!json.is_array()) {
            context.error("expected an array, got " + describeJson(json));
            return false;
        }
        // Read into a copy so a bad element leaves the whole list as it was.
        std::vector<T> result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            JsonPathScope at(context.path(), i);
            T element{};
            if (!FieldCodec<T>::read(json[i], element, context)) {
                return false;
            }
            result.push_back(std::move(element));
        }
        value = std::move(result);
        return true;
    }
    static JsonTree write(const std::vector<T>& value, WriteContext& context) {
        JsonTree array = JsonTree::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            JsonPathScope at(context.path(), i);
            array.push_back(FieldCodec<T>::write(value[i], context));
        }
        return array;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, CopyContext& context) {
        std::vector<T> result(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            FieldCodec<T>::copy(from[i], result[i], context);
        }
        to = std::move(result);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool remaps = true;
    static bool read(const JsonTree& json, Ref<T>& value, ReadContext& context) {
        Object* object = nullptr;
        if (!context.readReference(json, object)) {
            return false;
        }
        if (!object) {
            value.reset();
            return true;
        }
        T* target = detail::castReference<T>(object);
        if (!target) {
            context.error("reference '" + ReadContext::idKey(json["ref"]) + "' is " +
                          context.describe(*object) + ", not a " + std::string(shortTypeName<T>()));
            return false;
        }
        value = Ref<T>(target);
        return true;
    }
    static JsonTree write(const Ref<T>& value, WriteContext& context) {
        return context.reference(value.get());
    }
    static void copy(const Ref<T>& from, Ref<T>& to, CopyContext& context) {
        T* original = from.get();
        if (!original) {
            to.reset();
            return;
        }
        to = Ref<T>(dynamic_cast<T*>(context.remap(original)));
    }
};

} // namespace engine
