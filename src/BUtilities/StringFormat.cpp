#include "BUtilities/StringFormat.h"

#include <charconv>

namespace Brenvik::BUtilities {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& arguments) {
    std::string result;
    result.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            result += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = format.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                auto [end, error] =
                    std::from_chars(inside.data(), inside.data() + inside.size(), index);
                if (error == std::errc() && end == inside.data() + inside.size() &&
                    index < arguments.size()) {
                    result += arguments[index];
                    i = close;
                    continue;
                }
            }
        }
        result += c;
    }
    return result;
}

} // namespace Brenvik::BUtilities
