#pragma once
// Numbers to and from text, independent of the C locale (a decimal point is always ".").

#include <optional>
#include <string>
#include <string_view>

namespace engine::numbertext {

// A finite decimal number: optional sign, digits with an optional fraction, optional exponent,
// surrounding spaces allowed. No hexadecimal, no "inf" or "nan".
std::optional<double> parseNumber(std::string_view text);
// A whole number in the range of long long: optional sign and digits, surrounding spaces allowed.
std::optional<long long> parseInteger(std::string_view text);
// The shortest text that reads back as exactly the same float ("0.1", not "0.100000001").
std::string shortestFloatText(float value);

} // namespace engine::numbertext
