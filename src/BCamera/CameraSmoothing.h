#pragma once
// Camera settings shared by the controllers: how fast the shown view follows the requested one
// (CameraSmoothing) and how strongly user input moves it (CameraInputSensitivity).
//
//     CameraSmoothing smoothing;                       // the defaults glide in about half a second
//     float velocity = 0;
//     distance = smoothing.SmoothDampDistance(distance, wanted, velocity, dt);
//
// The smoothing is a critically damped spring (Game Programming Gems 4, 1.10): each call advances
// one frame of dt seconds and keeps its velocity in the caller's variable.

#include "engine/scene/FieldTable.h"

#include <glm/vec3.hpp>

namespace Brenvik::BCamera {

struct CameraInputSensitivity {
    float _fPanX = 1.0f;
    float _fPanY = 1.0f;
    float _fRotateX = 1.0f;
    float _fRotateY = 1.0f;
    float _fZoom = 1.0f;
    bool _bPanXInvert = false;
    bool _bPanYInvert = false;
    bool _bRotateXInvert = false;
    bool _bRotateYInvert = false;
    bool _bZoomInvert = false;

    // Each factor, negated when its invert flag is set.
    float PanX() const { return _bPanXInvert ? -_fPanX : _fPanX; }
    float PanY() const { return _bPanYInvert ? -_fPanY : _fPanY; }
    float RotateX() const { return _bRotateXInvert ? -_fRotateX : _fRotateX; }
    float RotateY() const { return _bRotateYInvert ? -_fRotateY : _fRotateY; }
    float Zoom() const { return _bZoomInvert ? -_fZoom : _fZoom; }

    static const engine::FieldTable<CameraInputSensitivity>& fieldTable();
};

// One frame of critically damped smoothing from current towards target (smooth time at least
// 0.0001 s, the change limited to maxSpeed × smoothTime).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// The same towards the nearest equivalent of target (the shortest way round).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);

struct CameraSmoothing {
    float _fMaxSpeedDistance = 2.0f;
    float _fMaxSpeedTarget = 2.0f;
    float _fMaxSpeedAngle = 50.0f;
    float _fMaxSpeedFOV = 60.0f;
    float _fSmoothTimeDistance = 0.5f;
    float _fSmoothTimeTarget = 0.5f;
    float _fSmoothTimeAngle = 0.25f;
    float _fSmoothTimeFOV = 0.25f;

    float SmoothDampAngle(float current, float target, float& velocity, float dt) const {
        return BCamera::SmoothDampAngle(current, target, velocity, _fSmoothTimeAngle,
                                        _fMaxSpeedAngle, dt);
    }
    float SmoothDampAngleDefault(float current, float target, float& velocity, float dt) const {
        return SmoothDamp(current, target, velocity, _fSmoothTimeAngle, _fMaxSpeedAngle, dt);
    }
    float SmoothDampDistance(float current, float target, float& velocity, float dt) const {
        return SmoothDamp(current, target, velocity, _fSmoothTimeDistance, _fMaxSpeedDistance, dt);
    }
    glm::vec3 SmoothDampTarget(const glm::vec3& current, const glm::vec3& target,
                               glm::vec3& velocity, float dt) const {
        return SmoothDamp(current, target, velocity, _fSmoothTimeTarget, _fMaxSpeedTarget, dt);
    }

    static const engine::FieldTable<CameraSmoothing>& fieldTable();
};

} // namespace Brenvik::BCamera
