#pragma once
// Texture images for model packages: generated patterns (stripes, checker, noise) and PNG
// encoding, so that a package source can describe a texture instead of shipping a file.
//
// Generated images are square, repeat seamlessly when the period divides the size, and depend
// on nothing but their parameters (noise has its own seeded generator), so a package built
// twice has the same bytes.

#include "pack/Colour.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pack {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels; // rows from the top
};

// Bands period pixels wide, cycling through the colours; vertical bands unless horizontal.
Image makeStripes(int size, std::span<const Rgba8> colours, int period, bool horizontal);
// Squares period pixels wide, cycling through the colours along rows and columns.
Image makeChecker(int size, std::span<const Rgba8> colours, int period);
// Smooth value noise with features about period pixels apart, blended between the first and
// the last colour.
Image makeNoise(int size, std::span<const Rgba8> colours, int period, std::uint32_t seed);

// A PNG file; RGB when every pixel is opaque, RGBA otherwise. Empty when encoding fails.
std::vector<std::uint8_t> encodePng(const Image& image);

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The size from a PNG's header; none when the bytes do not start like a PNG file.
std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes);

} // namespace pack
