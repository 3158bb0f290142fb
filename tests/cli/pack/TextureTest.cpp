// Colours and generated textures: the text forms authors write, the sRGB to linear conversion
// materials need, and patterns that repeat seamlessly and depend only on their parameters.

#include "pack/Colour.h"
#include "pack/TextureImage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool same(const pack::Rgba8& a, const pack::Rgba8& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(Colour, ReadsSixOrEightHexDigitsAndNothingElse) {
    struct Case {
        const char* text;
        bool valid;
        pack::Rgba8 colour;
    };
    const Case cases[] = {
        {"#c8a27a", true, {0xc8, 0xa2, 0x7a, 255}},
        {"#C8A27A80", true, {0xc8, 0xa2, 0x7a, 0x80}},
        {"#c8a27", false, {}},
        {"c8a27a", false, {}},
        {"#c8a27a8", false, {}},
        {"#c8a2zz", false, {}},
        {"", false, {}},
        {"#c8a27a800", false, {}},
    };
    for (const Case& c : cases) {
        std::optional<pack::Rgba8> colour = pack::parseColour(c.text);
        ASSERT_EQ(colour.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_TRUE(same(*colour, c.colour)) << c.text;
            EXPECT_EQ(pack::colourText(*colour), c.colour.a == 255
                                                     ? std::string(c.text).substr(0, 7)
                                                     : std::string("#c8a27a80"));
        }
    }
}

TEST(Colour, ConvertsToLinearAndBack) {
    auto linear = pack::linearColour({0x80, 0x00, 0xff, 0x80});
    EXPECT_NEAR(linear[0], 0.2158605f, 1e-5f); // mid-grey is much darker in linear light
    EXPECT_EQ(linear[1], 0.0f);
    EXPECT_EQ(linear[2], 1.0f);
    EXPECT_NEAR(linear[3], 128.0f / 255.0f, 1e-6f); // alpha is not gamma-encoded
    for (int value = 0; value < 256; ++value) {
        auto byte = static_cast<std::uint8_t>(value);
        pack::Rgba8 back = pack::srgbColour(pack::linearColour({byte, byte, byte, byte}));
        ASSERT_TRUE(same(back, {byte, byte, byte, byte})) << value;
    }
}

const std::vector<pack::Rgba8> kTwo = {{200, 160, 120, 255}, {90, 70, 50, 255}};

pack::Rgba8 pixel(const pack::Image& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

TEST(GeneratedTexture, PatternsFollowTheirPeriod) {
    pack::Image stripes = pack::makeStripes(16, kTwo, 4, false);
    EXPECT_TRUE(same(pixel(stripes, 3, 9), kTwo[0]));
    EXPECT_TRUE(same(pixel(stripes, 4, 0), kTwo[1]));
    EXPECT_TRUE(same(pixel(stripes, 8, 15), kTwo[0]));
    pack::Image horizontal = pack::makeStripes(16, kTwo, 4, true);
    EXPECT_TRUE(same(pixel(horizontal, 9, 3), kTwo[0]));
    EXPECT_TRUE(same(pixel(horizontal, 0, 4), kTwo[1]));
    pack::Image checker = pack::makeChecker(16, kTwo, 4);
    EXPECT_TRUE(same(pixel(checker, 0, 0), kTwo[0]));
    EXPECT_TRUE(same(pixel(checker, 4, 0), kTwo[1]));
    EXPECT_TRUE(same(pixel(checker, 4, 4), kTwo[0]));
}

TEST(GeneratedTexture, NoiseDependsOnlyOnItsSeedAndTiles) {
    pack::Image a = pack::makeNoise(32, kTwo, 8, 7);
    pack::Image b = pack::makeNoise(32, kTwo, 8, 7);
    pack::Image c = pack::makeNoise(32, kTwo, 8, 8);
    EXPECT_EQ(pack::encodePng(a), pack::encodePng(b));
    EXPECT_NE(pack::encodePng(a), pack::encodePng(c));
    // Across the wrap the image continues smoothly: the last column is as close to the first
    // as neighbouring columns are to each other.
    int wrapStep = 0, innerStep = 0;
    for (int y = 0; y < 32; ++y) {
        wrapStep = std::max(wrapStep, std::abs(pixel(a, 31, y).r - pixel(a, 0, y).r));
        innerStep = std::max(innerStep, std::abs(pixel(a, 15, y).r - pixel(a, 16, y).r));
    }
    EXPECT_LE(wrapStep, std::max(innerStep, 1) * 3);
    bool varies = false;
    for (const pack::Rgba8& p : a.pixels) {
        varies = varies || !same(p, a.pixels.front());
    }
    EXPECT_TRUE(varies);
}

TEST(GeneratedTexture, EncodesAsPngOfItsSize) {
    std::vector<pack::Rgba8> seeThrough = {{255, 0, 0, 0}, {0, 0, 255, 128}};
    for (const pack::Image& image :
         {pack::makeChecker(8, kTwo, 2), pack::makeStripes(24, seeThrough, 3, false)}) {
        std::vector<std::uint8_t> png = pack::encodePng(image);
        std::optional<pack::PngHeader> header = pack::readPngHeader(png);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, static_cast<std::uint32_t>(image.width));
        EXPECT_EQ(header->height, static_cast<std::uint32_t>(image.height));
    }
    EXPECT_FALSE(pack::readPngHeader(std::vector<std::uint8_t>(40, 0)));
}

} // namespace
