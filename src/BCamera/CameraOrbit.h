#pragma once
// The orbit camera of the 3D view: turns around a target point when the user drags (primary
// button or one finger), moves the target with a secondary-button or two-finger drag, and
// changes the distance with the wheel or a pinch. User input only changes the requested values
// (…Input); every frame the shown state follows them with critically damped smoothing, and the
// camera object's transform is placed from the shown state. A CameraOrbitPreset bounds the orbit
// (azimuth, elevation and distance ranges, a collider that keeps the target inside) and gives
// the start view; switching presets glides to the new view.
//
//     auto& orbit = cameraObject.addComponent<CameraOrbit>();   // a lens on the same object
//     orbit.SetOrbitPreset(&preset, false);                      // jump to the preset's view
//     orbit.RegisterInput();                                     // the scene's InputProcessor
//     orbit.ZoomCamera(-0.1f);                                   // a tenth of the distance closer
//
// Conventions: y up, +z forward; the orientation of elevation e and azimuth a pitches by e about
// x (positive looks down), then turns by a about y. Position = target + R(e, a) · (0, 0, −d).
//
// Input: a drag of the whole screen width turns the requested azimuth by RotateX degrees and the
// whole height the elevation by RotateY degrees (the orbit's defaults: 180 and 90); a request
// more than 90° ahead of the shown azimuth is ignored (fast flicks cannot spin the view). A pan
// moves the target by PanX/PanY world units per pixel, scaled by the shown distance over the
// preset's maximum. The wheel and the pinch scale the requested distance: one wheel notch forward
// (axis 0.1) brings it 10 % closer, and a pinch scales it inversely to the finger spacing.
// Presses that start on blocking UI (BInput/InputBlocking.h) do not move the camera; neither
// does the wheel over blocking UI.

#include "BCamera/CameraBackgroundColours.h"
#include "BCamera/CameraController.h"
#include "BCamera/CameraOrbitPreset.h"
#include "BInput/InputEventArgs.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace Brenvik::BInput {
class InputProcessor;
}

namespace Brenvik::BCamera::CameraOrbit {

// The shown state of an orbit.
struct CameraStateCameraOrbit {
    std::string _sCameraName;
    glm::vec3 _v3PositionTarget{0.0f};
    glm::vec3 _v3PositionCamera{0.0f};
    float _fRotationAzimut = 0.0f;    // degrees
    float _fRotationElevation = 0.0f; // degrees
    float _fDistance = 0.0f;
};

class CameraOrbit : public CameraController {
public:
    CameraOrbit();

    const char* typeName() const override { return "CameraOrbit"; }

    // Shown state.
    glm::vec3 Position() const override;
    // Keeps the target; derives distance, elevation and azimuth from the point.
    void Position(const glm::vec3& value) override;
    glm::vec3 Target() const override { return _cameraStateCurrentPartial._v3PositionTarget; }
    // The closest point of the preset's collider; the request follows.
    void Target(const glm::vec3& value) override;
    glm::vec3 Destination() const override { return Target(); }
    void Destination(const glm::vec3& value) override { Target(value); }
    glm::vec3 LookAt() const override { return Target(); }
    // The camera stays where it is and turns towards the new target.
    void LookAt(const glm::vec3& value) override;
    glm::vec2 ViewAngles() const override { return {Elevation(), Azimut()}; }
    void ViewAngles(const glm::vec2& value) override;
    float Elevation() const override { return _cameraStateCurrentPartial._fRotationElevation; }
    void Elevation(float value) override;
    // The shown azimuth, within the preset's range when it limits the azimuth.
    float Azimut() const override;
    void Azimut(float value) override;
    float Distance() const override { return _cameraStateCurrentPartial._fDistance; }
    void Distance(float value) override;

    // Requested state.
    glm::vec3 TargetInput() const { return _v3TargetPositionInput; }
    void TargetInput(const glm::vec3& value) { _v3TargetPositionInput = value; }
    float ElevationInput() const { return _fRotateElevationInput; }
    void ElevationInput(float value) { _fRotateElevationInput = value; }
    float AzimutInput() const { return _fRotateAzimutInput; }
    // Clamped to the preset's azimuth range when it limits the azimuth.
    void AzimutInput(float value);
    float DistanceInput() const { return _fDistanceInput; }
    void DistanceInput(float value) { _fDistanceInput = value; }
    // The preset's distance range; without a preset every positive distance.
    float DistanceMin() const;
    float DistanceMax() const;

    CameraOrbitPreset* cameraOrbitPreset() const { return _cameraOrbitPreset.get(); }

    // Once; later calls do nothing. Applies the initial preset, or takes the view from the scene.
    void Initialize() override;
    // With setInputValues the camera glides to the preset's start view, else it jumps there.
    // Null keeps the view and removes every limit.
    void SetOrbitPreset(CameraOrbitPreset* orbitPresetNew, bool setInputValues);
    void RegisterInput() override;
    void UnregisterInput() override;
    // Moves the requested distance by delta × itself (−0.1: a tenth closer), within the range.
    void ZoomCamera(float delta);
    CameraSmoothing* GetCameraSmoothing() override { return &_cameraSmoothingCurrent; }
    void SwitchClearColor(bool switchState);

    void HandlePointerDown(BInput::InputProcessor& source, const BInput::PointerDownEventArgs& e);
    void HandlePointerUp(BInput::InputProcessor& source, const BInput::PointerUpEventArgs& e);
    void HandlePointerDrag(BInput::InputProcessor& source, const BInput::PointerDragEventArgs& e);
    void HandleWheel(BInput::InputProcessor& sender, const BInput::AxisEventArgs& e);

    // The nearest point of the preset's collider (the position itself when inside, or without a
    // preset or collider).
    glm::vec3 ClosestPointOnCollider(const glm::vec3& position) const;

    // Settings.
    std::shared_ptr<CameraBackgroundColours> lightSwitchSettings;
    engine::Ref<CameraOrbitPreset> _cameraOrbitPresetInit;
    engine::Ref<engine::SceneObject> _transformNullPresetTarget;
    CameraSmoothing _cameraSmoothingCurrent;
    bool disableCameraSmoothing = false;
    bool GlobalFOVOverride = false;
    float FOVOverrideValue = 10.0f;
    float DistanceCorrrectionFactor = 2.3f;

    bool _bEnableDrag = false;
    bool LightSwitchState = false;

protected:
    void onCreate() override { Initialize(); }
    void onUpdate() override;
    void onDestroy() override;

private:
    float distanceStretch() const {
        return GlobalFOVOverride ? 1.0f + DistanceCorrrectionFactor : 1.0f;
    }
    void initializeFromScene();
    void placeCamera();

    float _fRotateAzimutInput = 0.0f;
    float _fRotateElevationInput = 0.0f;
    float _fDistanceInput = 0.0f;
    glm::vec3 _v3TargetPositionInput{0.0f};
    float _fRotateAzimutVelocity = 0.0f;
    float _fRotateElevationVelocity = 0.0f;
    float _fDistanceVelocity = 0.0f;
    glm::vec3 _v3TargetPositionVelocity{0.0f};
    CameraStateCameraOrbit _cameraStateCurrentPartial;
    engine::Ref<CameraOrbitPreset> _cameraOrbitPreset;
    engine::Ref<BInput::InputProcessor> _inputProcessor; // where the handlers are registered
    bool _bOrbitInitializeDone = false;
};

} // namespace Brenvik::BCamera::CameraOrbit
