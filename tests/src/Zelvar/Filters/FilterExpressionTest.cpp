// The filter expression tree shared by the string filter and the SKU filter: the text steps, the
// grammar and its diagnostics run once per language, then what only string leaves do.

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Filters/FilterExpressionParser.h"
#include "Zelvar/Filters/StringFilter.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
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

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// --- the text steps -----------------------------------------------------------------------------

TEST(FilterExpressionHelper, UngroupOuterRemovesOnlyOneEnclosingPair) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  (a|b)  ", "a|b"}, {"((a))", "(a)"}, {"(a)|(b)", "(a)|(b)"},
        {"( a )", " a "},     {"()", "()"},     {"(a", "(a"},
        {"((a)", "(a"},       {"a)", "a)"},     {"(a)(b)", "(a)(b)"},
        {"(a))", "(a))"},     {"", ""},         {"  ", ""},
        {" (m.a) ", "m.a"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(FilterExpressionHelper::UngroupOuter(in), out) << in;
    }
}

TEST(FilterExpressionHelper, SplitsAtTopLevelOperatorsOnly) {
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(FilterExpressionHelper::SplitExpression("a|b&c"), (Tokens{"a", "|", "b", "&", "c"}));
    EXPECT_EQ(FilterExpressionHelper::SplitExpression("(a|b)&c"), (Tokens{"(a|b)", "&", "c"}));
    EXPECT_EQ(FilterExpressionHelper::SplitExpression("(a|b)"), (Tokens{"a", "|", "b"}));
    EXPECT_EQ(FilterExpressionHelper::SplitExpression("&&"), (Tokens{"", "&", "", "&", ""}));
    EXPECT_EQ(FilterExpressionHelper::SplitExpression(""), (Tokens{""}));
    EXPECT_EQ(FilterExpressionHelper::SplitExpression("m.a|m.b"), (Tokens{"m.a", "|", "m.b"}));

    const auto rest = FilterExpressionHelper::GetOperands("a | (b&c) | d");
    EXPECT_EQ(rest.a, "a ");
    EXPECT_EQ(rest.b, " (b&c) | d");
    EXPECT_EQ(rest.op, EExpressionOperation::Or);
    const auto grouped = FilterExpressionHelper::GetOperands("(m.a|m.b)&g.c");
    EXPECT_EQ(grouped.a, "(m.a|m.b)");
    EXPECT_EQ(grouped.b, "g.c");
    EXPECT_EQ(grouped.op, EExpressionOperation::And);
    const auto negation = FilterExpressionHelper::GetOperands("!(a&b)");
    EXPECT_EQ(negation.a, "(a&b)");
    EXPECT_EQ(negation.op, EExpressionOperation::Not);
    const auto leaf = FilterExpressionHelper::GetOperands("abc*");
    EXPECT_EQ(leaf.a, "abc*");
    EXPECT_FALSE(leaf.b.has_value());
    EXPECT_EQ(leaf.op, EExpressionOperation::Unset);
    const auto none = FilterExpressionHelper::GetOperands("&b");
    EXPECT_FALSE(none.a.has_value());
    EXPECT_FALSE(none.b.has_value());

    EXPECT_EQ(FilterExpressionHelper::GetOperand("&"), EExpressionOperation::And);
    EXPECT_EQ(FilterExpressionHelper::GetOperand("|"), EExpressionOperation::Or);
    EXPECT_EQ(FilterExpressionHelper::GetOperand("&&"), EExpressionOperation::Unset);
}

// --- the languages ------------------------------------------------------------------------------

// A compiled filter of either language, tested against texts.
struct Compiled {
    std::string text; // the filter's text form
    bool hasExpression = false;
    std::function<bool(std::optional<std::string_view>)> match;

    void ExpectVerdicts(const Texts& matching, const Texts& rejected) const {
        for (const auto& text : matching) {
            EXPECT_TRUE(match(text)) << text.value_or("<absent>");
        }
        for (const auto& text : rejected) {
            EXPECT_FALSE(match(text)) << text.value_or("<absent>");
        }
    }
};

// A log line a case expects: the builder's error or info line (the text after the builder's
// prefix, leaves in braces), or the line a leaf logs when it compiles (the text is its needle;
// string leaves log nothing).
struct Said {
    enum Kind { Error, Info, Leaf } kind;
    std::string text;
};

// One filter language as the shared tables see it. Cases are written in the string language
// with every leaf in braces. The SKU language reads a leaf as a pattern for group m ("{a}|{b}" is
// "m.a|m.b") and a text t as the SKU whose group m has the option SKU t (no option SKU for an
// absent text), so both languages owe the same verdicts.
struct Language {
    std::string name;
    std::string leafOpen;     // what "{" stands for in an expression
    std::string treeLeafOpen; // what "{" stands for in a tree's text
    std::string builder;      // the prefix of the builder's log lines
    std::string filter;       // the prefix of the filter's text form
    std::string leafLine;     // the compiled leaf's line before its needle; empty: none
    Compiled (*compile)(std::optional<std::string_view> expression);

    static std::string Written(std::string_view text, const std::string& open) {
        std::string out;
        for (const char c : text) {
            if (c == '{') {
                out += open;
            } else if (c != '}') {
                out += c;
            }
        }
        return out;
    }
    std::string Expression(std::string_view written) const { return Written(written, leafOpen); }
    std::string Tree(std::string_view written) const { return Written(written, treeLeafOpen); }
    Lines Log(const std::vector<Said>& said) const {
        Lines lines;
        for (const Said& s : said) {
            if (s.kind == Said::Leaf) {
                if (!leafLine.empty()) {
                    lines.emplace_back(engine::LogLevel::Info,
                                       leafLine + s.text + " method: Equals");
                }
            } else {
                lines.emplace_back(s.kind == Said::Error ? engine::LogLevel::Error
                                                         : engine::LogLevel::Info,
                                   builder + Expression(s.text));
            }
        }
        return lines;
    }
    // Whether the line is one a compiled leaf logs.
    bool IsLeafLine(const engine::LogEntry& entry) const {
        return !leafLine.empty() && entry.level == engine::LogLevel::Info &&
               entry.message.starts_with(leafLine);
    }
};

// What a filter of each language tests for a text.
std::optional<std::string_view> SubjectFor(const StringFilter&,
                                           std::optional<std::string_view> text) {
    return text;
}
ArticleSKU SubjectFor(const ArticleSKUFilter&, std::optional<std::string_view> text) {
    ArticleSKU sku;
    sku.SetSKUConfiguration("CFG");
    sku.SetOptionSKU("m", text ? std::optional<std::string>(*text) : std::nullopt);
    return sku;
}

template <class Filter>
Compiled Compile(std::optional<std::string_view> expression) {
    auto filter = std::make_shared<const Filter>(expression);
    return Compiled{filter->ToString(), filter->Expression() != nullptr,
                    [filter](std::optional<std::string_view> text) {
                        return filter->Match(SubjectFor(*filter, text));
                    }};
}

const Language kString{"String",
                       "",
                       "\"",
                       "[StringFilterExpressionBuilder] ",
                       "[StringFilter] ",
                       "",
                       &Compile<StringFilter>};
const Language kSKU{"SKU",
                    "m.",
                    "\"m\"=>",
                    "[ArticleSKUFilterExpressionBuilder] ",
                    "[ArticleSKUFilterExpression] ",
                    "[ArticleSKUFilterExpressionNodeLeaf] OptionID: m NeedleSearcher: needle: ",
                    &Compile<ArticleSKUFilter>};
const Language kLanguages[] = {kString, kSKU};

// Test names: the language, then the case. Parameters print as their names, so that the names
// the test runner lists stay the same from build to build.
template <class Parameter>
requires requires(const Parameter& p) {
    p.name;
}
void PrintTo(const Parameter& parameter, std::ostream* out) {
    *out << parameter.name;
}
// Test names: the language, then the case.
template <class Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<Language, Case>>& info) {
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}

// --- the grammar --------------------------------------------------------------------------------

struct GrammarCase {
    std::string name;
    const char* expression;
    const char* tree; // the root's text form
    Texts matching;
    Texts rejected;
};

class Grammar : public testing::TestWithParam<std::tuple<Language, GrammarCase>> {};

TEST_P(Grammar, CompilesToTheExpectedTree) {
    const auto& [language, c] = GetParam();
    engine::CapturingLogSink log;
    const Compiled filter = language.compile(language.Expression(c.expression));
    EXPECT_EQ(filter.text, language.filter + language.Tree(c.tree));
    filter.ExpectVerdicts(c.matching, c.rejected);
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0)
        << log.dump();
}

const GrammarCase kLeafCases[] = {
    {"Equals", "{abc}", R"({Equals:"abc")", {"abc"}, {"abcd", "xabc", "", kAbsent}},
    {"StartsWith", "{abc*}", R"({StartsWith:"abc")", {"abc", "abcd"}, {"xabc", kAbsent}},
    {"EndsWith", "{*abc}", R"({EndsWith:"abc")", {"xabc"}, {"abcx", kAbsent}},
    {"Contains", "{*abc*}", R"({Contains:"abc")", {"xabcx", "abc"}, {"ab", kAbsent}},
    {"LoneStar", "{*}", R"({Contains:"")", {"", "anything"}, {kAbsent}},
    // Inner stars are removed too; only the ends choose the method.
    {"InnerStarsContains", "{*b*c*}", R"({Contains:"bc")", {"abcd"}, {"b*c", "bxc"}},
    {"InnerStarEquals", "{b*c}", R"({Equals:"bc")", {"bc"}, {"b*c"}},
    // Blanks inside a leaf belong to it, blanks at its ends do not.
    {"InnerBlanks", "  {a b}  ", R"({Equals:"a b")", {"a b"}, {" a b", "ab"}},
};
INSTANTIATE_TEST_SUITE_P(Leaves, Grammar,
                         testing::Combine(testing::ValuesIn(kLanguages),
                                          testing::ValuesIn(kLeafCases)),
                         CaseName<GrammarCase>);

const GrammarCase kOperatorCases[] = {
    // Equal precedence, grouping to the right.
    {"AndRightOfOr",
     "{a}|{b}&{c}",
     R"([{Equals:"a"] OR [[{Equals:"b"] AND [{Equals:"c"]])",
     {"a"},
     {"b", "c"}},
    {"OrRightOfAnd",
     "{a}&{b}|{c}",
     R"([{Equals:"a"] AND [[{Equals:"b"] OR [{Equals:"c"]])",
     {},
     {"a", "c"}},
    {"PatternsRightGrouped",
     "{a*}&{*b}|{c}",
     R"([{StartsWith:"a"] AND [[{EndsWith:"b"] OR [{Equals:"c"]])",
     {"ab", "axb"},
     {"c", "ac", "b"}},
    {"GroupFirst",
     "({a}|{b})&{*b}",
     R"([[{Equals:"a"] OR [{Equals:"b"]] AND [{EndsWith:"b"])",
     {"b"},
     {"a"}},
    {"GroupInside",
     "{a}&({b}|{c})|{d}",
     R"([{Equals:"a"] AND [[[{Equals:"b"] OR [{Equals:"c"]] OR [{Equals:"d"]])",
     {},
     {"a", "d"}},
    {"BlanksAroundOperands",
     " {a} | {b} ",
     R"([{Equals:"a"] OR [{Equals:"b"])",
     {"a", "b"},
     {" a", "a "}},
    {"OrOfPatterns", "{a}|{b*}", R"([{Equals:"a"] OR [{StartsWith:"b"])", {"a", "bx"}, {"xb"}},
    // "!" takes the one operand after it.
    {"Not", "!{a}", R"(NOT [{Equals:"a"])", {"b", "", kAbsent}, {"a"}},
    {"NotBindsTighterThanAnd",
     "!{a*}&{*b}",
     R"([NOT [{StartsWith:"a"]] AND [{EndsWith:"b"])",
     {"bb"},
     {"ab", "ba"}},
    {"NotOfGroup",
     "!({a*}&{*b})",
     R"(NOT [[{StartsWith:"a"] AND [{EndsWith:"b"]])",
     {"ba", "a"},
     {"ab"}},
    {"DoubleNot", "!!{a}", R"(NOT [NOT [{Equals:"a"]])", {"a"}, {"b", kAbsent}},
    {"NotThenBlank", "! {a}", R"(NOT [{Equals:"a"])", {"b"}, {"a"}},
};
INSTANTIATE_TEST_SUITE_P(Operators, Grammar,
                         testing::Combine(testing::ValuesIn(kLanguages),
                                          testing::ValuesIn(kOperatorCases)),
                         CaseName<GrammarCase>);

const GrammarCase kGroupCases[] = {
    {"TwoPairs", "(({a}))", R"({Equals:"a")", {"a"}, {"(a)"}},
    {"ThreePairs", "((({a})))", R"({Equals:"a")", {"a"}, {"(a)"}},
    {"TwoGroups", "({a})|({b})", R"([{Equals:"a"] OR [{Equals:"b"])", {"a", "b"}, {"(a)"}},
    // However many pairs enclose a group, it stays an expression (not the leaf text "a|b"),
    // and blanks inside the parentheses never hide a "!".
    {"OrInThreePairs", "((({a}|{b})))", R"([{Equals:"a"] OR [{Equals:"b"])", {"a", "b"}, {"a|b"}},
    {"FourPairs", "(((({a}))))", R"({Equals:"a")", {"a"}, {"(a)"}},
    {"NotBehindBlank", "(( !{a}))", R"(NOT [{Equals:"a"])", {"b", "!a"}, {"a"}},
    {"BlanksBetweenPairs",
     "{x}&(( ({y}|{z}) ))",
     R"([{Equals:"x"] AND [[{Equals:"y"] OR [{Equals:"z"]])",
     {},
     {"x"}},
    // Unbalanced parentheses are text: the operators they hide do not split.
    {"ExtraClosing", "{a)|b}", R"({Equals:"a)|b")", {"a)|b"}, {"a", "b"}},
    {"ExtraOpening", "({(a})", R"({Equals:"(a")", {"(a"}, {"a"}},
    {"UnclosedGroup", "{(a|b}", R"({Equals:"(a|b")", {"(a|b"}, {"a"}},
};
INSTANTIATE_TEST_SUITE_P(Groups, Grammar,
                         testing::Combine(testing::ValuesIn(kLanguages),
                                          testing::ValuesIn(kGroupCases)),
                         CaseName<GrammarCase>);

// --- what does not compile ----------------------------------------------------------------------

struct FailureCase {
    std::string name;
    const char* expression;
    const char* tree;
    std::vector<Said> log;
    Texts rejected;
    Texts matching = {};
};

class Failure : public testing::TestWithParam<std::tuple<Language, FailureCase>> {};

TEST_P(Failure, LogsTheCauseAndLeavesThePartAbsent) {
    const auto& [language, c] = GetParam();
    engine::CapturingLogSink log;
    const Compiled filter = language.compile(language.Expression(c.expression));
    EXPECT_EQ(filter.text, language.filter + language.Tree(c.tree));
    EXPECT_EQ(filter.hasExpression, std::string_view(c.tree) != "null");
    EXPECT_EQ(Captured(log), language.Log(c.log)) << log.dump();
    filter.ExpectVerdicts(c.matching, c.rejected);
}

const std::string kNoA = "Expression invalid, no A. Expression : ";
const std::string kInvalid = "Invalid expression: ";

const FailureCase kFailureCases[] = {
    {"LoneNot", "!", "null", {{Said::Error, kNoA + "!"}}, {"", "!", kAbsent}},
    {"LoneAnd", "&", "null", {{Said::Error, kNoA + "&"}}, {"", "&", kAbsent}},
    {"NoB", "{a}&", "null", {{Said::Info, kInvalid + "{a}&"}}, {"a", "b", "a&"}},
    {"BlankB", "({a}|  )", "null", {{Said::Info, kInvalid + "{a}|  "}}, {"a"}},
    {"NoA", "&{b}", "null", {{Said::Error, kNoA + "&{b}"}}, {"b", "&b"}},
    {"Empty", "", "null", {{Said::Error, kNoA}}, {""}},
    {"Blank", "   ", "null", {{Said::Error, kNoA}}, {"", "   "}},
    // The ungrouped text is shown as it is, inner blanks included.
    {"BlankGroup", "( )", "null", {{Said::Error, kNoA + " "}}, {"", " "}},
    {"BlankGroupInGroup", "(( ))", "null", {{Said::Error, kNoA + "( )"}}, {"", " "}},
    // A negation whose operand failed never matches.
    {"NotOfNothing", "!( )", "NOT [null]", {{Said::Error, kNoA + " "}}, {"", "a", kAbsent}},
    // A failed side makes AND false and leaves OR to its other side.
    {"DoubledAnd",
     "{a}&&{b}",
     R"([{Equals:"a"] AND [null])",
     {{Said::Leaf, "a"}, {Said::Error, kNoA + "&{b}"}},
     {"a", "b"}},
    {"DoubledOr",
     "{a}||{b}",
     R"([{Equals:"a"] OR [null])",
     {{Said::Leaf, "a"}, {Said::Error, kNoA + "|{b}"}},
     {"b"},
     {"a"}},
    // Lines come in the order the parts are compiled: left before right, outside in.
    {"InCompileOrder",
     "({a}&)|(&{b})|{c}",
     R"([null] OR [[null] OR [{Equals:"c"]])",
     {{Said::Info, kInvalid + "{a}&"}, {Said::Error, kNoA + "&{b}"}, {Said::Leaf, "c"}},
     {"a", "b"},
     {"c"}},
};
INSTANTIATE_TEST_SUITE_P(Diagnostics, Failure,
                         testing::Combine(testing::ValuesIn(kLanguages),
                                          testing::ValuesIn(kFailureCases)),
                         CaseName<FailureCase>);

// --- both languages, one case each --------------------------------------------------------------

class EveryLanguage : public testing::TestWithParam<Language> {};

TEST_P(EveryLanguage, AbsentTextCompilesToNothingWithoutALogLine) {
    const Language& language = GetParam();
    engine::CapturingLogSink log;
    const Compiled filter = language.compile(std::nullopt);
    EXPECT_FALSE(filter.hasExpression);
    EXPECT_EQ(filter.text, language.filter + "null");
    EXPECT_FALSE(filter.match(kAbsent));
    EXPECT_FALSE(filter.match(""));
    EXPECT_TRUE(log.entries().empty()) << log.dump();
}

TEST_P(EveryLanguage, CompilesUpToTheNestingLimitAndRefusesDeeper) {
    const Language& language = GetParam();
    constexpr std::size_t kMax = FilterExpressionParser::kMaxDepth;
    engine::CapturingLogSink log;
    // kMax - 1 negations over one leaf: the leaf on level kMax. An odd count negates.
    const Compiled negations = language.compile(language.Expression(Repeat("!", kMax - 1) + "{a}"));
    ASSERT_TRUE(negations.hasExpression);
    EXPECT_TRUE(negations.match("b"));
    EXPECT_FALSE(negations.match("a"));
    // kMax pairs of parentheses, the outermost around the whole text: kMax levels.
    const Compiled nested = language.compile(
        language.Expression(Repeat("({x}&", kMax - 1) + "({a}|{x})" + Repeat(")", kMax - 1)));
    ASSERT_TRUE(nested.hasExpression);
    EXPECT_FALSE(nested.match("a"));
    // A chain of operators is one level however long it is, with or without blanks.
    const Compiled chain = language.compile(language.Expression(Repeat("{x}|", kMax) + "{a}"));
    ASSERT_TRUE(chain.hasExpression);
    EXPECT_TRUE(chain.match("a"));
    EXPECT_FALSE(chain.match("b"));
    const Compiled mixed =
        language.compile(language.Expression(Repeat(" {x} | !{y} & ", kMax) + "{a}"));
    ASSERT_TRUE(mixed.hasExpression);
    EXPECT_TRUE(mixed.match("a"));
    EXPECT_TRUE(mixed.match("x"));
    EXPECT_FALSE(mixed.match("y"));
    EXPECT_FALSE(mixed.match("b"));
    for (const engine::LogEntry& entry : log.entries()) {
        EXPECT_TRUE(language.IsLeafLine(entry)) << entry.message;
    }

    for (const std::string& tooDeep :
         {Repeat("!", kMax) + "{a}", "{x}&" + Repeat("({x}&", kMax) + "{x}" + Repeat(")", kMax),
          Repeat("(", kMax) + "{x}|" + Repeat("{x})|", kMax) + "{x}",
          Repeat("{x}|!(", kMax) + "{x}" + Repeat(")", kMax),
          Repeat("!(", 15'000) + Repeat(")", 15'000)}) {
        log.clear();
        const Compiled refused = language.compile(language.Expression(tooDeep));
        EXPECT_FALSE(refused.hasExpression);
        EXPECT_FALSE(refused.match("a"));
        EXPECT_EQ(log.count(engine::LogLevel::Error,
                            language.builder + "Expression nested deeper than 1000 levels"),
                  1)
            << log.dump();
    }
}

// A chain of terms compiles, matches, prints and is destroyed without recursing along it
// (100,000 links would exhaust the stack otherwise), and the parser's work grows with the
// text's length alone: for a plain "|" chain and for one that mixes both operators, negations
// and blanks.
TEST_P(EveryLanguage, CompilesLongOperatorChainsInLinearSteps) {
    const Language& language = GetParam();
    engine::CapturingLogSink log;
    auto chain = [&](std::size_t terms, bool mixed) {
        std::string text;
        for (std::size_t i = 1; i < terms; ++i) {
            text += mixed && i % 3 == 0 ? " !{x} & " : "{x}|";
        }
        return language.Expression(text + "{a}");
    };
    auto steps = [](const std::string& text) {
        std::size_t count = 0;
        const auto nodes = FilterExpressionParser::Parse(
            text, "T", [](std::string_view) {}, &count);
        EXPECT_FALSE(nodes.empty());
        return count;
    };
    for (const bool mixed : {false, true}) {
        const std::string small = chain(1'001, mixed);
        const std::string large = chain(100'000, mixed);
        ASSERT_LE(large.size(), FilterExpressionParser::kMaxLength);
        const std::size_t smallSteps = steps(small);
        const std::size_t largeSteps = steps(large);
        // Linear: the steps per character stay the same (a quadratic parse would take 100
        // times as many per character for the text 100 times as long).
        const double perCharacterSmall = static_cast<double>(smallSteps) / small.size();
        const double perCharacterLarge = static_cast<double>(largeSteps) / large.size();
        EXPECT_LT(perCharacterLarge, perCharacterSmall * 1.1) << smallSteps << " " << largeSteps;
        EXPECT_LT(perCharacterLarge, 10.0);

        log.clear();
        const Compiled compiled = language.compile(large);
        ASSERT_TRUE(compiled.hasExpression);
        EXPECT_TRUE(compiled.match("a"));
        EXPECT_FALSE(compiled.match("b"));
        EXPECT_GT(compiled.text.size(), large.size()) << "the whole chain prints";
        EXPECT_EQ(log.count(engine::LogLevel::Error, ""), 0) << log.dump();
    }
}

// A chain prints as the tree it is: the operators group to the right.
TEST(StringFilterExpressionBuilder, AChainPrintsAsTheRightNestedTreeItIs) {
    engine::CapturingLogSink log;
    EXPECT_EQ(Tree("a|b&c|d"), Tree("a|(b&(c|d))"));
    EXPECT_EQ(Tree("a|b&c|d"),
              R"(["Equals:"a"] OR [["Equals:"b"] AND [["Equals:"c"] OR ["Equals:"d"]]])");
    EXPECT_EQ(Tree("a|(&)|b"), R"(["Equals:"a"] OR [[null] OR ["Equals:"b"]])");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return info.param.name;
                         });

// --- string leaves ------------------------------------------------------------------------------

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
