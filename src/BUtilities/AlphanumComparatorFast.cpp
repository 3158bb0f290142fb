#include "BUtilities/AlphanumComparatorFast.h"

#include <cctype>

namespace Brenvik::BUtilities {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view nextChunk(std::string_view text, std::size_t& position) {
    const std::size_t start = position;
    const bool digits = isDigit(text[position]);
    while (position < text.size() && isDigit(text[position]) == digits) {
        ++position;
    }
    return text.substr(start, position - start);
}

// Compares digit runs by value without limits on their length.
int compareNumbers(std::string_view a, std::string_view b) {
    auto stripZeros = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : s.substr(first);
    };
    a = stripZeros(a);
    b = stripZeros(b);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Culture-like text order: letters compare ignoring case first; on a tie lower case sorts first.
int compareTexts(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int la = std::tolower(static_cast<unsigned char>(a[i]));
        const int lb = std::tolower(static_cast<unsigned char>(b[i]));
        if (la != lb) {
            return la < lb ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
        }
    }
    return 0;
}

} // namespace

int AlphanumComparatorFast::Compare(std::string_view x, std::string_view y) {
    if (x.empty() || y.empty()) {
        return 0;
    }
    std::size_t px = 0;
    std::size_t py = 0;
    while (px < x.size() && py < y.size()) {
        const std::string_view cx = nextChunk(x, px);
        const std::string_view cy = nextChunk(y, py);
        const int result =
            (isDigit(cx[0]) && isDigit(cy[0])) ? compareNumbers(cx, cy) : compareTexts(cx, cy);
        if (result != 0) {
            return result;
        }
    }
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

} // namespace Brenvik::BUtilities
