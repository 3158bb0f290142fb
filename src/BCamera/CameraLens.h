#pragma once
// What the camera controllers need from the camera they drive, beyond its object's transform:
// the lens, the background and the viewport. The engine's camera component provides it (through
// a small adapter component that also derives from this interface); tests use a recording one.
//
//     class MyCamera : public engine::Component, public CameraLens { ... };
//     CameraLens* lens = FindCameraLens(cameraObject); // the first component that is one
//
// Angles are degrees; the viewport is (x, y, width, height) as fractions of the screen with
// the origin bottom left.

#include <glm/vec4.hpp>

namespace engine {
class SceneObject;
}

namespace Brenvik::BCamera {

class CameraLens {
public:
    virtual ~CameraLens() = default;

    // Vertical field of view, degrees.
    virtual float FieldOfView() const = 0;
    virtual void SetFieldOfView(float degrees) = 0;
    // Back to the perspective projection made from the lens values (drops custom matrices).
    virtual void ResetProjectionMatrix() = 0;
    virtual void SetNearClipPlane(float distance) = 0;
    virtual void SetFarClipPlane(float distance) = 0;
    virtual void SetOrthographic(bool orthographic) = 0;
    // Half the view's height in world units.
    virtual void SetOrthographicSize(float size) = 0;
    virtual void SetBackgroundColor(const glm::vec4& color) = 0;
    virtual glm::vec4 Viewport() const = 0;
    virtual void SetViewport(const glm::vec4& rect) = 0;
    // Whether it renders.
    virtual void SetCameraEnabled(bool enabled) = 0;
};

// The first component of the object that is a lens; null when there is none.
CameraLens* FindCameraLens(const engine::SceneObject& object);

} // namespace Brenvik::BCamera
