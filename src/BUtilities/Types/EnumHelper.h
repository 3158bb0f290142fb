#pragma once
// Printing of flag enumerations for logs: "[Local, LocalCache]".

#include "engine/core/Enum.h"

#include <string>
#include <type_traits>

namespace Brenvik::BUtilities::Types::DotNetExtended {

class EnumHelper {
public:
    // The names of every defined value that shares a bit with the value, in ascending order of
    // value, between brackets. A defined value 0 never matches, so 0 gives "[]". A type that is
    // not an enumeration gives "[not an enum]".
    template <class T>
    static std::string EnumFlagsToString(T enumValue) {
        if constexpr (!std::is_enum_v<T>) {
            return "[not an enum]";
        } else {
            static_assert(engine::ReflectedEnum<T>, "EnumFlagsToString needs ENGINE_REFLECT_ENUM");
            using Bits = std::make_unsigned_t<std::underlying_type_t<T>>;
            const Bits bits = static_cast<Bits>(enumValue);
            std::string text = "[";
            bool first = true;
            for (const auto& entry : engine::enumEntries<T>()) {
                if ((static_cast<Bits>(entry.value) & bits) != 0) {
                    text += first ? "" : ", ";
                    text += entry.name;
                    first = false;
                }
            }
            return text + "]";
        }
    }
};

} // namespace Brenvik::BUtilities::Types::DotNetExtended
