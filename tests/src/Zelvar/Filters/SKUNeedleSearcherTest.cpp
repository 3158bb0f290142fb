#include "Zelvar/Filters/SKUNeedleSearcher.h"

#include "CaseName.h"
#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

using Method = StringNeedleSearcher::EStringCompareMethod;
using Mode = SKUNeedleSearcher::ESKUSearchMode;

ArticleSKU SampleSKU(std::optional<std::string> configuration = "S1") {
    ArticleSKU sku;
    sku.SetSKUConfiguration(std::move(configuration));
    sku.SetOptionSKU("mat", "oak");
    sku.SetOptionSKU("dil", "200");
    return sku; // text form S1-oak-200
}

const StringNeedleSearcher kAnyConfiguration(std::nullopt, Method::Always);

struct ModeCase {
    Mode mode;
    StringNeedleSearcher sku;
    std::optional<std::string> optionSKU;
    bool matches;
};

// "Option_Equals_walnut_oak": the mode, the option side's method and needle, the option SKU.
std::string NameOf(const ModeCase& c) {
    return CaseName(SKUNeedleSearcher::SearchModeName(c.mode),
                    StringNeedleSearcher::CompareMethodName(c.sku.CompareMethod()), c.sku.Needle(),
                    c.optionSKU);
}

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << NameOf(c);
}

class SearchMode : public testing::TestWithParam<ModeCase> {};

TEST_P(SearchMode, TestsTheOptionSideItsWay) {
    const ModeCase& c = GetParam();
    engine::CapturingLogSink log;
    const SKUNeedleSearcherItem item(SKUNeedleSearcher(kAnyConfiguration, c.sku, c.mode));
    EXPECT_EQ(item.Match(SampleSKU(), c.optionSKU), c.matches) << item.ToString();
    // A configuration searcher that rejects the configuration wins in every mode.
    const SKUNeedleSearcher onlyS2(StringNeedleSearcher("S2", Method::Equals), c.sku, c.mode);
    EXPECT_FALSE(onlyS2.Match(SampleSKU(), c.optionSKU));
    EXPECT_EQ(onlyS2.Match(SampleSKU("S2"), c.optionSKU), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, SearchMode,
    testing::Values(
        // Option: the option SKU handed in.
        ModeCase{Mode::Option, {"walnut", Method::Equals}, "walnut", true},
        ModeCase{Mode::Option, {"walnut", Method::Equals}, "oak", false},
        ModeCase{Mode::Option, {std::nullopt, Method::IsNull}, std::nullopt, true},
        // Article: the option part of the SKU's text form, whatever option is handed in.
        ModeCase{Mode::Article, {"oak-200", Method::Equals}, "walnut", true},
        ModeCase{Mode::Article, {"S1-oak-200", Method::Equals}, std::nullopt, false},
        ModeCase{Mode::Article, {"-200", Method::EndsWith}, std::nullopt, true},
        // Expression: the needle compiled as a SKU filter, over the SKU.
        ModeCase{Mode::Expression, {"mat.oak&!dil.100", Method::Equals}, "walnut", true},
        ModeCase{Mode::Expression, {"mat.walnut", Method::Equals}, "walnut", false},
        ModeCase{Mode::Expression, {std::nullopt, Method::Equals}, "oak", false},
        ModeCase{Mode::Expression, {"&", Method::Equals}, "oak", false},
        // OptionExpression: the needle compiled as a string filter, over the option SKU.
        ModeCase{Mode::OptionExpression, {"oak*|walnut", Method::Equals}, "oak_light", true},
        ModeCase{Mode::OptionExpression, {"oak*|walnut", Method::Equals}, "teak", false},
        ModeCase{Mode::OptionExpression, {"!oak", Method::Equals}, std::nullopt, true},
        ModeCase{Mode::OptionExpression, {std::nullopt, Method::Equals}, "oak", false},
        // A mode value from outside the enumeration matches nothing.
        ModeCase{static_cast<Mode>(7), {std::nullopt, Method::Always}, "oak", false}),
    [](const auto& info) { return NameOf(info.param); });

TEST(SKUNeedleSearcher, KeepsTheFilterCompiledOnFirstUse) {
    engine::CapturingLogSink log;
    for (const Mode mode : {Mode::Expression, Mode::OptionExpression}) {
        const std::string needle = mode == Mode::Expression ? "mat.oak" : "oak";
        SKUNeedleSearcher searcher(kAnyConfiguration, StringNeedleSearcher(needle, Method::Equals),
                                   mode);
        EXPECT_TRUE(searcher.Match(SampleSKU(), "oak"));
        searcher.StringNeedleSearcherSKU().SetNeedle("nothing-matches-this");
        EXPECT_TRUE(searcher.Match(SampleSKU(), "oak"));

        // A copy carries the settings and compiles its own filter from them.
        const SKUNeedleSearcher copy = searcher;
        EXPECT_FALSE(copy.Match(SampleSKU(), "oak"));
    }
    SKUNeedleSearcher searcher(kAnyConfiguration, StringNeedleSearcher("mat.oak", Method::Equals),
                               Mode::Expression);
    EXPECT_EQ(&searcher.ArticleSKUFilter(), &searcher.ArticleSKUFilter());
    EXPECT_EQ(searcher.ArticleSKUFilter().ToString(),
              R"([ArticleSKUFilterExpression] "mat"=>Equals:"oak")");
    EXPECT_EQ(searcher.StringFilterOption().ToString(), R"([StringFilter] "Equals:"mat.oak")");
}

TEST(SKUNeedleSearcherItem, DescribesModeAndBothSearchers) {
    const SKUNeedleSearcherItem typical(SKUNeedleSearcher(
        kAnyConfiguration, StringNeedleSearcher("oak", Method::Equals), Mode::Option));
    EXPECT_EQ(typical.ToString(), R"(Option Configuration: Always "" SKU: Equals "oak")");
    EXPECT_TRUE(typical.Match(SampleSKU("any"), "oak"));

    const SKUNeedleSearcherItem unset;
    EXPECT_EQ(unset.ToString(), R"(Option Configuration: Equals "" SKU: Equals "")");
    // The unset configuration searcher (Equals without needle) takes no configuration.
    EXPECT_FALSE(unset.Match(SampleSKU(""), ""));
    EXPECT_FALSE(unset.Match(SampleSKU(std::nullopt), std::nullopt));

    const SKUNeedleSearcherItem oddMode(SKUNeedleSearcher(
        kAnyConfiguration, StringNeedleSearcher("x", Method::EndsWith), static_cast<Mode>(7)));
    EXPECT_EQ(oddMode.ToString(), R"(7 Configuration: Always "" SKU: EndsWith "x")");
}

} // namespace
