#pragma once
// Tilts a light (on this object) by how far the camera looks down: straight ahead gives
// LightMaxAngle, looking down by CameraMaxAngle or more gives LightMinAngle, both times
// boostAngle; looking up stays at LightMaxAngle. Every frame while a camera is set.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brenvik::BCamera {

class AdjustLightToCameraAngle : public engine::Component {
public:
    const char* typeName() const override { return "AdjustLightToCameraAngle"; }

    engine::Ref<engine::SceneObject> currentCamera; // the camera's object
    float CameraMaxAngle = 0.0f;
    float LightMaxAngle = 0.0f;
    float LightMinAngle = 0.0f;
    float boostAngle = 0.0f;

    float currentCameraAngle = 0.0f; // last pitch, degrees, looking up negative
    float desiredLightAngle = 0.0f;

protected:
    void onUpdate() override;
};

} // namespace Brenvik::BCamera
