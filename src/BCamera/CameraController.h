#pragma once
// The base of the scene's camera controllers: a component that moves its object's transform (the
// camera object) and drives the lens of the camera on it. The camera manager initialises it,
// enables it and registers its input.
//
//     controller.Initialize();          // finds the lens on its object when none is set
//     controller.SetEnable(true);
//     controller.RegisterInput();
//     controller.Distance(4.0f);        // the view state, in the derived controller's terms
//
// The lens (CameraLens.h) is held through its component, so a destroyed camera reads as none.

#include "BCamera/CameraLens.h"
#include "BCamera/CameraSmoothing.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Brenvik::BCamera {

class CameraController : public engine::Component {
public:
    // The lens driven; null without one.
    CameraLens* Camera() const;
    // Sets the lens to a component that is one (null: none).
    void SetCamera(engine::Component* lensComponent);
    float FieldOfView() const;
    // Resets the projection to the default, then sets the field of view.
    void SetFieldOfView(float degrees);

    virtual glm::vec3 Position() const = 0;
    virtual void Position(const glm::vec3& value) = 0;
    virtual glm::vec3 Target() const = 0;
    virtual void Target(const glm::vec3& value) = 0;
    virtual glm::vec3 Destination() const = 0;
    virtual void Destination(const glm::vec3& value) = 0;
    virtual glm::vec3 LookAt() const = 0;
    virtual void LookAt(const glm::vec3& value) = 0;
    // x: elevation, y: azimuth, degrees.
    virtual glm::vec2 ViewAngles() const = 0;
    virtual void ViewAngles(const glm::vec2& value) = 0;
    virtual float Elevation() const = 0;
    virtual void Elevation(float value) = 0;
    virtual float Azimut() const = 0;
    virtual void Azimut(float value) = 0;
    virtual float Distance() const = 0;
    virtual void Distance(float value) = 0;

    // Takes the lens from its own object when none is set; marks the controller initialised.
    virtual void Initialize();
    // Unless destroyed: enables or disables the lens, this component and its object.
    virtual void SetEnable(bool value);
    virtual void RegisterInput() { UnregisterInput(); }
    virtual void UnregisterInput() {}
    virtual void OnUserInput() { CancelTransition(); }
    virtual void CancelTransition() {}
    virtual CameraSmoothing* GetCameraSmoothing() { return nullptr; }

    bool InitializeDone() const { return _bInitializeDone; }
    bool IsDestroyed() const { return _bIsDestroyed; }

    CameraInputSensitivity _cameraInputSensitivityMouse;

protected:
    void onStart() override { Initialize(); }
    void onDestroy() override { _bIsDestroyed = true; }

    engine::Ref<engine::Component> _componentCamera;
    bool _bInitializeDone = false;
    bool _bIsDestroyed = false;
};

} // namespace Brenvik::BCamera
