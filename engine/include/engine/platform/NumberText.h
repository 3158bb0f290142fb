#pragma once
// Numbers to and from text, independent of the C locale (a decimal point is always ".").
//
//     numbertext::parseNumber(" 2.5e3 ")            -> 2500
//     numbertext::shortestFloatText(0.1f)           -> "0.1"
//     numbertext::formatDouble(12.25, 1, Fixed)     -> "12.2" (printf's "%.1f")
//
// Built on std::to_chars/from_chars where the standard library has them for floating point, and
// on the C library's snprintf/strtod otherwise (the web build's C library has no locales), so
// that no stream or locale machinery is needed.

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

// printf's "%.*g" (General) or "%.*f" (Fixed) in the classic locale: "1e+20", "12.25".
enum class FloatStyle { General, Fixed };
std::string formatDouble(double value, int precision, FloatStyle style);

} // namespace engine::numbertext
