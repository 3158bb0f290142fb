#pragma once
// What fuzz targets share: a check that stops the run on a finding, and a quiet log (a target
// feeds bad input on purpose, and every refusal would be an error line).

#include "engine/core/Log.h"

#include <cstdlib>

namespace fuzzsupport {

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Turns the log off once, on the first input.
inline void quietLog() {
    static const bool quiet = [] {
        engine::log::setEnabled(false);
        return true;
    }();
    (void)quiet;
}

} // namespace fuzzsupport
