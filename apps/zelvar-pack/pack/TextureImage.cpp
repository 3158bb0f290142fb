#include "pack/TextureImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace pack {

namespace {

Image blank(int size) {
    Image image;
    image.width = size;
    image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    return image;
}

// A well-mixed 32-bit hash of a lattice point (integer avalanche steps), the noise's only
// source of randomness.
std::uint32_t latticeHash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float latticeValue(int x, int y, int cells, std::uint32_t seed) {
    // Wrapping the lattice makes the image tile.
    auto wrap = [cells](int v) {
        return static_cast<std::uint32_t>(((v % cells) + cells) % cells);
    };
    return static_cast<float>(latticeHash(wrap(x), wrap(y), seed) >> 8) / 16777216.0f;
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

} // namespace

Image makeStripes(int size, std::span<const Rgba8> colours, int period, bool horizontal) {
    Image image = blank(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int band = (horizontal ? y : x) / period;
            image.pixels[static_cast<std::size_t>(y * size + x)] =
                colours[static_cast<std::size_t>(band) % colours.size()];
        }
    }
    return image;
}

Image makeChecker(int size, std::span<const Rgba8> colours, int period) {
    Image image = blank(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int cell = x / period + y / period;
            image.pixels[static_cast<std::size_t>(y * size + x)] =
                colours[static_cast<std::size_t>(cell) % colours.size()];
        }
    }
    return image;
}

Image makeNoise(int size, std::span<const Rgba8> colours, int period, std::uint32_t seed) {
    Image image = blank(size);
    const int cells = std::max(1, size / period);
    const float cellSize = static_cast<float>(size) / static_cast<float>(cells);
    const Rgba8 low = colours.front(), high = colours.back();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fx = static_cast<float>(x) / cellSize, fy = static_cast<float>(y) / cellSize;
            int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
            float tx = fx - static_cast<float>(cx), ty = fy - static_cast<float>(cy);
            tx = tx * tx * (3.0f - 2.0f * tx); // smoothstep: no creases at the cell edges
            ty = ty * ty * (3.0f - 2.0f * ty);
            float top = latticeValue(cx, cy, cells, seed) * (1.0f - tx) +
                        latticeValue(cx + 1, cy, cells, seed) * tx;
            float bottom = latticeValue(cx, cy + 1, cells, seed) * (1.0f - tx) +
                           latticeValue(cx + 1, cy + 1, cells, seed) * tx;
            float t = top * (1.0f - ty) + bottom * ty;
            image.pixels[static_cast<std::size_t>(y * size + x)] = {
                mix(low.r, high.r, t), mix(low.g, high.g, t), mix(low.b, high.b, t),
                mix(low.a, high.a, t)};
        }
    }
    return image;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        return {};
    }
    const bool opaque = std::all_of(image.pixels.begin(), image.pixels.end(),
                                    [](const Rgba8& pixel) { return pixel.a == 255; });
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> raw;
    raw.reserve(image.pixels.size() * static_cast<std::size_t>(channels));
    for (const Rgba8& pixel : image.pixels) {
        raw.insert(raw.end(), {pixel.r, pixel.g, pixel.b});
        if (!opaque) {
            raw.push_back(pixel.a);
        }
    }
    std::vector<std::uint8_t> png;
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(collect, &png, image.width, image.height, channels, raw.data(),
                               image.width * channels) == 0) {
        return {};
    }
    return png;
}

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < sizeof(kStart) + 8 ||
        std::memcmp(bytes.data(), kStart, sizeof(kStart)) != 0) {
        return std::nullopt;
    }
    auto bigEndian = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 |
               static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    PngHeader header{bigEndian(16), bigEndian(20)};
    if (header.width == 0 || header.height == 0) {
        return std::nullopt;
    }
    return header;
}

} // namespace pack
