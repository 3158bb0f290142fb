#pragma once
// A self-contained orbit camera that reads the frame's mouse and touches directly (without the
// input processor) and orbits a target object with smoothed angles. Used by simple scenes.
//
// Mouse: a primary-button drag turns (axes "Mouse X"/"Mouse Y" × speed × 0.02) unless the press
// began on blocking UI; the wheel zooms unless the pointer is over blocking UI. Touch: a moving
// first finger turns (its movement × speed × 0.005; a resting finger does not); two fingers zoom,
// spreading them brings the camera closer, like the wheel turned forward. The shown angles follow
// the requested ones with smoothing and stay within the elevation range (and the azimuth range
// when clampX). Optionally the target's height follows the distance, the secondary mouse button
// or the keys (Y/down lower, A/up raise) within its range. Works in the late frame update;
// nothing happens without a target.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Brenvik::BCamera {

class SmoothMouseOrbit : public engine::Component {
public:
    const char* typeName() const override { return "SmoothMouseOrbit"; }

    engine::Ref<engine::SceneObject> target;
    float distance = 5.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    bool clampX = false;
    float xMinLimit = -20.0f;
    float xMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    bool adjustTargetAuto = false;
    bool adjustTargetMouse = false;
    bool adjustTargetKey = false;
    float targetHeightMin = 0.1f;
    float targetHeightMax = 0.5f;
    float startX = 0.0f; // requested azimuth, degrees
    float startY = 0.0f; // requested elevation, degrees
    bool autoRotate = false;
    float smoothTime = 0.3f;

    // State, readable for tools and tests.
    bool clicked = false;
    glm::vec2 touchDeltaPosition{0.0f};
    float xSmooth = 0.0f;
    float ySmooth = 0.0f;
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    glm::vec3 posSmooth{0.0f};
    glm::vec3 _v3PositionPointerDown{0.0f};

protected:
    void onLateUpdate() override;
};

} // namespace Brenvik::BCamera
