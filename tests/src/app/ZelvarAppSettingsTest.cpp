#include "app/Startup/ZelvarAppSettings.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::App;

using Brenvik::BUtilities::Localisation::LocalisationManager;
using Currency = ZelvarAppSettings::EZelvarAppSettingsCurrency;

namespace {

// Fresh settings per test, with every currency event recorded.
class AppSettings : public testing::Test {
protected:
    AppSettings() {
        ZelvarAppSettings::ResetForTests();
        settings().OnCurrencyChanged().addListener(
            [this](Currency currency) { events.push_back(currency); });
    }
    ~AppSettings() override { ZelvarAppSettings::ResetForTests(); }

    static ZelvarAppSettings::AppSettingsObject& settings() {
        return ZelvarAppSettings::AppSettings();
    }

    std::vector<Currency> events;
    engine::CapturingLogSink log;
};

TEST_F(AppSettings, StartEmptyWithDefaultsThatTellNoneApart) {
    EXPECT_EQ(&settings(), &ZelvarAppSettings::AppSettings());
    EXPECT_EQ(settings().LanguageIDRaw(), std::nullopt);
    EXPECT_EQ(settings().LanguageID(), "en");
    EXPECT_EQ(settings().WebsiteLanguageIDRaw(), std::nullopt);
    EXPECT_EQ(settings().WebsiteLanguageID(), "en");
    EXPECT_EQ(settings().WebsiteIDRaw(), std::nullopt);
    EXPECT_EQ(settings().WebsiteID(), "base");
    EXPECT_EQ(settings().Currency(), Currency::Euro);
    EXPECT_EQ(settings().CurrencyCultureInfo().name(), "de-DE");
    EXPECT_EQ(settings().ToString(), "[ZelvarAppSettings]\n"
                                     "\tLanguageIDRaw: \n"
                                     "\tLanguageID: en\n"
                                     "\tWebsiteLanguageIDRaw: \n"
                                     "\tWebsiteLanguageID: en\n"
                                     "\tWebsiteIDRaw: \n"
                                     "\tWebsiteID: base\n"
                                     "\tCurrency: Euro\n"
                                     "\tCurrencyCultureInfo: de-DE\n");
}

// Each step sets the website and says which currency follows and whether an event is raised.
struct WebsiteStep {
    std::optional<std::string> website;
    Currency currency;
    bool raisesEvent;
};

TEST_F(AppSettings, WebsiteDecidesBetweenFrancsAndEuros) {
    const std::vector<WebsiteStep> steps = {
        {"base", Currency::Euro, false},      {"CH", Currency::CHF, true},
        {"ch", Currency::CHF, false},         {"Ch", Currency::CHF, false},
        {"base", Currency::Euro, true},       {"ch", Currency::CHF, true},
        {std::nullopt, Currency::Euro, true}, {"chx", Currency::Euro, false},
        {"", Currency::Euro, false},          {"de", Currency::Euro, false},
    };
    for (const WebsiteStep& step : steps) {
        const std::size_t before = events.size();
        settings().SetWebsiteID(step.website);
        const std::string label = step.website.value_or("(none)");
        EXPECT_EQ(settings().WebsiteIDRaw(), step.website) << label;
        EXPECT_EQ(settings().Currency(), step.currency) << label;
        ASSERT_EQ(events.size(), before + (step.raisesEvent ? 1 : 0)) << label;
        if (step.raisesEvent) {
            EXPECT_EQ(events.back(), step.currency) << label;
        }
    }
    settings().SetWebsiteID("");
    EXPECT_EQ(settings().WebsiteID(), "") << "the empty text is a value, not none";
}

TEST_F(AppSettings, CurrencySetterRaisesOnlyOnChangeAndWebsiteResetsIt) {
    settings().SetCurrency(Currency::GBP);
    settings().SetCurrency(Currency::GBP);
    EXPECT_EQ(events, std::vector<Currency>{Currency::GBP});
    EXPECT_EQ(settings().CurrencyCultureInfo().name(), "en-GB");
    EXPECT_EQ(settings().FormatPrice(1234), "£1,234");
    settings().SetWebsiteID("base");
    EXPECT_EQ(events, (std::vector<Currency>{Currency::GBP, Currency::Euro}));
    EXPECT_EQ(settings().FormatPrice(1234), "1.234\u00A0€");
}

struct PriceCase {
    Currency currency;
    const char* culture;
    const char* currencyName; // as the dump prints it
    const char* price;        // of 1234
};

TEST_F(AppSettings, PricesFollowTheCurrencysCulture) {
    const std::vector<PriceCase> cases = {
        {Currency::Euro, "de-DE", "Euro", "1.234\u00A0€"},
        {Currency::USD, "en-US", "USD", "$1,234"},
        {Currency::CHF, "de-CH", "CHF", "CHF\u00A01\u2019234"},
        {Currency::GBP, "en-GB", "GBP", "£1,234"},
        {static_cast<Currency>(7), "de-DE", "7", "1.234\u00A0€"}, // unknown number
    };
    for (const PriceCase& c : cases) {
        settings().SetCurrency(c.currency);
        EXPECT_EQ(settings().CurrencyCultureInfo().name(), c.culture);
        EXPECT_EQ(settings().FormatPrice(1234), c.price) << c.culture;
        EXPECT_EQ(settings().FormatPrice(1234.4), c.price) << "no decimals";
        const std::string dump = settings().ToString();
        EXPECT_NE(dump.find(std::string("\tCurrency: ") + c.currencyName + "\n"), std::string::npos)
            << dump;
        EXPECT_NE(dump.find(std::string("\tCurrencyCultureInfo: ") + c.culture + "\n"),
                  std::string::npos)
            << dump;
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << log.dump();
}

struct WebsiteLanguageCase {
    std::optional<std::string> websiteLanguage;
    std::optional<std::string> languageRaw; // after setting it on settings holding "en"
    const char* websiteLanguageRead;
};

TEST_F(AppSettings, WebsiteLanguageNamesTheLanguageWithoutTheSwissPrefix) {
    const std::vector<WebsiteLanguageCase> cases = {
        {"ch_it", "it", "it"},      {"CH_fr", "fr", "fr"},
        {"Ch_de", "de", "de"},      {"de", "de", "de"},
        {"chde", "chde", "chde"},   {"", "en", "en"}, // stored, language unchanged
        {std::nullopt, "en", "en"},                   // stored, language unchanged, read as "en"
        {"ch_", "en", "en"},                          // names no language: language unchanged
    };
    for (const WebsiteLanguageCase& c : cases) {
        ZelvarAppSettings::ResetForTests();
        settings().SetLanguageID("en");
        settings().SetWebsiteLanguageID(c.websiteLanguage);
        const std::string label = c.websiteLanguage.value_or("(none)");
        EXPECT_EQ(settings().WebsiteLanguageIDRaw(), c.websiteLanguage) << label;
        EXPECT_EQ(settings().LanguageIDRaw(), c.languageRaw) << label;
        EXPECT_EQ(settings().WebsiteLanguageID(), c.websiteLanguageRead) << label;
    }
}

TEST_F(AppSettings, LanguageGoesToTheLanguageManagerWhenThereIsOne) {
    settings().SetLanguageID("de"); // no world, no manager: only stored
    EXPECT_EQ(settings().LanguageID(), "de");

    engine::World world;
    auto& manager = world.createObject("languages").addComponent<LocalisationManager>();
    manager.setEnabled(false); // no start-up downloads; the manager only takes choices
    settings().SetWebsiteLanguageID("ch_de");
    EXPECT_EQ(manager.LanguageIDCurrentDirect(), "de");
    settings().SetLanguageID("en");
    EXPECT_EQ(manager.LanguageIDCurrentDirect(), "en");
    settings().SetLanguageID(std::nullopt); // none is stored, not forwarded
    EXPECT_EQ(settings().LanguageIDRaw(), std::nullopt);
    EXPECT_EQ(settings().LanguageID(), "en");
    EXPECT_EQ(manager.LanguageIDCurrentDirect(), "en");
}

} // namespace
