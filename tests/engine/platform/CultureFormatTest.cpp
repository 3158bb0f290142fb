// The same expectations hold natively (ICU) and in the web build (Intl under node): these tables
// are what keeps the two platforms writing prices alike.
#include "engine/platform/CultureFormat.h"

#include "CaseName.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

using engine::CultureFormat;

namespace {

// The special characters spelled out, so a wrong space cannot hide in a literal.
#define NBSP "\u00A0"
#define NNBSP "\u202F"
#define APOS "\u2019"

struct CurrencyCase {
    const char* tag;
    const char* currency;
    double amount;
    const char* expected;
};

void PrintTo(const CurrencyCase& c, std::ostream* os) {
    *os << c.tag << ' ' << c.currency << ' ' << std::setprecision(15) << c.amount;
}

class CurrencyFormat : public testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyFormat, MatchesTheCulture) {
    const CurrencyCase& c = GetParam();
    engine::CapturingLogSink log;
    const CultureFormat culture = CultureFormat::forTag(c.tag);
    EXPECT_FALSE(culture.isFallback());
    EXPECT_EQ(culture.formatCurrency(c.amount, c.currency), c.expected)
        << c.tag << " " << c.currency << " " << c.amount;
    EXPECT_EQ(log.entries().size(), 0u) << log.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cultures, CurrencyFormat,
    testing::Values(
        // The four price cultures.
        CurrencyCase{"de-DE", "EUR", 1234, "1.234" NBSP "€"},
        CurrencyCase{"en-US", "USD", 1234, "$1,234"},
        CurrencyCase{"de-CH", "CHF", 1234, "CHF" NBSP "1" APOS "234"},
        CurrencyCase{"en-GB", "GBP", 1234, "£1,234"},
        CurrencyCase{"de-DE", "EUR", 1234567, "1.234.567" NBSP "€"},
        CurrencyCase{"de-CH", "CHF", 1234567, "CHF" NBSP "1" APOS "234" APOS "567"},
        CurrencyCase{"en-US", "USD", 0, "$0"}, CurrencyCase{"de-DE", "EUR", 999, "999" NBSP "€"},
        // Negative amounts keep each culture's own sign placement.
        CurrencyCase{"de-DE", "EUR", -1234, "-1.234" NBSP "€"},
        CurrencyCase{"en-US", "USD", -1234, "-$1,234"},
        CurrencyCase{"de-CH", "CHF", -1234, "CHF-1" APOS "234"},
        CurrencyCase{"en-GB", "GBP", -1234, "-£1,234"},
        // No decimals: halves away from zero, and no "-0".
        CurrencyCase{"en-US", "USD", 0.5, "$1"}, CurrencyCase{"en-US", "USD", 2.5, "$3"},
        CurrencyCase{"en-US", "USD", -2.5, "-$3"},
        CurrencyCase{"de-DE", "EUR", 1234.49, "1.234" NBSP "€"},
        CurrencyCase{"de-DE", "EUR", 999.5, "1.000" NBSP "€"},
        CurrencyCase{"en-GB", "GBP", -0.4, "£0"},
        // Other cultures and currencies than the four, tag case as written.
        CurrencyCase{"fr-FR", "EUR", 1234, "1" NNBSP "234" NBSP "€"},
        CurrencyCase{"de-AT", "EUR", 1234, "€" NBSP "1.234"},
        CurrencyCase{"DE-de", "eur", 1234, "1.234" NBSP "€"},
        CurrencyCase{"de-DE", "USD", 1234, "1.234" NBSP "$"},
        CurrencyCase{"de-DE", "XYZ", 1234, "1.234" NBSP "XYZ"}),
    [](const auto& info) {
        return CaseName(info.param.tag, info.param.currency, info.param.amount);
    });

TEST(CultureFormat, NamesTheCanonicalTag) {
    EXPECT_EQ(CultureFormat::forTag("de-CH").name(), "de-CH");
    EXPECT_EQ(CultureFormat::forTag("EN-gb").name(), "en-GB");
    EXPECT_EQ(CultureFormat::forTag("en").name(), "en");
    EXPECT_EQ(CultureFormat().name(), CultureFormat::FallbackTag);
}

TEST(CultureFormat, FormatsGroupedIntegers) {
    EXPECT_EQ(CultureFormat::forTag("de-DE").formatInteger(1234567), "1.234.567");
    EXPECT_EQ(CultureFormat::forTag("de-CH").formatInteger(-1234567), "-1" APOS "234" APOS "567");
    EXPECT_EQ(CultureFormat::forTag("en-US").formatInteger(9007199254740993LL),
              "9,007,199,254,740,993"); // beyond a double's exact range
}

// A tag that cannot be used gives the fallback culture and says so once.
TEST(CultureFormat, UnusableTagsFallBackWithAWarning) {
    for (const char* tag : {"", "de_DE", "de-", "123", "xx-YY", "x-private"}) {
        engine::CapturingLogSink log;
        const CultureFormat culture = CultureFormat::forTag(tag);
        EXPECT_TRUE(culture.isFallback()) << tag;
        EXPECT_EQ(culture.name(), CultureFormat::FallbackTag) << tag;
        EXPECT_EQ(log.count(engine::LogLevel::Warning,
                            std::string("Unknown culture '") + tag + "', using en-US"),
                  1)
            << log.dump();
        EXPECT_EQ(culture.formatCurrency(1234, "USD"), "$1,234");
    }
}

TEST(CultureFormat, BadAmountsAndCodesAreLoggedNotLost) {
    const CultureFormat german = CultureFormat::forTag("de-DE");
    engine::CapturingLogSink log;
    EXPECT_EQ(german.formatCurrency(std::numeric_limits<double>::quiet_NaN(), "EUR"), "");
    EXPECT_EQ(german.formatCurrency(std::numeric_limits<double>::infinity(), "EUR"), "");
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not a finite number"), 2) << log.dump();
    // A code that is not a currency code still shows the amount.
    EXPECT_EQ(german.formatCurrency(1234, "EU"), "1.234");
    EXPECT_EQ(german.formatCurrency(1234, "E1R"), "1.234");
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not a currency code"), 2) << log.dump();
}

} // namespace
