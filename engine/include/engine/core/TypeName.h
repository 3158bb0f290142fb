#pragma once
// Compile-time type names, for logs and for the full names that lookups print.

#include <string>
#include <string_view>

namespace engine {

namespace detail {
template <class T>
constexpr std::string_view rawTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    std::string_view name = __PRETTY_FUNCTION__;
    const std::size_t start = name.find("T = ") + 4;
    const std::size_t end = name.find_first_of(";]", start);
    return name.substr(start, end - start);
#else
#error "typeName needs __PRETTY_FUNCTION__"
#endif
}
} // namespace detail

// The qualified C++ name: "Brenvik::BUtilities::LocalisationManager".
template <class T>
constexpr std::string_view qualifiedTypeName() {
    return detail::rawTypeName<T>();
}

// The full name with "." between namespaces and class: "Brenvik.BUtilities.LocalisationManager".
template <class T>
std::string dottedTypeName() {
    std::string name(qualifiedTypeName<T>());
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) {
        name.replace(at, 2, ".");
    }
    return name;
}

// The class name without namespaces: "LocalisationManager".
template <class T>
constexpr std::string_view shortTypeName() {
    constexpr std::string_view name = qualifiedTypeName<T>();
    constexpr std::size_t templateStart = name.find('<');
    constexpr std::string_view head = name.substr(0, templateStart);
    constexpr std::size_t last = head.rfind("::");
    return last == std::string_view::npos ? name : name.substr(last + 2);
}

} // namespace engine
