#include "BUtilities/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Brenvik::BUtilities {

namespace {
float intoHalfTurns(float angle) {
    while (angle < -180.0f) {
        angle += 360.0f;
    }
    while (angle > 180.0f) {
        angle -= 360.0f;
    }
    return angle;
}
} // namespace

float MathHelper::ModAngle(float angle) {
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    return intoHalfTurns(std::fmod(angle, 360.0f));
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, std::min(min, max), std::max(min, max));
}

bool MathHelper::IsAngle0360InRange(float angle360, float left360, float right360) {
    if (left360 > right360) {
        return angle360 <= right360 || angle360 >= left360;
    }
    return left360 <= angle360 && angle360 <= right360;
}

float MathHelper::ClampAngleNegative180Positive180(float angle, float left, float right) {
    const float a = AngleNegative180Positive180To0360(ModAngle(angle));
    const float l = AngleNegative180Positive180To0360(ModAngle(left));
    const float r = AngleNegative180Positive180To0360(ModAngle(right));
    if (IsAngle0360InRange(a, l, r)) {
        return angle;
    }
    // The point opposite the middle of the range splits the outside between the two bounds.
    float mid = (l + (l > r ? r + 360.0f : r)) / 2.0f - 180.0f;
    if (mid < 0.0f) {
        mid += 360.0f;
    }
    const bool towardsRight = r <= mid ? (a >= r && a <= mid) : (a >= r || a <= mid);
    return intoHalfTurns(towardsRight ? right : left);
}

void MathHelper::GetSphereCoordinates(const glm::vec3& center, const glm::vec3& point,
                                      float& elevationRad, float& azimutRad, float& distance) {
    const glm::vec3 d = point - center;
    distance = glm::length(d);
    elevationRad = distance > 0.0f ? std::acos(std::clamp(d.y / distance, -1.0f, 1.0f)) : 0.0f;
    azimutRad = std::atan2(d.z, d.x);
}

} // namespace Brenvik::BUtilities
