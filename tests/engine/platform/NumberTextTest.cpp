// Numbers as text: the same results from the native library's charconv and from the web build's
// C library, which formats and reads them in its place.

#include "engine/platform/NumberText.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace engine::numbertext;

TEST(NumberText, FormatsLikePrintfInTheClassicLocale) {
    struct Case {
        double value;
        int precision;
        FloatStyle style;
        const char* text;
    };
    const Case cases[] = {
        {1290.0, 6, FloatStyle::General, "1290"},
        {1290.0, 2, FloatStyle::General, "1.3e+03"},
        {0.1, 9, FloatStyle::General, "0.1"},
        {static_cast<double>(0.1f), 9, FloatStyle::General, "0.100000001"},
        {1e20, 6, FloatStyle::General, "1e+20"},
        {1.5e-5, 6, FloatStyle::General, "1.5e-05"},
        {-0.0, 6, FloatStyle::General, "-0"},
        {12.25, 1, FloatStyle::Fixed, "12.2"}, // ties to even, as printf
        {12.25, 0, FloatStyle::Fixed, "12"},
        {0.000123, 3, FloatStyle::Fixed, "0.000"},
        {-3.5, 2, FloatStyle::Fixed, "-3.50"},
        {1e300, 1, FloatStyle::General, "1e+300"},
        {std::numeric_limits<double>::infinity(), 3, FloatStyle::General, "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDouble(c.value, c.precision, c.style), c.text) << c.text;
    }
    // The largest double in fixed notation: 309 digits, nothing cut off.
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::max(), 2, FloatStyle::Fixed).size(), 312u);
}

TEST(NumberText, ParsesOnlyFiniteDecimalNumbers) {
    const std::pair<const char*, double> good[] = {
        {"0", 0.0},  {" 2.5e3 ", 2500.0}, {"+1", 1.0},    {"-0.125", -0.125},
        {".5", 0.5}, {"5.", 5.0},         {"1E-2", 0.01}, {"\t7\n", 7.0},
    };
    for (const auto& [text, value] : good) {
        EXPECT_EQ(parseNumber(text), value) << text;
    }
    for (const char* bad : {"", " ", "1e", "e5", "+-1", "0x10", "inf", "nan", "1,5", "1e400",
                            "1.2.3", "--1", "1 2"}) {
        EXPECT_FALSE(parseNumber(bad)) << bad;
    }
    EXPECT_EQ(parseInteger(" -42 "), -42);
    EXPECT_FALSE(parseInteger("+-3"));
    EXPECT_FALSE(parseInteger("99999999999999999999"));
}

TEST(NumberText, ShortestFloatTextReadsBackExactly) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},    {450.1f, "450.1"},          {16777216.0f, "16777216"},
        {1e20f, "1e+20"}, {3.14159274f, "3.1415927"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(shortestFloatText(value), text);
    }
    for (const float value :
         {0.1f + 0.2f, 1e-4f, 123456.789f, -0.000123456f, std::numeric_limits<float>::max(),
          std::numeric_limits<float>::min()}) {
        const std::string text = shortestFloatText(value);
        EXPECT_EQ(static_cast<float>(parseNumber(text).value_or(0.0)), value) << text;
    }
}
