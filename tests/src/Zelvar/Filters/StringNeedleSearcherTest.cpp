#include "Zelvar/Filters/StringNeedleSearcher.h"

#include "CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

using Method = StringNeedleSearcher::EStringCompareMethod;

struct CompareCase {
    Method method;
    std::optional<std::string> needle;
    std::optional<std::string> value;
    bool matches;
};

// "Equals_abc_Abc": the method, the needle, the text.
std::string NameOf(const CompareCase& c) {
    return CaseName(StringNeedleSearcher::CompareMethodName(c.method), c.needle, c.value);
}

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << NameOf(c);
}

class CompareMethod : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareMethod, DecidesAsItsTableSays) {
    const CompareCase& c = GetParam();
    const StringNeedleSearcher searcher(c.needle, c.method);
    EXPECT_EQ(searcher.Match(c.value), c.matches)
        << searcher.ToString() << " on " << c.value.value_or("<absent>");
}

const std::optional<std::string> kAbsent;

INSTANTIATE_TEST_SUITE_P(
    AllMethods, CompareMethod,
    testing::Values(
        // Equals is exact and case-sensitive; an absent needle equals no present text.
        CompareCase{Method::Equals, "abc", "abc", true},
        CompareCase{Method::Equals, "abc", "ab", false},
        CompareCase{Method::Equals, "abc", "Abc", false}, CompareCase{Method::Equals, "", "", true},
        CompareCase{Method::Equals, "", kAbsent, false},
        CompareCase{Method::Equals, kAbsent, "", false},
        // An empty needle is in, at the start and at the end of every present text.
        CompareCase{Method::Contains, "abc", "xabcx", true},
        CompareCase{Method::Contains, "abc", "ab", false},
        CompareCase{Method::Contains, "", "", true}, CompareCase{Method::Contains, "", "abc", true},
        CompareCase{Method::Contains, "", kAbsent, false},
        CompareCase{Method::Contains, kAbsent, "abc", false},
        CompareCase{Method::StartsWith, "abc", "abcx", true},
        CompareCase{Method::StartsWith, "abc", "xabc", false},
        CompareCase{Method::StartsWith, "", "abc", true},
        CompareCase{Method::StartsWith, "abc", kAbsent, false},
        CompareCase{Method::StartsWith, kAbsent, "abc", false},
        CompareCase{Method::EndsWith, "abc", "xabc", true},
        CompareCase{Method::EndsWith, "abc", "abcx", false},
        CompareCase{Method::EndsWith, "", "abc", true},
        CompareCase{Method::EndsWith, "abc", kAbsent, false},
        CompareCase{Method::EndsWith, kAbsent, "abc", false},
        // Always and Never ignore the needle; only IsNull takes the absent text.
        CompareCase{Method::Always, kAbsent, "x", true}, CompareCase{Method::Always, "x", "", true},
        CompareCase{Method::Always, "x", kAbsent, false},
        CompareCase{Method::Never, "x", "x", false},
        CompareCase{Method::Never, "x", kAbsent, false}, CompareCase{Method::IsNull, "", "", false},
        CompareCase{Method::IsNull, kAbsent, "x", false},
        CompareCase{Method::IsNull, "x", kAbsent, true},
        // A value from outside the enumeration (bad scene data) matches nothing.
        CompareCase{static_cast<Method>(9), "x", "x", false},
        CompareCase{static_cast<Method>(9), "x", kAbsent, false}),
    [](const auto& info) { return NameOf(info.param); });

TEST(StringNeedleSearcher, DefaultsToEqualsWithoutNeedleAndPrintsItself) {
    const StringNeedleSearcher unset;
    EXPECT_EQ(unset.CompareMethod(), Method::Equals);
    EXPECT_FALSE(unset.Needle().has_value());
    EXPECT_EQ(unset.ToString(), "needle:  method: Equals");
    EXPECT_EQ(StringNeedleSearcher("oak", Method::StartsWith).ToString(),
              "needle: oak method: StartsWith");
    EXPECT_EQ(StringNeedleSearcher("x", static_cast<Method>(9)).ToString(), "needle: x method: 9");
}

} // namespace
