#pragma once
// A view of an article for the orbit camera, placed in the article's model: where the orbit
// starts, how far it may turn and zoom, and the lens. The object's position plus the offset is
// the orbit centre. It only carries data; the orbit camera reads it.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <glm/vec3.hpp>

namespace Brenvik::BCamera::CameraOrbit {

class CameraOrbitPreset : public engine::Component {
public:
    const char* typeName() const override { return "CameraOrbitPreset"; }

    // The orbit centre: the preset's world position plus the offset.
    glm::vec3 PositionCenter() const { return transform().position() + _v3PositionOffset; }

    float _fRotateX = 0.0f; // start azimuth, degrees
    float _fRotateY = 0.0f; // start elevation, degrees
    float _fDistance = 10.0f;
    bool _bRotateXClamp = false;
    float _fRotateXLeft = -180.0f;
    float _fRotateXRight = 180.0f;
    bool _bRotateYClamp = true;
    float _fRotateYMin = -20.0f;
    float _fRotateYMax = 80.0f;
    float _fDistanceMin = 1.5f;
    float _fDistanceMax = 5.5f;
    float _fFOV = 60.0f;
    bool _bIsOrtho = false;
    bool _bAutoClippingPlanes = false;
    glm::vec3 _v3PositionOffset{0.0f};
    bool _bSetNear = false;
    float _fNear = 0.1f;
    bool _bSetFar = false;
    float _fFar = 20.0f;
    bool _bPanEnable = true;
};

} // namespace Brenvik::BCamera::CameraOrbit
