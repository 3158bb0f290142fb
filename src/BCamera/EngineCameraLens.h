#pragma once
// The lens the camera controllers drive (CameraLens.h), over the engine's camera component
// (engine/render/Camera.h) on the same object: field of view, clip planes, orthographic size,
// background, viewport and whether it renders all go straight to that camera.
//
//     auto& object = world.createObject("Camera");
//     object.addComponent<engine::Camera>();
//     object.addComponent<EngineCameraLens>();   // FindCameraLens(object) now finds it
//     object.addComponent<CameraOrbit::CameraOrbit>();
//
// Scene files name it "EngineCameraLens"; its one field "camera" may point at the camera to
// drive, else the first Camera of its own object is taken. Without a camera the setters do
// nothing and the getters give the engine camera's defaults (logged once as an error).
// The engine camera always builds its projection from these values, so ResetProjectionMatrix()
// has nothing to undo. A background colour is only the colour; whether the camera clears to it
// is the camera's clearFlags.

#include "BCamera/CameraLens.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Brenvik::BCamera {

class EngineCameraLens : public engine::Component, public CameraLens {
public:
    const char* typeName() const override { return "EngineCameraLens"; }

    // The camera driven: the one set, else the first Camera of this object; null without one.
    engine::Camera* EngineCamera() const;

    float FieldOfView() const override;
    void SetFieldOfView(float degrees) override;
    void ResetProjectionMatrix() override {}
    void SetNearClipPlane(float distance) override;
    void SetFarClipPlane(float distance) override;
    void SetOrthographic(bool orthographic) override;
    void SetOrthographicSize(float size) override;
    void SetBackgroundColor(const glm::vec4& color) override;
    glm::vec4 Viewport() const override;
    void SetViewport(const glm::vec4& rect) override;
    void SetCameraEnabled(bool enabled) override;

    engine::Ref<engine::Camera> camera;

private:
    engine::Camera* Driven();
    mutable bool _reportedMissing = false;
};

} // namespace Brenvik::BCamera
