#pragma once
// Colour arithmetic for the UI: RGB to hue, saturation and value.
//
//     float h, s, v;
//     GraphicsHelper::RGBToHSV(1.0f, 0.2f, 0.2f, 1.0f, h, s, v); // h 0, s 0.8, v 1
//
// value = the largest of r, g, b; saturation = (largest - smallest) / largest, 0 for black;
// hue in degrees in [0, 360), 0 for greys. Alpha is ignored.

namespace Brenvik::BUtilities {

struct GraphicsHelper {
    static void RGBToHSV(float r, float g, float b, float a, float& hue, float& saturation,
                         float& value);
};

} // namespace Brenvik::BUtilities
