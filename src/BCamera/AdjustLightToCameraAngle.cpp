#include "BCamera/AdjustLightToCameraAngle.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Brenvik::BCamera {

void AdjustLightToCameraAngle::onUpdate() {
    engine::SceneObject* camera = currentCamera.get();
    if (!camera) {
        return;
    }
    float pitch = engine::quatToEulerDegrees(camera->transform().rotation()).x;
    if (pitch > 180.0f) {
        pitch -= 360.0f;
    }
    currentCameraAngle = pitch;
    // A zero range: any downward look is the full tilt.
    const float t = CameraMaxAngle != 0.0f ? std::clamp(pitch / CameraMaxAngle, 0.0f, 1.0f)
                                           : (pitch > 0.0f ? 1.0f : 0.0f);
    desiredLightAngle = (LightMaxAngle + (LightMinAngle - LightMaxAngle) * t) * boostAngle;
    transform().setLocalEulerAngles({desiredLightAngle, 0.0f, 0.0f});
}

} // namespace Brenvik::BCamera
