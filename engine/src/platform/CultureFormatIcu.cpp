// Culture formats from ICU, for native builds.
#ifndef __EMSCRIPTEN__

#include "CultureFormatBackend.h"

#include <set>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace engine::cultureformat {

namespace {

// The languages ICU has locale data for ("de", "en", ...), read once.
const std::set<std::string>& languagesWithData() {
    static const std::set<std::string> languages = [] {
        std::set<std::string> result;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) {
            result.insert(locales[i].getLanguage());
        }
        return result;
    }();
    return languages;
}

icu::Locale localeOf(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

std::optional<std::string> finish(const icu::number::FormattedNumber& formatted, UErrorCode status,
                                  std::string* error) {
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) {
        if (error) {
            *error = u_errorName(status);
        }
        return std::nullopt;
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace

std::optional<std::string> canonicalTag(std::string_view tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), tag.size()), status);
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') {
        return std::nullopt;
    }
    if (languagesWithData().count(locale.getLanguage()) == 0) {
        return std::nullopt;
    }
    std::string canonical = locale.toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || canonical.empty()) {
        return std::nullopt;
    }
    return canonical;
}

std::optional<std::string> formatWholeCurrency(const std::string& tag, double amount,
                                               const std::string& currencyCode,
                                               std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString code = icu::UnicodeString::fromUTF8(currencyCode);
    const icu::CurrencyUnit currency(code.getBuffer(), status);
    if (U_FAILURE(status)) {
        if (error) {
            *error = u_errorName(status);
        }
        return std::nullopt;
    }
    const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(localeOf(tag))
            .unit(currency)
            .precision(icu::number::Precision::integer())
            .roundingMode(UNUM_ROUND_HALFUP);
    icu::number::FormattedNumber formatted = formatter.formatDouble(amount, status);
    return finish(formatted, status, error);
}

std::optional<std::string> formatWholeNumber(const std::string& tag, long long value,
                                             std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(localeOf(tag));
    icu::number::FormattedNumber formatted =
        formatter.formatInt(static_cast<int64_t>(value), status);
    return finish(formatted, status, error);
}

} // namespace engine::cultureformat

#endif
