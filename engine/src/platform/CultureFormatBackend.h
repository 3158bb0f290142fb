#pragma once
// What each platform provides to CultureFormat: CultureFormatIcu.cpp natively,
// CultureFormatWeb.cpp in the web build. CultureFormat.cpp checks the input and evens out the
// results, so the backends only ask the platform.

#include <optional>
#include <string>
#include <string_view>

namespace engine::cultureformat {

// The canonical form of a well-formed tag whose language the platform has data for; none
// otherwise.
std::optional<std::string> canonicalTag(std::string_view tag);

// The whole number `amount` in the culture of a canonical tag, with the currency of a code of
// three upper-case letters; none (with the platform's reason in *error) when the platform fails.
std::optional<std::string> formatWholeCurrency(const std::string& tag, double amount,
                                               const std::string& currencyCode, std::string* error);

// The whole number `value` with the culture's grouping; none as above.
std::optional<std::string> formatWholeNumber(const std::string& tag, long long value,
                                             std::string* error);

} // namespace engine::cultureformat
