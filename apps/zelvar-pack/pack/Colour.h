#pragma once
// Colours as package sources write them: "#rrggbb" or "#rrggbbaa", sRGB-encoded like the pixels
// of a PNG. Materials store linear values, so base colours are converted on the way in.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pack {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// None for anything but '#' and six or eight hex digits (either case).
std::optional<Rgba8> parseColour(std::string_view text);

// The colour as a linear RGBA factor (alpha is not gamma-encoded and stays as it is).
std::array<float, 4> linearColour(const Rgba8& colour);
// Back to the 8-bit sRGB form, for showing a stored colour to an author.
Rgba8 srgbColour(const std::array<float, 4>& linear);
// "#rrggbb", or "#rrggbbaa" when not opaque.
std::string colourText(const Rgba8& colour);

} // namespace pack
