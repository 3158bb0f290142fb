#pragma once
// Enumeration reflection: the defined values of an enumeration with their names, in ascending
// order of value. An enumeration opts in with ENGINE_REFLECT_ENUM next to its definition:
//
//     enum class ESource { Unset = 0, Reference = 1, Local = 2 };
//     ENGINE_REFLECT_ENUM(ESource, Unset, Reference, Local)
//
// The macro must be used at namespace scope in the enumeration's own namespace.

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

namespace detail {
// Splits "A, B, C" (the macro's stringified list) into names; constexpr so tables are static.
template <std::size_t N>
constexpr std::array<std::string_view, N> splitEnumNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size() && index < N; ++i) {
        if (i == list.size() || list[i] == ',') {
            std::string_view name = list.substr(start, i - start);
            while (!name.empty() &&
                   (name.front() == ' ' || name.front() == '\n' || name.front() == '\t')) {
                name.remove_prefix(1);
            }
            while (!name.empty() &&
                   (name.back() == ' ' || name.back() == '\n' || name.back() == '\t')) {
                name.remove_suffix(1);
            }
            names[index++] = name;
            start = i + 1;
        }
    }
    return names;
}

template <class E>
struct NoEnumReflection {};
} // namespace detail

// Found by argument-dependent lookup; ENGINE_REFLECT_ENUM defines the overload for E.
template <class E>
detail::NoEnumReflection<E> engineEnumEntries(E);

template <class E>
concept ReflectedEnum = std::is_enum_v<E> &&
    !std::is_same_v<decltype(engineEnumEntries(E{})), detail::NoEnumReflection<E>>;

// The defined values in ascending order of value.
template <ReflectedEnum E>
const std::vector<EnumEntry<E>>& enumEntries() {
    static const std::vector<EnumEntry<E>> sorted = [] {
        auto table = engineEnumEntries(E{});
        std::vector<EnumEntry<E>> entries(table.begin(), table.end());
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return static_cast<std::underlying_type_t<E>>(a.value) <
                   static_cast<std::underlying_type_t<E>>(b.value);
        });
        return entries;
    }();
    return sorted;
}

// The name of a defined value; empty for a value that is not defined (such as a flag mix).
template <ReflectedEnum E>
std::string_view enumName(E value) {
    for (const auto& entry : enumEntries<E>()) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

template <ReflectedEnum E>
std::optional<E> enumFromName(std::string_view name) {
    for (const auto& entry : enumEntries<E>()) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

} // namespace engine

// Defines the reflection table of an enumeration: its type, then every value name.
#define ENGINE_REFLECT_ENUM(Type, ...)                                                             \
    inline auto engineEnumEntries(Type) {                                                          \
        using enum Type;                                                                           \
        constexpr Type engine_values[] = {__VA_ARGS__};                                            \
        constexpr std::size_t engine_count = sizeof(engine_values) / sizeof(engine_values[0]);     \
        constexpr auto engine_names =                                                              \
            ::engine::detail::splitEnumNames<engine_count>(#__VA_ARGS__);                          \
        std::array<::engine::EnumEntry<Type>, engine_count> entries{};                             \
        for (std::size_t i = 0; i < engine_count; ++i) {                                           \
            entries[i] = {engine_values[i], engine_names[i]};                                      \
        }                                                                                          \
        return entries;                                                                            \
    }
