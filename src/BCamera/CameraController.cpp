#include "BCamera/CameraController.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::BCamera {

CameraLens* CameraController::Camera() const {
    return dynamic_cast<CameraLens*>(_componentCamera.get());
}

void CameraController::SetCamera(engine::Component* lensComponent) {
    _componentCamera = engine::Ref<engine::Component>(
        dynamic_cast<CameraLens*>(lensComponent) ? lensComponent : nullptr);
}

float CameraController::FieldOfView() const {
    const CameraLens* lens = Camera();
    return lens ? lens->FieldOfView() : 0.0f;
}

void CameraController::SetFieldOfView(float degrees) {
    if (CameraLens* lens = Camera()) {
        lens->ResetProjectionMatrix();
        lens->SetFieldOfView(degrees);
    }
}

void CameraController::Initialize() {
    if (!Camera()) {
        SetCamera(dynamic_cast<engine::Component*>(FindCameraLens(sceneObject())));
    }
    _bInitializeDone = true;
}

void CameraController::SetEnable(bool value) {
    if (_bIsDestroyed) {
        return;
    }
    if (CameraLens* lens = Camera()) {
        lens->SetCameraEnabled(value);
    }
    setEnabled(value);
    sceneObject().setActive(value);
}

} // namespace Brenvik::BCamera
