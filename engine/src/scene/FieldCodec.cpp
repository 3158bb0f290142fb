/*
 * Number and colour helpers for turning fields into JSON and back. jsonFloat keeps written floats
 * short without losing their value, parseHexColour turns "#" notation into channels from 0 to 1,
 * and readInteger accepts whole numbers in the forms the JSON library stores them, within the
 * caller's limits.
 */
#include "engine/scene/FieldCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

double jsonFloat(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    // The fewest significant digits that read back as the same float.
    char text[32];
    // 0.1f passes at six digits and is written as 0.1, not as 0.10000000149011612. 16777216 needs
    // eight. Nine digits are enough for any float, so the loop can stop there.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            return std::strtod(text, nullptr);
        }
    }
    return static_cast<double>(value);
}

std::optional<glm::vec4> parseHexColour(std::string_view text) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    // Alpha starts at 1 and keeps that value when the text has six digits.
    glm::vec4 colour(1.0f);
    const std::size_t channels = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < channels; ++i) {
        const int high = nibble(text[1 + 2 * i]);
        const int low = nibble(text[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For "#FF8000" the second channel reads '8' and '0', giving 8 * 16 + 0 = 128 and 128 /
        // 255, about 0.502.
        colour[static_cast<glm::length_t>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return colour;
}

bool readInteger(const JsonTree& json, long long& out, long long min, unsigned long long max,
                 ReadContext& context) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<unsigned long long>();
        if (value > max) {
            context.error("the number " + json.dump() + " is out of range");
            return false;
        }
        out = static_cast<long long>(value);
        return true;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<long long>();
        // The test for a positive value comes before the cast, because a negative number cast to
        // unsigned would become huge and fail the check against max.
        if (value < min || (value > 0 && static_cast<unsigned long long>(value) > max)) {
            context.error("the number " + json.dump() + " is out of range");
            return false;
        }
        out = value;
        return true;
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        // 3.0 is accepted as 3 and 3.5 is refused. NaN differs from its own floor; infinity does
        // not, so it needs the second test.
        if (value != std::floor(value) || !std::isfinite(value)) {
            context.error("expected a whole number, got " + describeJson(json));
            return false;
        }
        // The fixed limit keeps the cast below defined. The largest long long, converted to
        // double, rounds up to 2^63, which no longer fits, so comparing with max alone would let
        // that value through.
        if (value < static_cast<double>(min) || value > static_cast<double>(max) ||
            std::abs(value) > 9.0e18) {
            context.error("the number " + json.dump() + " is out of range");
            return false;
        }
        out = static_cast<long long>(value);
        return true;
    }
    context.error("expected a whole number, got " + describeJson(json));
    return false;
}

} // namespace engine::detail
