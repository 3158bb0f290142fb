#pragma once
// Natural-order text comparison: digit runs compare by value, so "W2" sorts before "W10".

#include <string>
#include <string_view>

namespace Brenvik::BUtilities {

class AlphanumComparatorFast {
public:
    // Negative, zero or positive as x sorts before, with or after y; 0 if either is empty.
    static int Compare(std::string_view x, std::string_view y);

    // For std::sort and ordered containers.
    bool operator()(std::string_view x, std::string_view y) const { return Compare(x, y) < 0; }
};

} // namespace Brenvik::BUtilities
