#include "engine/platform/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace engine::numbertext {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Length of the run of digits at the start of text.
std::size_t digitRun(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) {
        ++n;
    }
    return n;
}

bool isDecimalNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t whole = digitRun(text.substr(at));
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = digitRun(text.substr(at));
        at += fraction;
    }
    if (whole + fraction == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponent = digitRun(text.substr(at));
        if (exponent == 0) {
            return false;
        }
        at += exponent;
    }
    return at == text.size();
}

// Floating point std::to_chars/from_chars where the library has them (the feature macro says so
// only when floating point is included); the web build's libc++ has the integer ones only, and
// its C library formats and reads numbers with "." whatever the locale.
#if defined(__cpp_lib_to_chars)
#define ZELVAR_FLOAT_CHARCONV 1
#else
#define ZELVAR_FLOAT_CHARCONV 0
#endif

// Reads text that is a whole number (sign, digits, fraction, exponent) as a finite T; none when
// it is out of T's range.
template <class T>
std::optional<T> readClassic(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1); // from_chars takes no plus sign
    }
    T value{};
#if ZELVAR_FLOAT_CHARCONV
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end) {
        return std::nullopt;
    }
#else
    {
        const std::string copy(text); // strtod needs the terminating zero
        char* stop = nullptr;
        errno = 0;
        if constexpr (std::is_same_v<T, float>) {
            value = std::strtof(copy.c_str(), &stop);
        } else {
            value = std::strtod(copy.c_str(), &stop);
        }
        if (copy.empty() || errno == ERANGE || stop != copy.c_str() + copy.size()) {
            return std::nullopt;
        }
    }
#endif
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    if (!isDecimalNumber(text)) {
        return std::nullopt;
    }
    return readClassic<double>(text);
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string formatDouble(double value, int precision, FloatStyle style) {
    // Enough for any double in fixed notation (309 digits) with a long fraction.
    char buffer[400];
    precision = precision < 0 ? 0 : precision > 60 ? 60 : precision;
    const bool fixed = style == FloatStyle::Fixed;
#if ZELVAR_FLOAT_CHARCONV
    {
        const auto [end, failure] =
            std::to_chars(buffer, buffer + sizeof buffer, value,
                          fixed ? std::chars_format::fixed : std::chars_format::general, precision);
        if (failure == std::errc()) {
            return std::string(buffer, end);
        }
        return {};
    }
#else
    {
        const int length =
            std::snprintf(buffer, sizeof buffer, fixed ? "%.*f" : "%.*g", precision, value);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
            return {};
        }
        return std::string(buffer, static_cast<std::size_t>(length));
    }
#endif
}

std::string shortestFloatText(float value) {
    std::string text;
    for (int precision = 6; precision <= 9; ++precision) {
        text = formatDouble(value, precision, FloatStyle::General);
        if (readClassic<float>(text) == value) {
            break;
        }
    }
    return text;
}

} // namespace engine::numbertext
