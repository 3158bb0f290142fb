#include "CaseName.h"
#include "Zelvar/Filters/FilterExpressionParser.h"
#include "Zelvar/Filters/StringFilter.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionBuilder.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionHelper.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeLeaf.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Brenvik::Zelvar;

using namespace Brenvik::Zelvar::StringFilterExpression;
using Brenvik::Zelvar::FilterExpressionParser;

namespace {

using Texts = std::vector<std::optional<std::string>>;
using Lines = std::vector<std::pair<engine::LogLevel, std::string>>;

const std::optional<std::string> kAbsent;

std::string Tree(std::optional<std::string_view> expression) {
    const auto root = StringFilterExpressionBuilder::GetExpression(expression);
    return root ? root->ToString() : "null";
}

Lines Captured(const engine::CapturingLogSink& log) {
    Lines lines;
    for (const engine::LogEntry& entry : log.entries()) {
        lines.emplace_back(entry.level, entry.message);
    }
    return lines;
}

// --- the text steps -----------------------------------------------------------------------------

TEST(StringFilterExpressionHelper, UngroupOuterRemovesOnlyOneEnclosingPair) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  (a|b)  ", "a|b"}, {"((a))", "(a)"}, {"(a)|(b)", "(a)|(b)"},
        {"( a )", " a "},     {"()", "()"},     {"(a", "(a"},
        {"((a)", "(a"},       {"a)", "a)"},     {"(a)(b)", "(a)(b)"},
        {"(a))", "(a))"},     {"", ""},         {"  ", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(StringFilterExpressionHelper::UngroupOuter(in), out) << in;
    }
}

TEST(StringFilterExpressionHelper, SplitsAtTopLevelOperatorsOnly) {
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(StringFilterExpressionHelper::SplitExpression("a|b&c"),
              (Tokens{"a", "|", "b", "&", "c"}));
    EXPECT_EQ(StringFilterExpressionHelper::SplitExpression("(a|b)&c"),
              (Tokens{"(a|b)", "&", "c"}));
    EXPECT_EQ(StringFilterExpressionHelper::SplitExpression("(a|b)"), (Tokens{"a", "|", "b"}));
    EXPECT_EQ(StringFilterExpressionHelper::SplitExpression("&&"), (Tokens{"", "&", "", "&", ""}));
    EXPECT_EQ(StringFilterExpressionHelper::SplitExpression(""), (Tokens{""}));

    const auto rest = StringFilterExpressionHelper::GetOperands("a | (b&c) | d");
    EXPECT_EQ(rest.a, "a ");
    EXPECT_EQ(rest.b, " (b&c) | d");
    EXPECT_EQ(rest.op, EExpressionOperation::Or);
    const auto negation = StringFilterExpressionHelper::GetOperands("!(a&b)");
    EXPECT_EQ(negation.a, "(a&b)");
    EXPECT_EQ(negation.op, EExpressionOperation::Not);
    const auto leaf = StringFilterExpressionHelper::GetOperands("abc*");
    EXPECT_EQ(leaf.a, "abc*");
    EXPECT_FALSE(leaf.b.has_value());
    EXPECT_EQ(leaf.op, EExpressionOperation::Unset);
    const auto none = StringFilterExpressionHelper::GetOperands("&b");
    EXPECT_FALSE(none.a.has_value());
    EXPECT_FALSE(none.b.has_value());

    EXPECT_EQ(StringFilterExpressionHelper::GetOperand("&"), EExpressionOperation::And);
    EXPECT_EQ(StringFilterExpressionHelper::GetOperand("|"), EExpressionOperation::Or);
    EXPECT_EQ(StringFilterExpressionHelper::GetOperand("&&"), EExpressionOperation::Unset);
}

// --- the grammar --------------------------------------------------------------------------------

struct GrammarCase {
    const char* expression;
    const char* tree; // the root's text form
    Texts matching;
    Texts rejected;
};

void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << '"' << c.expression << '"';
}

std::string NameOf(const testing::TestParamInfo<GrammarCase>& info) {
    return CaseName(info.param.expression);
}

class Grammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, CompilesToTheExpectedTree) {
    const GrammarCase& c = GetParam();
    engine::CapturingLogSink log;
    const StringFilter filter(c.expression);
    EXPECT_EQ(Tree(c.expression), c.tree);
    for (const auto& text : c.matching) {
        EXPECT_TRUE(filter.Match(text)) << text.value_or("<absent>");
    }
    for (const auto& text : c.rejected) {
        EXPECT_FALSE(filter.Match(text)) << text.value_or("<absent>");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, Grammar,
    testing::Values(GrammarCase{"abc", R"("Equals:"abc")", {"abc"}, {"abcd", "xabc", "", kAbsent}},
                    GrammarCase{"abc*", R"("StartsWith:"abc")", {"abc", "abcd"}, {"xabc", kAbsent}},
                    GrammarCase{"*abc", R"("EndsWith:"abc")", {"xabc"}, {"abcx", kAbsent}},
                    GrammarCase{"*abc*", R"("Contains:"abc")", {"xabcx", "abc"}, {"ab", kAbsent}},
                    GrammarCase{"*", R"("Contains:"")", {"", "anything"}, {kAbsent}},
                    // Inner stars are removed too; only the ends choose the method.
                    GrammarCase{"*b*c*", R"("Contains:"bc")", {"abcd"}, {"b*c", "bxc"}},
                    GrammarCase{"b*c", R"("Equals:"bc")", {"bc"}, {"b*c"}},
                    // Blanks inside a leaf belong to it, blanks at its ends do not.
                    GrammarCase{"  a b  ", R"("Equals:"a b")", {"a b"}, {" a b", "ab"}}),
    NameOf);

INSTANTIATE_TEST_SUITE_P(
    Operators, Grammar,
    testing::Values(
        // Equal precedence, grouping to the right.
        GrammarCase{
            "a|b&c", R"(["Equals:"a"] OR [["Equals:"b"] AND ["Equals:"c"]])", {"a"}, {"b", "c"}},
        GrammarCase{
            "a&b|c", R"(["Equals:"a"] AND [["Equals:"b"] OR ["Equals:"c"]])", {}, {"a", "c"}},
        GrammarCase{"a*&*b|c",
                    R"(["StartsWith:"a"] AND [["EndsWith:"b"] OR ["Equals:"c"]])",
                    {"ab", "axb"},
                    {"c", "ac", "b"}},
        GrammarCase{
            "(a|b)&*b", R"([["Equals:"a"] OR ["Equals:"b"]] AND ["EndsWith:"b"])", {"b"}, {"a"}},
        GrammarCase{"a&(b|c)|d",
                    R"(["Equals:"a"] AND [[["Equals:"b"] OR ["Equals:"c"]] OR ["Equals:"d"]])",
                    {},
                    {"a", "d"}},
        GrammarCase{" a | b ", R"(["Equals:"a"] OR ["Equals:"b"])", {"a", "b"}, {" a", "a "}},
        // "!" takes the one operand after it.
        GrammarCase{"!a", R"(NOT ["Equals:"a"])", {"b", "", kAbsent}, {"a"}},
        GrammarCase{
            "!a*&*b", R"([NOT ["StartsWith:"a"]] AND ["EndsWith:"b"])", {"bb"}, {"ab", "ba"}},
        GrammarCase{
            "!(a*&*b)", R"(NOT [["StartsWith:"a"] AND ["EndsWith:"b"]])", {"ba", "a"}, {"ab"}},
        GrammarCase{"!!a", R"(NOT [NOT ["Equals:"a"]])", {"a"}, {"b", kAbsent}},
        GrammarCase{"! a", R"(NOT ["Equals:"a"])", {"b"}, {"a"}}),
    NameOf);

INSTANTIATE_TEST_SUITE_P(
    Groups, Grammar,
    testing::Values(
        GrammarCase{"((a))", R"("Equals:"a")", {"a"}, {"(a)"}},
        GrammarCase{"(((a)))", R"("Equals:"a")", {"a"}, {"(a)"}},
        GrammarCase{"(a)|(b)", R"(["Equals:"a"] OR ["Equals:"b"])", {"a", "b"}, {"(a)"}},
        // However many pairs enclose a group, it stays an expression (not the leaf text "a|b"),
        // and blanks inside the parentheses never hide a "!".
        GrammarCase{"(((a|b)))", R"(["Equals:"a"] OR ["Equals:"b"])", {"a", "b"}, {"a|b"}},
        GrammarCase{"((((a))))", R"("Equals:"a")", {"a"}, {"(a)"}},
        GrammarCase{"(( !a))", R"(NOT ["Equals:"a"])", {"b", "!a"}, {"a"}},
        GrammarCase{
            "x&(( (y|z) ))", R"(["Equals:"x"] AND [["Equals:"y"] OR ["Equals:"z"]])", {}, {"x"}},
        // Unbalanced parentheses are text: the operators they hide do not split.
        GrammarCase{"a)|b", R"("Equals:"a)|b")", {"a)|b"}, {"a", "b"}},
        GrammarCase{"((a)", R"("Equals:"(a")", {"(a"}, {"a"}},
        GrammarCase{"(a|b", R"("Equals:"(a|b")", {"(a|b"}, {"a"}}),
    NameOf);

// --- what does not compile ----------------------------------------------------------------------

struct FailureCase {
    const char* expression;
    const char* tree;
    Lines log;
    Texts rejected;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << '"' << c.expression << '"';
}

class Failure : public testing::TestWithParam<FailureCase> {};

constexpr auto kError = engine::LogLevel::Error;
constexpr auto kInfo = engine::LogLevel::Info;
const std::string kNoA = "[StringFilterExpressionBuilder] Expression invalid, no A. Expression : ";
const std::string kInvalid = "[StringFilterExpressionBuilder] Invalid expression: ";

TEST_P(Failure, LogsTheCauseAndLeavesThePartAbsent) {
    const FailureCase& c = GetParam();
    engine::CapturingLogSink log;
    const auto root = StringFilterExpressionBuilder::GetExpression(c.expression);
    EXPECT_EQ(root ? root->ToString() : "null", c.tree);
    EXPECT_EQ(Captured(log), c.log) << log.dump();
    const StringFilter filter(c.expression);
    for (const auto& text : c.rejected) {
        EXPECT_FALSE(filter.Match(text)) << text.value_or("<absent>");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diagnostics, Failure,
    testing::Values(
        FailureCase{"!", "null", {{kError, kNoA + "!"}}, {"", "!", kAbsent}},
        FailureCase{"a&", "null", {{kInfo, kInvalid + "a&"}}, {"a", "a&"}},
        FailureCase{"(a|  )", "null", {{kInfo, kInvalid + "a|  "}}, {"a"}},
        FailureCase{"&b", "null", {{kError, kNoA + "&b"}}, {"b", "&b"}},
        FailureCase{"", "null", {{kError, kNoA}}, {""}},
        FailureCase{"   ", "null", {{kError, kNoA}}, {"", "   "}},
        // The ungrouped text is shown as it is, inner blanks included.
        FailureCase{"( )", "null", {{kError, kNoA + " "}}, {"", " "}},
        FailureCase{"(( ))", "null", {{kError, kNoA + "( )"}}, {"", " "}},
        // A negation whose operand failed never matches.
        FailureCase{"!( )", "NOT [null]", {{kError, kNoA + " "}}, {"", "a", kAbsent}},
        // A failed side makes AND false and leaves OR to its other side.
        FailureCase{"a&&b", R"(["Equals:"a"] AND [null])", {{kError, kNoA + "&b"}}, {"a", "b"}},
        FailureCase{"a||b", R"(["Equals:"a"] OR [null])", {{kError, kNoA + "|b"}}, {"b"}},
        // Lines come in the order the parts are compiled: left before right, outside in.
        FailureCase{"(a&)|(&b)|c",
                    R"([null] OR [[null] OR ["Equals:"c"]])",
                    {{kInfo, kInvalid + "a&"}, {kError, kNoA + "&b"}},
                    {"a", "b"}}),
    [](const auto& info) { return CaseName(info.param.expression); });

TEST(StringFilterExpressionBuilder, AbsentTextCompilesToNothingWithoutALogLine) {
    engine::CapturingLogSink log;
    EXPECT_EQ(StringFilterExpressionBuilder::GetExpression(std::nullopt), nullptr);
    EXPECT_TRUE(log.entries().empty()) << log.dump();
}

TEST(StringFilterExpressionBuilder, OrStillMatchesThroughItsGoodSide) {
    engine::CapturingLogSink log;
    const StringFilter filter("a||b");
    EXPECT_TRUE(filter.Match("a"));
}

TEST(StringFilter, WithoutACompiledExpressionMatchesNothing) {
    engine::CapturingLogSink log;
    const StringFilter filter("&");
    EXPECT_EQ(filter.Expression(), nullptr);
    EXPECT_EQ(filter.ToString(), "[StringFilter] null");
    for (const auto& text : Texts{"", "&", kAbsent}) {
        EXPECT_FALSE(filter.Match(text));
    }
    EXPECT_FALSE(StringFilter(std::nullopt).Match(kAbsent));
    EXPECT_EQ(StringFilter("a|b*").ToString(),
              R"([StringFilter] ["Equals:"a"] OR ["StartsWith:"b"])");
}

TEST(StringFilterExpressionNodeLeaf, WithoutSearcherMatchesNothingAndIsNullMatchesAbsentText) {
    const StringFilterExpressionNodeLeaf empty(std::optional<StringNeedleSearcher>{});
    EXPECT_FALSE(empty.Match("x"));
    EXPECT_FALSE(empty.Match(kAbsent));
    EXPECT_EQ(empty.ToString(), "null");
    const StringFilterExpressionNodeLeaf isNull(
        StringNeedleSearcher(std::nullopt, StringNeedleSearcher::EStringCompareMethod::IsNull));
    EXPECT_TRUE(isNull.Match(kAbsent));
    EXPECT_FALSE(isNull.Match(""));
    EXPECT_EQ(StringFilterExpressionNodeLeaf("  (*a*) ").ToString(), R"("Contains:"a")");
}

// --- hostile input ------------------------------------------------------------------------------

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(StringFilterExpressionBuilder, CompilesUpToTheNestingLimitAndRefusesDeeper) {
    constexpr std::size_t kMax = FilterExpressionParser::kMaxDepth;
    engine::CapturingLogSink log;
    // kMax - 1 negations over one leaf: kMax nodes on the path. An odd count negates.
    const StringFilter negations(Repeat("!", kMax - 1) + "a");
    ASSERT_NE(negations.Expression(), nullptr);
    EXPECT_TRUE(negations.Match("b"));
    EXPECT_FALSE(negations.Match("a"));
    const StringFilter chain(Repeat("x|", kMax - 1) + "a");
    ASSERT_NE(chain.Expression(), nullptr);
    EXPECT_TRUE(chain.Match("a"));
    EXPECT_TRUE(log.entries().empty()) << log.dump();

    for (const std::string& tooDeep : {Repeat("!", kMax) + "a", Repeat("x|", kMax) + "a",
                                       Repeat("(x&", kMax) + "x" + Repeat(")", kMax),
                                       Repeat("!(", 15'000) + Repeat(")", 15'000)}) {
        log.clear();
        EXPECT_EQ(StringFilterExpressionBuilder::GetExpression(tooDeep), nullptr);
        EXPECT_EQ(log.count(engine::LogLevel::Error, "nested deeper than 1000 levels"), 1)
            << log.dump();
    }
}

TEST(StringFilterExpressionBuilder, HandlesLongInputInOnePass) {
    engine::CapturingLogSink log;
    // Redundant parentheses do not nest the tree.
    const std::string wrapped = Repeat("(", 30'000) + "a*" + Repeat(")", 30'000);
    EXPECT_EQ(Tree(wrapped), R"("StartsWith:"a")");

    // A balanced tree of 2^13 leaves, written with parentheses: shallow but long.
    std::string balanced = "a";
    for (int level = 0; level < 13; ++level) {
        balanced = "(" + balanced + ")|(" + balanced + ")";
    }
    const StringFilter wide(balanced);
    EXPECT_TRUE(wide.Match("a"));
    EXPECT_FALSE(wide.Match("b"));

    const std::string longest(FilterExpressionParser::kMaxLength, 'a');
    EXPECT_TRUE(StringFilter(longest).Match(longest));
    EXPECT_TRUE(log.entries().empty()) << log.dump();

    EXPECT_EQ(StringFilterExpressionBuilder::GetExpression(longest + "a"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Expression too long")) << log.dump();
}

} // namespace
