#include "BCamera/CameraSmoothing.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Brenvik::BCamera {

namespace {
float springFactor(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float k = springFactor(omega, deltaTime);
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float tmp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * tmp) * k;
    float result = target + (change + tmp) * k;
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return SmoothDamp(current, current + delta, velocity, smoothTime, maxSpeed, deltaTime);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float k = springFactor(omega, deltaTime);
    glm::vec3 change = current - targetIn;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange && length > 0.0f) {
        change *= maxChange / length;
    }
    const glm::vec3 target = current - change;
    const glm::vec3 tmp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * tmp) * k;
    glm::vec3 result = target + (change + tmp) * k;
    if (glm::dot(targetIn - current, result - targetIn) > 0.0f) {
        result = targetIn;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

const engine::FieldTable<CameraInputSensitivity>& CameraInputSensitivity::fieldTable() {
    static const engine::FieldTable<CameraInputSensitivity> table = [] {
        using S = CameraInputSensitivity;
        engine::FieldTable<S> t("CameraInputSensitivity");
        t.field("_fPanX", &S::_fPanX)
            .field("_fPanY", &S::_fPanY)
            .field("_fRotateX", &S::_fRotateX)
            .field("_fRotateY", &S::_fRotateY)
            .field("_fZoom", &S::_fZoom)
            .field("_bPanXInvert", &S::_bPanXInvert)
            .field("_bPanYInvert", &S::_bPanYInvert)
            .field("_bRotateXInvert", &S::_bRotateXInvert)
            .field("_bRotateYInvert", &S::_bRotateYInvert)
            .field("_bZoomInvert", &S::_bZoomInvert);
        return t;
    }();
    return table;
}

const engine::FieldTable<CameraSmoothing>& CameraSmoothing::fieldTable() {
    static const engine::FieldTable<CameraSmoothing> table = [] {
        using S = CameraSmoothing;
        engine::FieldTable<S> t("CameraSmoothing");
        t.field("_fMaxSpeedDistance", &S::_fMaxSpeedDistance)
            .field("_fMaxSpeedTarget", &S::_fMaxSpeedTarget)
            .field("_fMaxSpeedAngle", &S::_fMaxSpeedAngle)
            .field("_fMaxSpeedFOV", &S::_fMaxSpeedFOV)
            .field("_fSmoothTimeDistance", &S::_fSmoothTimeDistance)
            .field("_fSmoothTimeTarget", &S::_fSmoothTimeTarget)
            .field("_fSmoothTimeAngle", &S::_fSmoothTimeAngle)
            .field("_fSmoothTimeFOV", &S::_fSmoothTimeFOV);
        return t;
    }();
    return table;
}

} // namespace Brenvik::BCamera
