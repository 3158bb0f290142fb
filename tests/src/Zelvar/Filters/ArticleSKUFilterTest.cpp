#include "Zelvar/Filters/ArticleSKUFilter.h"

#include "CaseName.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Brenvik::Zelvar;

using namespace Brenvik::Zelvar::SKUFilterExpression;

namespace {

using Entries = std::vector<std::pair<std::string, std::optional<std::string>>>;
using Lines = std::vector<std::pair<engine::LogLevel, std::string>>;

ArticleSKU MakeSKU(const Entries& entries, std::optional<std::string> configuration = "CFG") {
    ArticleSKU sku;
    sku.SetSKUConfiguration(std::move(configuration));
    for (const auto& [group, option] : entries) {
        sku.SetOptionSKU(group, option);
    }
    return sku;
}

Lines Captured(const engine::CapturingLogSink& log) {
    Lines lines;
    for (const engine::LogEntry& entry : log.entries()) {
        lines.emplace_back(entry.level, entry.message);
    }
    return lines;
}

constexpr auto kWarning = engine::LogLevel::Warning;
constexpr auto kInfo = engine::LogLevel::Info;
const std::string kLeaf = "[ArticleSKUFilterExpressionNodeLeaf] ";

TEST(ArticleSKUFilter, CompilesTheWorkedExample) {
    engine::CapturingLogSink log;
    const ArticleSKUFilter filter("((GA X.a r)|GA.b)&( GB.x)");
    EXPECT_EQ(filter.ToString(), R"([ArticleSKUFilterExpression] [["GA X"=>Equals:"a r"] OR )"
                                 R"(["GA"=>Equals:"b"]] AND ["GB"=>Equals:"x"])");
    EXPECT_EQ(Captured(log),
              (Lines{{kInfo, kLeaf + "OptionID: GA X NeedleSearcher: needle: a r method: Equals"},
                     {kInfo, kLeaf + "OptionID: GA NeedleSearcher: needle: b method: Equals"},
                     {kInfo, kLeaf + "OptionID: GB NeedleSearcher: needle: x method: Equals"}}));

    EXPECT_TRUE(filter.Match(MakeSKU({{"GA X", "a r"}, {"GB", "x"}})));
    EXPECT_TRUE(filter.Match(MakeSKU({{"GB", "x"}, {"GA", "b"}})));
    EXPECT_FALSE(filter.Match(MakeSKU({{"GA X", "a r"}, {"GB", "y"}})));
    EXPECT_FALSE(filter.Match(MakeSKU({{"GA X", "a r"}})));
}

struct LeafCase {
    const char* expression;
    const char* tree;
    std::vector<Entries> matching;
    std::vector<Entries> rejected;
};

void PrintTo(const LeafCase& c, std::ostream* os) {
    *os << '"' << c.expression << '"';
}

class Leaf : public testing::TestWithParam<LeafCase> {};

TEST_P(Leaf, TestsOneGroupsOptionSKU) {
    const LeafCase& c = GetParam();
    engine::CapturingLogSink log;
    const ArticleSKUFilter filter(c.expression);
    EXPECT_EQ(filter.ToString(), std::string("[ArticleSKUFilterExpression] ") + c.tree);
    for (const Entries& entries : c.matching) {
        EXPECT_TRUE(filter.Match(MakeSKU(entries))) << MakeSKU(entries).PrintString();
    }
    for (const Entries& entries : c.rejected) {
        EXPECT_FALSE(filter.Match(MakeSKU(entries))) << MakeSKU(entries).PrintString();
    }
}

const std::optional<std::string> kAbsent;

INSTANTIATE_TEST_SUITE_P(
    Semantics, Leaf,
    testing::Values(
        // A lone star takes every present option SKU of the group, and nothing without one.
        LeafCase{"mat.*",
                 R"("mat"=>Contains:"")",
                 {{{"mat", "CHR"}}, {{"mat", ""}}},
                 {{}, {{"geo", "CHR"}}, {{"mat", kAbsent}}}},
        LeafCase{
            "mat.CHR*", R"("mat"=>StartsWith:"CHR")", {{{"mat", "CHR_matt"}}}, {{{"mat", "xCHR"}}}},
        LeafCase{"mat.*CHR", R"("mat"=>EndsWith:"CHR")", {{{"mat", "xCHR"}}}, {{{"mat", "CHRx"}}}},
        // Blanks after the dot belong to the pattern, blanks before it to the ID.
        LeafCase{"mat. CHR", R"("mat"=>Equals:" CHR")", {{{"mat", " CHR"}}}, {{{"mat", "CHR"}}}},
        LeafCase{"mat .CHR", R"("mat "=>Equals:"CHR")", {{{"mat ", "CHR"}}}, {{{"mat", "CHR"}}}},
        // Further dots are part of the pattern.
        LeafCase{"a.b.c", R"("a"=>Equals:"b.c")", {{{"a", "b.c"}}}, {{{"a.b", "c"}}, {{"a", "b"}}}},
        // The configuration SKU and the text form are not looked at.
        LeafCase{"CFG.x", R"("CFG"=>Equals:"x")", {{{"CFG", "x"}}}, {{{"mat", "x"}}}},
        // An empty ID matches nothing, even a group stored under the empty ID.
        LeafCase{".x", R"(""=>Equals:"x")", {}, {{{"", "x"}}}},
        // NOT over a group the SKU does not have matches.
        LeafCase{"!mat.CHR",
                 R"(NOT ["mat"=>Equals:"CHR"])",
                 {{}, {{"mat", "oak"}}, {{"mat", kAbsent}}},
                 {{{"mat", "CHR"}}}}),
    [](const auto& info) { return CaseName(info.param.expression); });

TEST(ArticleSKUFilterExpressionNodeLeaf, WithoutDotOrPatternNeverMatches) {
    // The warning shows the text after ungrouping.
    for (const auto& [expression, shown] : std::vector<std::pair<std::string, std::string>>{
             {"matCHR", "matCHR"}, {"  (matCHR) ", "matCHR"}, {"mat.", "mat."}}) {
        engine::CapturingLogSink log;
        const ArticleSKUFilterExpressionNodeLeaf leaf(expression);
        EXPECT_EQ(Captured(log),
                  (Lines{{kWarning, kLeaf + "expression invalid. Expression: " + shown}}));
        EXPECT_FALSE(leaf.OptionID().has_value());
        EXPECT_FALSE(leaf.Match(MakeSKU({{"matCHR", "x"}, {"mat", "CHR"}, {"mat", ""}})));
        EXPECT_EQ(leaf.ToString(), "null=>null");
    }
    engine::CapturingLogSink log;
    const ArticleSKUFilter negation("!matCHR");
    EXPECT_TRUE(negation.Match(MakeSKU({})));
    EXPECT_TRUE(negation.Match(MakeSKU({{"matCHR", "x"}, {"mat", "CHR"}})));
}

TEST(ArticleSKUFilterExpressionNodeLeaf, SetByHandTestsItsSearcher) {
    engine::CapturingLogSink log;
    ArticleSKUFilterExpressionNodeLeaf leaf("mat.x");
    leaf.SetOptionID("geo");
    leaf.SetNeedleSearcher(
        StringNeedleSearcher(std::nullopt, StringNeedleSearcher::EStringCompareMethod::IsNull));
    // An absent stored value matches no leaf, IsNull included.
    EXPECT_FALSE(leaf.Match(MakeSKU({{"geo", kAbsent}})));
    leaf.SetNeedleSearcher(
        StringNeedleSearcher(std::nullopt, StringNeedleSearcher::EStringCompareMethod::Always));
    EXPECT_TRUE(leaf.Match(MakeSKU({{"geo", ""}})));
    leaf.SetNeedleSearcher(std::nullopt);
    EXPECT_FALSE(leaf.Match(MakeSKU({{"geo", ""}})));
    EXPECT_EQ(leaf.ToString(), R"("geo"=>null)");
}

// What the shared grammar means for leaves of different groups (the tables over both languages
// are in FilterExpressionTest.cpp): a&b|c is a&(b|c).
TEST(ArticleSKUFilter, LeavesOfDifferentGroupsGroupToTheRight) {
    engine::CapturingLogSink log;
    const ArticleSKUFilter grouped("m.a&m.b|g.c");
    EXPECT_FALSE(grouped.Match(MakeSKU({{"g", "c"}})));
    EXPECT_TRUE(grouped.Match(MakeSKU({{"m", "a"}, {"g", "c"}})));
}

} // namespace
