#include "pack/Colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pack {

namespace {

int hexDigit(char c) {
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
}

float srgbToLinear(std::uint8_t value) {
    float c = static_cast<float>(value) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float value) {
    float c = value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    return c;
}

std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::optional<Rgba8> parseColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgba8{channels[0], channels[1], channels[2], channels[3]};
}

std::array<float, 4> linearColour(const Rgba8& colour) {
    return {srgbToLinear(colour.r), srgbToLinear(colour.g), srgbToLinear(colour.b),
            static_cast<float>(colour.a) / 255.0f};
}

Rgba8 srgbColour(const std::array<float, 4>& linear) {
    return {toByte(linearToSrgb(linear[0])), toByte(linearToSrgb(linear[1])),
            toByte(linearToSrgb(linear[2])), toByte(linear[3])};
}

std::string colourText(const Rgba8& colour) {
    char text[10];
    if (colour.a == 255) {
        std::snprintf(text, sizeof(text), "#%02x%02x%02x", colour.r, colour.g, colour.b);
    } else {
        std::snprintf(text, sizeof(text), "#%02x%02x%02x%02x", colour.r, colour.g, colour.b,
                      colour.a);
    }
    return text;
}

} // namespace pack
