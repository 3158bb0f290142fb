#pragma once
// A view of an article for the orbit camera, placed in the article's model: where the orbit
// starts, how far it may turn and zoom, and the lens. The object's position plus the offset is
// the orbit centre, and a collider on the same object bounds where the orbit's target may go.
// It only carries data: when it starts it disables its collider (so that rays pass) and itself;
// the orbit camera reads it.
//
//     auto& preset = model.addComponent<CameraOrbitPreset>();
//     model.addComponent<engine::BoxCollider>().size = {2, 1, 2}; // the target stays inside
//     orbit.SetOrbitPreset(&preset, true);                       // glide there

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <glm/vec3.hpp>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Brenvik::BCamera {
class CameraLens;
}

namespace Brenvik::BCamera::CameraOrbit {

class CameraOrbitPreset : public engine::Component {
public:
    const char* typeName() const override { return "CameraOrbitPreset"; }

    // The orbit centre: the preset's world position plus the offset.
    glm::vec3 PositionCenter() const { return transform().position() + _v3PositionOffset; }

    float RotateAzimut() const;
    float RotateElevation() const;
    bool RotateAzimutClamp() const { return _bRotateXClamp; }
    float RotateAzimutLeft() const { return _fRotateXLeft; }
    float RotateAzimutRight() const { return _fRotateXRight; }
    bool RotateElevationClamp() const { return _bRotateYClamp; }
    float RotateElevationMin() const { return _fRotateYMin; }
    float RotateElevationMax() const { return _fRotateYMax; }
    float Distance() const { return _fDistance; }
    float DistanceMin() const { return _fDistanceMin; }
    float DistanceMax() const { return _fDistanceMax; }
    float FOV() const { return _fFOV; }
    bool IsOrtho() const { return _bIsOrtho; }
    bool AutoClippingPlanes() const { return _bAutoClippingPlanes; }
    const glm::vec3& PositionOffset() const { return _v3PositionOffset; }
    bool SetNear() const { return _bSetNear; }
    float Near() const { return _fNear; }
    bool SetFar() const { return _bSetFar; }
    float Far() const { return _fFar; }
    // The collider on the preset's object, looked up on first use; null without one.
    engine::Collider* Collider() const;

    // The azimuth brought into the range when the preset limits it (the nearer bound round
    // the circle), else unchanged.
    float RotateAzimutClamped(float azimut) const;
    // The elevation clamped to [min, max] when the preset limits it, else unchanged.
    float RotateElevationClamped(float elevation) const;

    // Puts a camera into the preset's start view (a preview for tools): the start elevation is
    // clamped into its range and stored back, the lens gets the field of view (and orthographic
    // size), and the camera's transform is placed on the orbit.
    void ApplyParameters(CameraLens* lens, engine::Transform* cameraTransform);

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

protected:
    void onStart() override;

private:
    mutable engine::Ref<engine::Collider> _colliderCache;
    mutable bool _bColliderLooked = false;
};

} // namespace Brenvik::BCamera::CameraOrbit
