// Culture formats from the browser's Intl.NumberFormat, for the web build (node has the same).
#ifdef __EMSCRIPTEN__

#include "CultureFormatBackend.h"

#include <emscripten/emscripten.h>
#include <vector>

namespace {

// Each call writes its UTF-8 result, NUL-terminated, into [out, out + capacity) when it fits and
// returns the result's length in bytes. A refusal returns -1 - length instead, with the reason
// (possibly empty) written in place of the result. A result that does not fit is asked for again
// with a buffer of the right size.

// clang-format off
EM_JS(int, engine_culture_canonical_tag, (const char* tag, char* out, int capacity), {
    var result;
    try {
        // Quoted names: the page's optimiser would otherwise rename these newer members.
        var canonical = Intl['getCanonicalLocales'](UTF8ToString(tag));
        if (canonical.length !== 1 ||
            Intl.NumberFormat['supportedLocalesOf'](canonical).length !== 1) {
            return -1;
        }
        result = canonical[0];
    } catch (e) {
        return -1;
    }
    var length = lengthBytesUTF8(result);
    if (length < capacity) {
        stringToUTF8(result, out, capacity);
    }
    return length;
});

EM_JS(int, engine_culture_format, (const char* tag, const char* currency, double amount,
                                   const char* integer, char* out, int capacity), {
    var result;
    var failed = false;
    try {
        var options = {maximumFractionDigits: 0, minimumFractionDigits: 0};
        var value = amount;
        if (currency) {
            options.style = "currency";
            options.currency = UTF8ToString(currency);
        } else {
            value = BigInt(UTF8ToString(integer));
        }
        result = new Intl.NumberFormat(UTF8ToString(tag), options).format(value);
    } catch (e) {
        result = String(e && e.message ? e.message : e);
        failed = true;
    }
    var length = lengthBytesUTF8(result);
    if (length < capacity) {
        stringToUTF8(result, out, capacity);
    }
    return failed ? -1 - length : length;
});
// clang-format on

// Runs a call twice at most: with a stack-sized buffer, then with one of the reported length.
template <class Call>
std::optional<std::string> callWithBuffer(Call call, std::string* error) {
    std::vector<char> buffer(128);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int reported = call(buffer.data(), static_cast<int>(buffer.size()));
        const bool failed = reported < 0;
        const int length = failed ? -1 - reported : reported;
        if (length < static_cast<int>(buffer.size())) {
            std::string text(buffer.data(), static_cast<std::size_t>(length));
            if (failed) {
                if (error) {
                    *error = text;
                }
                return std::nullopt;
            }
            return text;
        }
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
    if (error) {
        *error = "the result kept growing";
    }
    return std::nullopt;
}

} // namespace

namespace engine::cultureformat {

std::optional<std::string> canonicalTag(std::string_view tag) {
    const std::string text(tag);
    return callWithBuffer(
        [&](char* out, int capacity) {
            return engine_culture_canonical_tag(text.c_str(), out, capacity);
        },
        nullptr);
}

std::optional<std::string> formatWholeCurrency(const std::string& tag, double amount,
                                               const std::string& currencyCode,
                                               std::string* error) {
    return callWithBuffer(
        [&](char* out, int capacity) {
            return engine_culture_format(tag.c_str(), currencyCode.c_str(), amount, nullptr, out,
                                         capacity);
        },
        error);
}

std::optional<std::string> formatWholeNumber(const std::string& tag, long long value,
                                             std::string* error) {
    const std::string digits = std::to_string(value);
    return callWithBuffer(
        [&](char* out, int capacity) {
            return engine_culture_format(tag.c_str(), nullptr, 0.0, digits.c_str(), out, capacity);
        },
        error);
}

} // namespace engine::cultureformat

#endif
