#include "engine/platform/CultureFormat.h"

#include "CultureFormatBackend.h"
#include "engine/core/Log.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// Locale data of different ages write the Swiss grouping mark as U+0027 or U+2019; amounts and
// numbers contain no other apostrophe, so every one becomes U+2019.
std::string evenOutApostrophes(std::string text) {
    static constexpr std::string_view typographic = "\xE2\x80\x99";
    std::string result;
    result.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\'') {
            result += typographic;
        } else {
            result += c;
        }
    }
    return result;
}

bool isCurrencyCode(std::string_view code) {
    if (code.size() != 3) {
        return false;
    }
    for (char c : code) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter) {
            return false;
        }
    }
    return true;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

} // namespace

CultureFormat::CultureFormat() : m_name(FallbackTag), m_fallback(true) {}

CultureFormat CultureFormat::forTag(std::string_view tag) {
    if (std::optional<std::string> canonical = cultureformat::canonicalTag(tag)) {
        return CultureFormat(std::move(*canonical), false);
    }
    log::warning("[CultureFormat] Unknown culture '" + std::string(tag) + "', using " +
                 std::string(FallbackTag) + " instead.");
    return CultureFormat(std::string(FallbackTag), true);
}

std::string CultureFormat::formatCurrency(double amount, std::string_view currencyCode) const {
    if (!std::isfinite(amount)) {
        log::warning("[CultureFormat] Cannot format a currency amount that is not a finite "
                     "number (culture " +
                     m_name + ").");
        return {};
    }
    // Halves away from zero, as people round prices; a rounded zero is +0 so that -0.4 shows 0.
    double whole = std::round(amount);
    if (whole == 0.0) {
        whole = 0.0;
    }
    if (!isCurrencyCode(currencyCode)) {
        log::warning("[CultureFormat] '" + std::string(currencyCode) +
                     "' is not a currency code of three letters; formatting the bare number.");
        if (std::fabs(whole) < 9.0e18) {
            return formatInteger(static_cast<long long>(whole));
        }
        return {};
    }
    std::string error;
    std::optional<std::string> text =
        cultureformat::formatWholeCurrency(m_name, whole, upper(currencyCode), &error);
    if (!text) {
        log::warning("[CultureFormat] Formatting a " + upper(currencyCode) + " amount in " +
                     m_name + " failed: " + error);
        return {};
    }
    return evenOutApostrophes(std::move(*text));
}

std::string CultureFormat::formatInteger(long long value) const {
    std::string error;
    std::optional<std::string> text = cultureformat::formatWholeNumber(m_name, value, &error);
    if (!text) {
        log::warning("[CultureFormat] Formatting a number in " + m_name + " failed: " + error);
        return std::to_string(value);
    }
    return evenOutApostrophes(std::move(*text));
}

} // namespace engine
