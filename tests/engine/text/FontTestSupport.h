#pragma once
// The shipped font for the text tests, and a CPU rendering of laid-out quads through the atlas
// (the same signed-distance threshold the UI shader applies), to check pixels without a GPU.

#include "engine/platform/Files.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fonttest {

inline std::vector<std::uint8_t> shippedFace(const std::string& file) {
    auto bytes = engine::files::readBytes(std::string(ZELVAR_TEST_DATA_DIR) + "/resources/" + file);
    EXPECT_TRUE(bytes.ok()) << bytes.error;
    return std::move(bytes.value);
}

// One font for the whole suite: building the atlas is the expensive part.
inline engine::Font& font() {
    static std::shared_ptr<engine::Font> shared = [] {
        std::string why;
        auto loaded = engine::Font::load(shippedFace(engine::Font::kShippedRegular),
                                         shippedFace(engine::Font::kShippedBold), &why);
        EXPECT_TRUE(loaded) << why;
        return loaded;
    }();
    return *shared;
}

// Coverage 0..1 per pixel of a w × h image with the quads drawn over it.
inline std::vector<float> render(const engine::TextLayout& laid, const engine::FontAtlas& atlas,
                                 float size, int w, int h) {
    std::vector<float> coverage(static_cast<std::size_t>(w) * h, 0.0f);
    const auto sample = [&](float u, float v) {
        const float x = std::clamp(u * atlas.width - 0.5f, 0.0f, atlas.width - 1.0f);
        const float y = std::clamp(v * atlas.height - 0.5f, 0.0f, atlas.height - 1.0f);
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, atlas.width - 1), y1 = std::min(y0 + 1, atlas.height - 1);
        const float fx = x - x0, fy = y - y0;
        const auto at = [&](int px, int py) {
            return static_cast<float>(
                atlas.pixels[static_cast<std::size_t>(py) * atlas.width + px]);
        };
        return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
               (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    };
    // Screen pixels per unit of distance value.
    const float pixelsPerValue = atlas.spread / 127.0f * size / atlas.emSize;
    for (const engine::GlyphQuad& q : laid.quads) {
        const int px0 = std::max(0, static_cast<int>(std::floor(q.x0)));
        const int py0 = std::max(0, static_cast<int>(std::floor(q.y0)));
        const int px1 = std::min(w, static_cast<int>(std::ceil(q.x1)));
        const int py1 = std::min(h, static_cast<int>(std::ceil(q.y1)));
        for (int y = py0; y < py1; ++y) {
            for (int x = px0; x < px1; ++x) {
                const float cx = x + 0.5f, cy = y + 0.5f;
                if (cx < q.x0 || cx > q.x1 || cy < q.y0 || cy > q.y1) {
                    continue;
                }
                const float u = q.u0 + (cx - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0);
                const float v = q.v0 + (cy - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0);
                const float alpha =
                    std::clamp((sample(u, v) - 128.0f) * pixelsPerValue + 0.5f, 0.0f, 1.0f);
                float& pixel = coverage[static_cast<std::size_t>(y) * w + x];
                pixel = std::max(pixel, alpha * q.colour.w);
            }
        }
    }
    return coverage;
}

} // namespace fonttest
