#include "app/Startup/ZelvarAppSettings.h"

#include "BUtilities/Localisation/LocalisationManager.h"

namespace Brenvik::App {

using Brenvik::BUtilities::Localisation::LocalisationManager;
using Currency = ZelvarAppSettings::EZelvarAppSettingsCurrency;

namespace {

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace

ZelvarAppSettings::AppSettingsObject& ZelvarAppSettings::AppSettings() {
    if (!_appSettings) {
        _appSettings = std::make_unique<AppSettingsObject>();
    }
    return *_appSettings;
}

void ZelvarAppSettings::ResetForTests() {
    _appSettings.reset();
}

std::string_view ZelvarAppSettings::CultureName(EZelvarAppSettingsCurrency currency) {
    switch (currency) {
    case Currency::USD:
        return "en-US";
    case Currency::CHF:
        return "de-CH";
    case Currency::GBP:
        return "en-GB";
    case Currency::Euro:
    default:
        return "de-DE";
    }
}

std::string_view ZelvarAppSettings::CurrencyCode(EZelvarAppSettingsCurrency currency) {
    switch (currency) {
    case Currency::USD:
        return "USD";
    case Currency::CHF:
        return "CHF";
    case Currency::GBP:
        return "GBP";
    case Currency::Euro:
    default:
        return "EUR";
    }
}

std::string ZelvarAppSettings::AppSettingsObject::LanguageID() const {
    return _sLanguageID.value_or("en");
}

void ZelvarAppSettings::AppSettingsObject::SetLanguageID(std::optional<std::string> languageID) {
    _sLanguageID = std::move(languageID);
    if (!_sLanguageID) {
        return;
    }
    if (LocalisationManager* manager = LocalisationManager::Instance()) {
        manager->SetPreferredLanguage(*_sLanguageID);
    }
}

std::string ZelvarAppSettings::AppSettingsObject::WebsiteLanguageID() const {
    // The website's spelling is kept as set; what the rest of the app reads is the language it
    // was turned into.
    return _sWebsiteLanguageID ? LanguageID() : std::string("en");
}

void ZelvarAppSettings::AppSettingsObject::SetWebsiteLanguageID(
    std::optional<std::string> websiteLanguageID) {
    _sWebsiteLanguageID = std::move(websiteLanguageID);
    if (!_sWebsiteLanguageID || _sWebsiteLanguageID->empty()) {
        return;
    }
    std::string language = *_sWebsiteLanguageID;
    if (lowerAscii(language).starts_with("ch_")) {
        language.erase(0, 3);
    }
    // "ch_" alone names no language; the language stays as it is.
    if (!language.empty()) {
        SetLanguageID(std::move(language));
    }
}

std::string ZelvarAppSettings::AppSettingsObject::WebsiteID() const {
    return _sWebsiteID.value_or("base");
}

void ZelvarAppSettings::AppSettingsObject::SetWebsiteID(std::optional<std::string> websiteID) {
    _sWebsiteID = std::move(websiteID);
    const bool swiss = _sWebsiteID && lowerAscii(*_sWebsiteID) == "ch";
    SetCurrency(swiss ? Currency::CHF : Currency::Euro);
}

void ZelvarAppSettings::AppSettingsObject::SetCurrency(EZelvarAppSettingsCurrency currency) {
    if (currency == _currency) {
        return;
    }
    _currency = currency;
    _onCurrencyChanged.invoke(currency);
}

engine::CultureFormat ZelvarAppSettings::AppSettingsObject::CurrencyCultureInfo() const {
    return engine::CultureFormat::forTag(CultureName(_currency));
}

std::string ZelvarAppSettings::AppSettingsObject::FormatPrice(double amount) const {
    return CurrencyCultureInfo().formatCurrency(amount, CurrencyCode(_currency));
}

std::string ZelvarAppSettings::AppSettingsObject::ToString() const {
    const std::string_view currencyName = engine::enumName(_currency);
    std::string text = "[ZelvarAppSettings]\n";
    text += "\tLanguageIDRaw: " + _sLanguageID.value_or("") + "\n";
    text += "\tLanguageID: " + LanguageID() + "\n";
    text += "\tWebsiteLanguageIDRaw: " + _sWebsiteLanguageID.value_or("") + "\n";
    text += "\tWebsiteLanguageID: " + WebsiteLanguageID() + "\n";
    text += "\tWebsiteIDRaw: " + _sWebsiteID.value_or("") + "\n";
    text += "\tWebsiteID: " + WebsiteID() + "\n";
    text += "\tCurrency: " +
            (currencyName.empty() ? std::to_string(static_cast<int>(_currency))
                                  : std::string(currencyName)) +
            "\n";
    text += "\tCurrencyCultureInfo: " + std::string(CultureName(_currency)) + "\n";
    return text;
}

} // namespace Brenvik::App
