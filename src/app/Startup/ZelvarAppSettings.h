#pragma once
// The process-wide settings with which the configurator adapts to where it is used: the
// language, the website (shop country) and, derived from the website, the currency of prices.
//
//     ZelvarAppSettings::AppSettings().SetWebsiteID("ch");   // currency becomes CHF
//     ZelvarAppSettings::AppSettings().FormatPrice(1234);     // "CHF 1’234"
//
// Texts may be absent (none), which is not the empty text; the Raw getters tell them apart.

#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/platform/CultureFormat.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::App {

class ZelvarAppSettings {
public:
    enum class EZelvarAppSettingsCurrency : int { Euro = 0, USD = 1, CHF = 2, GBP = 3 };

    // Called with the new currency.
    using DelegateEZelvarAppSettingsCurrencyArgument =
        std::function<void(EZelvarAppSettingsCurrency)>;
    using CurrencyChangedEvent = engine::Event<EZelvarAppSettingsCurrency>;

    class AppSettingsObject {
    public:
        const std::optional<std::string>& LanguageIDRaw() const { return _sLanguageID; }
        // The stored language, or "en" when none is stored.
        std::string LanguageID() const;
        // Stores the language and, when it is present, makes it the language manager's preferred
        // language (when a language manager exists).
        void SetLanguageID(std::optional<std::string> languageID);

        const std::optional<std::string>& WebsiteLanguageIDRaw() const {
            return _sWebsiteLanguageID;
        }
        // The language derived from the stored website language, or "en" when none is stored.
        std::string WebsiteLanguageID() const;
        // Stores the website's spelling of the language ("ch_fr") and sets LanguageID to the
        // language it names ("fr"). None or the empty text is only stored.
        void SetWebsiteLanguageID(std::optional<std::string> websiteLanguageID);

        const std::optional<std::string>& WebsiteIDRaw() const { return _sWebsiteID; }
        // The stored website, or "base" when none is stored.
        std::string WebsiteID() const;
        // Stores the website and switches the currency it implies: CHF for "ch" in any case,
        // Euro for everything else.
        void SetWebsiteID(std::optional<std::string> websiteID);

        EZelvarAppSettingsCurrency Currency() const { return _currency; }
        // Raises the currency event when the value changes.
        void SetCurrency(EZelvarAppSettingsCurrency currency);
        CurrencyChangedEvent& OnCurrencyChanged() { return _onCurrencyChanged; }

        // The culture prices are written in (de-DE for Euro and any unknown value).
        engine::CultureFormat CurrencyCultureInfo() const;
        // A price without decimals in the currency and its culture: "1.234 €".
        std::string FormatPrice(double amount) const;

        // The settings dump: "[ZelvarAppSettings]\n" and one tab-indented line per value.
        std::string ToString() const;

    private:
        std::optional<std::string> _sLanguageID;
        std::optional<std::string> _sWebsiteID;
        EZelvarAppSettingsCurrency _currency = EZelvarAppSettingsCurrency::Euro;
        CurrencyChangedEvent _onCurrencyChanged;
        std::optional<std::string> _sWebsiteLanguageID;
    };

    // Created on first access and kept for the whole process.
    static AppSettingsObject& AppSettings();

    // The culture name and the ISO 4217 code of a currency; unknown numbers give de-DE and EUR.
    static std::string_view CultureName(EZelvarAppSettingsCurrency currency);
    static std::string_view CurrencyCode(EZelvarAppSettingsCurrency currency);

    // Replaces the settings with fresh ones (tests only).
    static void ResetForTests();

private:
    // By pointer: clang cannot default-construct a nested class inside std::optional before
    // the enclosing class is complete.
    static inline std::unique_ptr<AppSettingsObject> _appSettings;
};

ENGINE_REFLECT_ENUM(ZelvarAppSettings::EZelvarAppSettingsCurrency, Euro, USD, CHF, GBP)

} // namespace Brenvik::App
