// The atlas's distance fields (from a rasterised outline through distance transforms) against
// exact ones: stb_truetype's own signed distance to every curve of the outline, computed here
// with the same size, margin and scale.

#include "FontTestSupport.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cstdlib>

namespace {

TEST(FontDistanceField, MatchesTheExactDistanceToTheOutline) {
    engine::Font& font = fonttest::font();
    const engine::FontAtlas& atlas = font.atlas();
    const auto bytes = fonttest::shippedFace(engine::Font::kShippedRegular);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), 0));
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, atlas.emSize);
    const int spread = static_cast<int>(atlas.spread);
    for (const char* c : {"a", "g", "ß", "€", "@", "O", "W", "ü", "Ö", "&"}) {
        engine::TextStyle style;
        style.size = atlas.emSize;
        const engine::TextLayout laid = font.layout(c, style);
        ASSERT_EQ(laid.quads.size(), 1u) << c;
        const engine::GlyphQuad& q = laid.quads[0];
        const int x0 = static_cast<int>(std::lround(q.u0 * atlas.width));
        const int y0 = static_cast<int>(std::lround(q.v0 * atlas.height));
        const int w = static_cast<int>(std::lround(q.u1 * atlas.width)) - x0;
        const int h = static_cast<int>(std::lround(q.v1 * atlas.height)) - y0;

        std::size_t at = 0;
        const char32_t codepoint = [&] {
            const auto lead = static_cast<unsigned char>(c[0]);
            if (lead < 0x80) {
                return static_cast<char32_t>(lead);
            }
            char32_t value = lead < 0xE0 ? lead & 0x1F : lead & 0x0F;
            for (at = 1; c[at]; ++at) {
                value = (value << 6) | (static_cast<unsigned char>(c[at]) & 0x3F);
            }
            return value;
        }();
        int ew = 0, eh = 0, exoff = 0, eyoff = 0;
        unsigned char* exact =
            stbtt_GetCodepointSDF(&info, scale, static_cast<int>(codepoint), spread, 128,
                                  127.0f / spread, &ew, &eh, &exoff, &eyoff);
        ASSERT_NE(exact, nullptr) << c;
        EXPECT_EQ(ew, w) << c;
        EXPECT_EQ(eh, h) << c;
        double total = 0, nearTotal = 0;
        int far = 0, nearCount = 0, worst = 0;
        for (int y = 0; y < std::min(h, eh); ++y) {
            for (int x = 0; x < std::min(w, ew); ++x) {
                const int ours =
                    atlas.pixels[static_cast<std::size_t>(y0 + y) * atlas.width + x0 + x];
                const int theirs = exact[y * ew + x];
                total += std::abs(ours - theirs);
                if (std::abs(theirs - 128) < 127 / spread) {
                    nearTotal += std::abs(ours - theirs);
                    ++nearCount;
                }
                // Half a pixel of distance.
                far += std::abs(ours - theirs) > 127 / spread / 2 ? 1 : 0;
                worst = std::max(worst, std::abs(ours - theirs));
            }
        }
        stbtt_FreeSDF(exact, nullptr);
        // In pixels of distance: close to the edge, where it decides the text's shape, within
        // a sixth of a pixel on average; elsewhere a fifth, and never off by a whole pixel.
        const double unit = 127.0 / spread;
        const double pixels = static_cast<double>(w) * h;
        EXPECT_LT(nearTotal / nearCount / unit, 0.15) << c;
        EXPECT_LT(total / pixels / unit, 0.2) << c;
        EXPECT_LT(far / pixels, 0.05) << c;
        EXPECT_LT(worst, unit) << c;
    }
}

} // namespace
