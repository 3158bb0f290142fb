#include "BUtilities/GraphicsHelper.h"

#include <algorithm>

namespace Brenvik::BUtilities {

void GraphicsHelper::RGBToHSV(float r, float g, float b, float /*a*/, float& hue, float& saturation,
                              float& value) {
    const float largest = std::max({r, g, b});
    const float smallest = std::min({r, g, b});
    const float d = largest - smallest;
    value = largest;
    saturation = largest == 0.0f ? 0.0f : d / largest;
    if (d == 0.0f) {
        hue = 0.0f;
        return;
    }
    if (r == largest) {
        hue = 60.0f * ((g - b) / d);
    } else if (g == largest) {
        hue = 60.0f * ((b - r) / d + 2.0f);
    } else {
        hue = 60.0f * ((r - g) / d + 4.0f);
    }
    if (hue < 0.0f) {
        hue += 360.0f;
    }
}

} // namespace Brenvik::BUtilities
