#pragma once
// Angle helpers in degrees for cameras and orbits.
//
//     MathHelper::ModAngle(270.0f);                          // -90
//     MathHelper::ClampAngle(95.0f, -20.0f, 80.0f);          // 80
//     MathHelper::ClampAngleNegative180Positive180(100, -60, 60); // 60, the nearer bound

#include <glm/vec3.hpp>

namespace Brenvik::BUtilities {

struct MathHelper {
    // Into [-180, 180] by whole turns.
    static float ModAngle(float angle);
    // One turn off above 360 or below -360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    static float AngleNegative180Positive180To0360(float angle) {
        return angle < 0.0f ? angle + 360.0f : angle;
    }
    // Whether an angle in [0, 360) lies in the range from left to right, which wraps through 0
    // when left > right. Both ends are included.
    static bool IsAngle0360InRange(float angle360, float left360, float right360);
    // The angle when it lies in the range from left to right (which may wrap through ±180),
    // else the bound nearer to it going round the circle, in [-180, 180].
    static float ClampAngleNegative180Positive180(float angle, float left, float right);
    // Spherical coordinates of point around center: elevation from the up axis and azimuth
    // atan2(z, x), both in radians, and the distance.
    static void GetSphereCoordinates(const glm::vec3& center, const glm::vec3& point,
                                     float& elevationRad, float& azimutRad, float& distance);
};

} // namespace Brenvik::BUtilities
