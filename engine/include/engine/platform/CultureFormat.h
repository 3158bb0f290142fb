#pragma once
// Numbers written the way a culture writes them: grouping, separators and the placement of the
// currency symbol, taken from the platform's locale data (ICU natively, the browser's Intl in the
// web build).
//
//     CultureFormat swiss = CultureFormat::forTag("de-CH");
//     swiss.formatCurrency(1234.0, "CHF");   // "CHF 1’234" (U+00A0 after CHF)
//     CultureFormat::forTag("de-DE").formatCurrency(1234.0, "EUR");  // "1.234 €"
//
// Amounts are shown without decimals: they are rounded to a whole number first (halves away from
// zero, and a result of zero never shows a minus sign), so that both platforms round alike.
//
// The texts keep the platform's special spaces (U+00A0, U+202F). The one thing evened out is the
// Swiss-style grouping apostrophe: locale data of different ages write it as U+0027 or U+2019,
// and it is always given as U+2019 here, so the same build data reads the same on every platform.
// Beyond that, cultures whose locale data changed between data releases may differ in detail
// between platforms.
//
// Nothing here throws: a tag that is malformed, or names a language the platform has no data for,
// gives the fallback culture (FallbackTag) and logs a warning that names the tag.

#include <string>
#include <string_view>

namespace engine {

class CultureFormat {
public:
    // The culture used when a tag cannot be used.
    static constexpr std::string_view FallbackTag = "en-US";

    // The culture of a BCP-47 tag such as "de-CH" (case as you like: "DE-ch" is de-CH).
    static CultureFormat forTag(std::string_view tag);

    // The fallback culture.
    CultureFormat();

    // The canonical tag of the culture in use: "de-CH", or FallbackTag after a fallback.
    const std::string& name() const { return m_name; }
    // Whether the requested tag could not be used.
    bool isFallback() const { return m_fallback; }

    // A currency amount without decimals, such as "1.234 €" (de-DE, "EUR") or "$1,234" (en-US,
    // "USD"). The currency is an ISO 4217 code of three letters; any other code formats the bare
    // number with a warning. A non-finite amount gives the empty text with a warning.
    std::string formatCurrency(double amount, std::string_view currencyCode) const;

    // A whole number with the culture's grouping: "1.234.567" in de-DE, "1’234’567" in de-CH.
    std::string formatInteger(long long value) const;

private:
    CultureFormat(std::string name, bool fallback)
        : m_name(std::move(name)), m_fallback(fallback) {}

    std::string m_name;
    bool m_fallback = false;
};

} // namespace engine
