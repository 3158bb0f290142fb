#include "BInput/InputEventArgs.h"

#include <cstdio>

namespace Brenvik::BInput {

namespace {
std::string vectorText(const float* v, int n) {
    std::string out = "(";
    for (int i = 0; i < n; ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v[i]));
        out += (i ? ", " : "") + std::string(buffer);
    }
    return out + ")";
}
} // namespace

const char* EPointerSourceName(EPointerSource source) {
    switch (source) {
    case EPointerSource::PointerSourceMouse:
        return "PointerSourceMouse";
    case EPointerSource::PointerSourceTouch:
        return "PointerSourceTouch";
    case EPointerSource::PointerSourceAxis:
        return "PointerSourceAxis";
    }
    return "?";
}

std::string EPointerIDNames(int ids) {
    if (ids == PointerIDNone) {
        return "PointerIDNone";
    }
    std::string out;
    for (int bit = 0; bit < 5; ++bit) {
        if (ids & (1 << bit)) {
            out += (out.empty() ? "PointerID" : ", PointerID") + std::to_string(bit);
        }
    }
    return out;
}

std::string PointerDragEventArgs::ToString() const {
    return "active: " + EPointerIDNames(_iIDActive) + " down: " + EPointerIDNames(_iIDs) +
           " delta: " + vectorText(&_v2Delta.x, 2) + " daxis: " + vectorText(&_v2DeltaAxis.x, 2) +
           " start: " + vectorText(&_v2PositionDragStart.x, 3) +
           " current: " + vectorText(&_currentMouseOrTouchPosition.x, 3);
}

} // namespace Brenvik::BInput
