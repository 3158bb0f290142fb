#include "BUtilities/FloatText.h"

#include "engine/platform/NumberText.h"

#include <cmath>
#include <optional>

namespace Brenvik::BUtilities {

namespace {

// Formatting in the classic locale, whatever the process locale is.
std::string Format(float value, int precision, bool fixed) {
    using engine::numbertext::FloatStyle;
    return engine::numbertext::formatDouble(static_cast<double>(value), precision,
                                            fixed ? FloatStyle::Fixed : FloatStyle::General);
}

float Read(const std::string& text) {
    return static_cast<float>(engine::numbertext::parseNumber(text).value_or(0.0));
}

// The first precision whose text reads back as the value; none when nine do not (nine
// significant digits always do, nine decimals not for small values).
std::optional<std::string> Shortest(float value, bool fixed) {
    for (int precision = fixed ? 0 : 1; precision <= 9; ++precision) {
        std::string text = Format(value, precision, fixed);
        if (Read(text) == value) {
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ShortestFloatText(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // "1290" reads better than "1.29e+03"; the exponent form stays for very large and very
    // small values, where it is the shorter one.
    std::string general = Shortest(value, false).value_or(Format(value, 9, false));
    const float magnitude = std::fabs(value);
    if (magnitude >= 1e15f || (magnitude != 0.0f && magnitude < 1e-4f)) {
        return general;
    }
    std::optional<std::string> fixed = Shortest(value, true);
    return fixed && fixed->size() <= general.size() ? *fixed : general;
}

} // namespace Brenvik::BUtilities
