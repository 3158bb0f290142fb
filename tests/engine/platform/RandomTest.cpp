#include "engine/platform/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

TEST(Random, IntegersStayInTheirHalfOpenRangeAndSpreadOverIt) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = engine::random::integer(3, 8);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 8);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 5u);
    for (int i = 0; i < 1000; ++i) {
        const int token = engine::random::integer(1000000, 8000000);
        ASSERT_GE(token, 1000000);
        ASSERT_LT(token, 8000000);
    }
}

TEST(Random, EmptyOrReversedRangesGiveTheLowerBound) {
    EXPECT_EQ(engine::random::integer(5, 5), 5);
    EXPECT_EQ(engine::random::integer(9, 2), 9);
    EXPECT_EQ(engine::random::real(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(engine::random::real(2.0f, -2.0f), 2.0f);
}

TEST(Random, RealsStayInTheirClosedRange) {
    for (int i = 0; i < 2000; ++i) {
        const float value = engine::random::real(-0.1f, 0.1f);
        ASSERT_GE(value, -0.1f);
        ASSERT_LE(value, 0.1f);
    }
}

TEST(Random, ASeedRepeatsTheSequence) {
    std::vector<int> first;
    std::vector<int> second;
    engine::random::seed(42);
    for (int i = 0; i < 16; ++i) {
        first.push_back(engine::random::integer(0, 1000000));
    }
    engine::random::seed(42);
    for (int i = 0; i < 16; ++i) {
        second.push_back(engine::random::integer(0, 1000000));
    }
    EXPECT_EQ(first, second);
}

} // namespace
