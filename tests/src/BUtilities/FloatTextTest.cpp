#include "BUtilities/FloatText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using Brenvik::BUtilities::ShortestFloatText;

TEST(FloatText, WritesTheShortestTextThatReadsBackExactly) {
    const std::pair<float, std::string> cases[] = {
        {1290.0f, "1290"},
        {12.25f, "12.25"},
        {0.1f, "0.1"},
        {-90.0f, "-90"},
        {0.0f, "0"},
        {450.1f, "450.1"},
        {16777216.0f, "16777216"},
        {1e20f, "1e+20"},
        {1.5e-5f, "1.5e-05"},
        {0.3f, "0.3"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ShortestFloatText(value), text) << text;
    }
    for (const float value : {0.1f + 0.2f, 3.14159274f, 1e-4f, 123456.789f, -0.000123456f}) {
        EXPECT_EQ(std::stof(ShortestFloatText(value)), value) << ShortestFloatText(value);
    }
}
