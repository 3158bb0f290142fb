/*
 * Checks the QR encoder from text to pixels. The first test picks text lengths on both sides of
 * version limits and expects a code or a refusal with a cause. The second renders one code and
 * compares the picture's pixels with the modules that Dark reports.
 */
#include "sharing/QRCode.h"

#include <gtest/gtest.h>
#include <string>

using Brenvik::Sharing::QRCode;

TEST(QRCode, TheSmallestVersionThatHoldsTheTextOrAClearRefusal) {
    struct Case {
        std::size_t bytes;
        int version; // 0: refused
    };
    // Byte mode at level M: version 1 holds 14 bytes, version 2 26, version 40 2331.
    for (const Case c :
         {Case{1, 1}, Case{14, 1}, Case{15, 2}, Case{26, 2}, Case{2331, 40}, Case{2332, 0}}) {
        std::string why;
        // Lower-case letters are outside QR's alphanumeric set, so these texts need byte mode, one
        // byte per letter.
        const auto code = QRCode::Encode(std::string(c.bytes, 'a'), &why);
        if (c.version == 0) {
            EXPECT_FALSE(code) << c.bytes;
            EXPECT_NE(why.find("too long for a QR code"), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(code) << c.bytes << ": " << why;
        EXPECT_EQ(code->Version(), c.version) << c.bytes;
        // Each version adds four modules per side: version 1 is 21 wide, version 40 is 177.
        EXPECT_EQ(code->Size(), 17 + 4 * c.version);
    }
    std::string why;
    EXPECT_FALSE(QRCode::Encode("", &why));
    EXPECT_FALSE(why.empty());
}

TEST(QRCode, ThePictureKeepsTheQuietZoneAndTheFinderPatterns) {
    const auto code = QRCode::Encode("https://shop.example.invalid/?AF+matTop+WAL+Größe+€");
    ASSERT_TRUE(code);
    const int scale = 3, quiet = 4;
    const engine::Image image = code->ToImage(scale, quiet);
    ASSERT_EQ(image.width, (code->Size() + 2 * quiet) * scale);
    ASSERT_EQ(image.height, image.width);
    auto dark = [&](int x, int y) {
        return image.pixel(x, y)[0] == 0;
    };
    for (int i = 0; i < image.width; ++i) { // the quiet zone's rows and columns are light
        for (int edge = 0; edge < quiet * scale; ++edge) {
            ASSERT_FALSE(dark(i, edge) || dark(edge, i) || dark(i, image.height - 1 - edge) ||
                         dark(image.width - 1 - edge, i));
        }
    }
    // The three finder patterns: a dark corner module, light ring, dark centre.
    for (const auto [mx, my] :
         {std::pair{0, 0}, std::pair{code->Size() - 7, 0}, std::pair{0, code->Size() - 7}}) {
        EXPECT_TRUE(code->Dark(mx, my));
        EXPECT_FALSE(code->Dark(mx + 1, my + 1));
        EXPECT_TRUE(code->Dark(mx + 3, my + 3));
        // The added 1 hits the middle of a 3-pixel module: for mx = 0, (4 + 0 + 3) * 3 + 1 = 22,
        // within pixels 21 to 23.
        EXPECT_TRUE(dark((quiet + mx + 3) * scale + 1, (quiet + my + 3) * scale + 1));
    }
    EXPECT_EQ(image.pixel(0, 0)[3], 255); // opaque
}
