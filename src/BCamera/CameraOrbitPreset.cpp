#include "BCamera/CameraOrbitPreset.h"

#include "BCamera/CameraLens.h"
#include "BUtilities/MathHelper.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace Brenvik::BCamera::CameraOrbit {

using BUtilities::MathHelper;

float CameraOrbitPreset::RotateAzimut() const {
    return MathHelper::ModAngle(_fRotateX);
}
float CameraOrbitPreset::RotateElevation() const {
    return MathHelper::ModAngle(_fRotateY);
}

engine::Collider* CameraOrbitPreset::Collider() const {
    if (!_bColliderLooked || !_colliderCache) {
        _colliderCache =
            engine::Ref<engine::Collider>(sceneObject().getComponent<engine::Collider>());
        _bColliderLooked = true;
    }
    return _colliderCache.get();
}

float CameraOrbitPreset::RotateAzimutClamped(float azimut) const {
    return _bRotateXClamp
               ? MathHelper::ClampAngleNegative180Positive180(azimut, _fRotateXLeft, _fRotateXRight)
               : azimut;
}

float CameraOrbitPreset::RotateElevationClamped(float elevation) const {
    return _bRotateYClamp ? std::clamp(elevation, std::min(_fRotateYMin, _fRotateYMax),
                                       std::max(_fRotateYMin, _fRotateYMax))
                          : elevation;
}

void CameraOrbitPreset::onStart() {
    if (engine::Collider* collider = Collider()) {
        collider->setEnabled(false);
    }
    setEnabled(false);
}

void CameraOrbitPreset::ApplyParameters(CameraLens* lens, engine::Transform* cameraTransform) {
    if (!lens && !cameraTransform) {
        return;
    }
    _fRotateY = MathHelper::ClampAngle(_fRotateY, _fRotateYMin, _fRotateYMax);
    const glm::quat rotation = engine::eulerDegreesToQuat({_fRotateY, _fRotateX, 0.0f});
    const glm::vec3 position = rotation * glm::vec3(0.0f, 0.0f, -_fDistance) + PositionCenter();
    if (lens) {
        lens->ResetProjectionMatrix();
        lens->SetFieldOfView(_fFOV);
        lens->SetOrthographic(_bIsOrtho);
        if (_bIsOrtho) {
            lens->SetOrthographicSize(std::tan(_fFOV * 0.017453292f * 0.5f) * _fDistance);
        }
        if (_bAutoClippingPlanes) {
            lens->SetNearClipPlane(_fDistanceMin);
        }
    }
    if (cameraTransform) {
        cameraTransform->setRotation(rotation);
        cameraTransform->setPosition(position);
    }
}

} // namespace Brenvik::BCamera::CameraOrbit
