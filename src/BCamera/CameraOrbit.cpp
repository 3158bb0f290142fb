#include "BCamera/CameraOrbit.h"

#include "BInput/InputBlocking.h"
#include "BInput/InputHelper.h"
#include "BInput/InputProcessor.h"
#include "BUtilities/MathHelper.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace Brenvik::BCamera::CameraOrbit {

using BInput::InputHelper;
using BInput::InputProcessor;
using BUtilities::MathHelper;

namespace {
constexpr float kRadToDeg = 57.29578f;

glm::quat orbitRotation(float elevation, float azimut) {
    return engine::eulerDegreesToQuat({elevation, azimut, 0.0f});
}
} // namespace

CameraOrbit::CameraOrbit() {
    // A drag across the whole screen turns half around, across its height a quarter up or down;
    // a pan moves the target about as far as the finger at the largest distance.
    _cameraInputSensitivityMouse._fRotateX = 180.0f;
    _cameraInputSensitivityMouse._fRotateY = 90.0f;
    _cameraInputSensitivityMouse._fPanX = 0.01f;
    _cameraInputSensitivityMouse._fPanY = 0.01f;
}

// ---- shown state

glm::vec3 CameraOrbit::Position() const {
    return Target() + orbitRotation(Elevation(), Azimut()) *
                          glm::vec3(0.0f, 0.0f, -Distance() * distanceStretch());
}

void CameraOrbit::Position(const glm::vec3& value) {
    const glm::vec3 target = Target();
    float elevationRad = 0.0f;
    float azimutRad = 0.0f;
    float distance = 0.0f;
    MathHelper::GetSphereCoordinates(target, value, elevationRad, azimutRad, distance);
    const float azimut = ((value - target).z > 0.0f ? 270.0f : -90.0f) - azimutRad * kRadToDeg;
    const float elevation = 90.0f - elevationRad * kRadToDeg;
    Distance(distance / distanceStretch());
    Elevation(elevation);
    Azimut(azimut);
    if (std::abs(MathHelper::ModAngle(Azimut() - MathHelper::ModAngle(azimut))) > 1e-3f) {
        CancelTransition(); // the preset clamped the azimuth
    }
}

void CameraOrbit::Target(const glm::vec3& value) {
    _cameraStateCurrentPartial._v3PositionTarget = ClosestPointOnCollider(value);
    _v3TargetPositionInput = _cameraStateCurrentPartial._v3PositionTarget;
}

void CameraOrbit::LookAt(const glm::vec3& value) {
    const glm::vec3 position = Position();
    Target(value);
    Position(position);
}

void CameraOrbit::ViewAngles(const glm::vec2& value) {
    Elevation(value.x);
    Azimut(value.y);
}

void CameraOrbit::Elevation(float value) {
    _cameraStateCurrentPartial._fRotationElevation = value;
    _fRotateElevationInput = value;
}

float CameraOrbit::Azimut() const {
    const float shown = _cameraStateCurrentPartial._fRotationAzimut;
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    return preset && preset->RotateAzimutClamp()
               ? MathHelper::ClampAngleNegative180Positive180(shown, preset->RotateAzimutLeft(),
                                                              preset->RotateAzimutRight())
               : shown;
}

void CameraOrbit::Azimut(float value) {
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    value = MathHelper::ModAngle(preset ? preset->RotateAzimutClamped(value) : value);
    _cameraStateCurrentPartial._fRotationAzimut = value;
    _fRotateAzimutInput = value;
}

void CameraOrbit::AzimutInput(float value) {
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    _fRotateAzimutInput = preset ? preset->RotateAzimutClamped(value) : value;
}

void CameraOrbit::Distance(float value) {
    _cameraStateCurrentPartial._fDistance = value;
    _fDistanceInput = value;
}

float CameraOrbit::DistanceMin() const {
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    return preset ? preset->DistanceMin() : std::numeric_limits<float>::min();
}

float CameraOrbit::DistanceMax() const {
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    return preset ? preset->DistanceMax() : std::numeric_limits<float>::max();
}

glm::vec3 CameraOrbit::ClosestPointOnCollider(const glm::vec3& position) const {
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    const engine::Collider* collider = preset ? preset->Collider() : nullptr;
    return collider ? collider->closestPoint(position) : position;
}

// ---- set-up

void CameraOrbit::Initialize() {
    if (_bOrbitInitializeDone) {
        CameraController::Initialize(); // picks up a lens added since
        return;
    }
    _bOrbitInitializeDone = true;
    _cameraStateCurrentPartial = CameraStateCameraOrbit{};
    _cameraStateCurrentPartial._sCameraName = sceneObject().name();
    CameraController::Initialize();
    if (CameraOrbitPreset* init = _cameraOrbitPresetInit.get()) {
        SetOrbitPreset(init, false);
    } else {
        initializeFromScene();
    }
    if (lightSwitchSettings) {
        if (CameraLens* lens = Camera()) {
            lens->SetBackgroundColor(lightSwitchSettings->backgroundColorDefault);
        }
    }
}

void CameraOrbit::initializeFromScene() {
    const glm::vec3 position = transform().position();
    glm::vec3 target = _transformNullPresetTarget
                           ? _transformNullPresetTarget->transform().position()
                           : position + transform().forward();
    if (target == position) {
        target += transform().forward();
    }
    Target(target);
    Position(position);
}

void CameraOrbit::SetOrbitPreset(CameraOrbitPreset* orbitPresetNew, bool setInputValues) {
    _cameraOrbitPreset = engine::Ref<CameraOrbitPreset>(orbitPresetNew);
    if (!orbitPresetNew) {
        return;
    }
    if (setInputValues) {
        AzimutInput(orbitPresetNew->RotateAzimut());
        ElevationInput(orbitPresetNew->RotateElevation());
        DistanceInput(orbitPresetNew->Distance());
        TargetInput(orbitPresetNew->PositionCenter());
    } else {
        Azimut(orbitPresetNew->RotateAzimut());
        Elevation(orbitPresetNew->RotateElevation());
        Distance(orbitPresetNew->Distance());
        Target(orbitPresetNew->PositionCenter());
        _fRotateAzimutVelocity = _fRotateElevationVelocity = _fDistanceVelocity = 0.0f;
        _v3TargetPositionVelocity = glm::vec3(0.0f);
    }
    SetFieldOfView(GlobalFOVOverride ? FOVOverrideValue : orbitPresetNew->FOV());
    if (CameraLens* lens = Camera()) {
        if (orbitPresetNew->SetNear()) {
            lens->SetNearClipPlane(orbitPresetNew->Near());
        }
        if (orbitPresetNew->SetFar()) {
            lens->SetFarClipPlane(orbitPresetNew->Far());
        }
    }
}

// ---- input

void CameraOrbit::RegisterInput() {
    UnregisterInput();
    engine::log::info("CameraOrbit.RegisterInput", this);
    InputProcessor* processor = InputProcessor::Instance();
    if (!processor) {
        engine::log::warning("[CameraOrbit] No input processor in the scene: the camera does not "
                             "follow the user's input",
                             this);
        return;
    }
    _inputProcessor = engine::Ref<InputProcessor>(processor);
    processor->RegisterPointerUp(
        this, [this](InputProcessor& p, const auto& e) { HandlePointerUp(p, e); });
    processor->RegisterPointerDown(
        this, [this](InputProcessor& p, const auto& e) { HandlePointerDown(p, e); });
    processor->RegisterPointerDrag(
        this, [this](InputProcessor& p, const auto& e) { HandlePointerDrag(p, e); });
    processor->RegisterAxis(InputProcessor::kScrollWheel, this,
                            [this](InputProcessor& p, const auto& e) { HandleWheel(p, e); });
}

void CameraOrbit::UnregisterInput() {
    InputProcessor* processor = _inputProcessor.get();
    if (!processor) {
        return;
    }
    engine::log::info("CameraOrbit.UnregisterInput", this);
    processor->UnregisterPointerUp(this);
    processor->UnregisterPointerDown(this);
    processor->UnregisterPointerDrag(this);
    processor->UnregisterAxis(InputProcessor::kScrollWheel, this);
    _inputProcessor = {};
}

void CameraOrbit::HandlePointerDown(InputProcessor&, const BInput::PointerDownEventArgs& e) {
    _bEnableDrag = !BInput::InputBlocking::BlockDrag(e.PositionPointer());
}

void CameraOrbit::HandlePointerUp(InputProcessor&, const BInput::PointerUpEventArgs& e) {
    if (e.IDs() == BInput::PointerIDNone) {
        _bEnableDrag = false;
    }
}

void CameraOrbit::HandlePointerDrag(InputProcessor&, const BInput::PointerDragEventArgs& e) {
    if (e.Source() != BInput::EPointerSource::PointerSourceMouse || !_bEnableDrag) {
        return;
    }
    const CameraInputSensitivity& s = _cameraInputSensitivityMouse;
    const CameraOrbitPreset* preset = cameraOrbitPreset();
    if (InputHelper::PointerIDsContainID(e.IDs(), BInput::PointerID0)) {
        OnUserInput();
        const glm::vec2 rel = InputHelper::PixelToScreenSizeRelative(e.Delta());
        const float dAz = rel.x * s.RotateX();
        const float candidate = MathHelper::ModAngle(AzimutInput() + dAz);
        // The request may not run more than 90° ahead of the shown azimuth.
        const float c360 = MathHelper::AngleNegative180Positive180To0360(candidate);
        const float shown360 = MathHelper::AngleNegative180Positive180To0360(
            _cameraStateCurrentPartial._fRotationAzimut);
        float diff = dAz < 0.0f ? shown360 - c360 : c360 - shown360;
        diff = diff < -180.0f ? diff + 360.0f : std::abs(diff);
        if (diff < 90.0f) {
            AzimutInput(candidate);
        }
        float elevation = ElevationInput() - rel.y * s.RotateY();
        if (preset && preset->RotateElevationClamp()) {
            elevation = MathHelper::ClampAngle(elevation, preset->RotateElevationMin(),
                                               preset->RotateElevationMax());
        }
        ElevationInput(elevation);
    }
    if (InputHelper::PointerIDsContainID(e.IDs(), BInput::PointerID1)) {
        OnUserInput();
        if (s._fPanX > 0.0f && (!preset || preset->_bPanEnable)) {
            float k = 1.0f;
            if (preset && preset->DistanceMax() > 0.0f) {
                const float t = std::clamp(Distance() / preset->DistanceMax(), 0.0f, 1.0f);
                k = 0.00001f + (1.0f - 0.00001f) * t;
            }
            const float ax = k * e.Delta().x * s.PanX();
            const float ay = k * e.Delta().y * s.PanY();
            TargetInput(ClosestPointOnCollider(TargetInput() + transform().up() * ay +
                                               transform().right() * ax));
        }
    }
}

void CameraOrbit::HandleWheel(InputProcessor&, const BInput::AxisEventArgs& e) {
    const glm::vec2 pointer =
        InputHelper::GetPointerPosition(BInput::EPointerSource::PointerSourceMouse);
    if (BInput::InputBlocking::BlockScroll(pointer)) {
        return;
    }
    ZoomCamera(-e.FValue() * _cameraInputSensitivityMouse.Zoom());
}

void CameraOrbit::ZoomCamera(float delta) {
    OnUserInput();
    // Scaled by the request, so that steps compound: a pinch follows the fingers exactly.
    const float wanted = DistanceInput() + DistanceInput() * delta;
    DistanceInput(std::clamp(wanted, DistanceMin(), DistanceMax()));
}

void CameraOrbit::SwitchClearColor(bool switchState) {
    engine::log::info(switchState ? "SwitchClearColor -> switch to Dark Mode"
                                  : "SwitchClearColor -> switch to Default (Light) Mode",
                      this);
    LightSwitchState = switchState;
    if (!lightSwitchSettings) {
        engine::log::error("CameraOrbit -> no lightswitchsettings object assigned", this);
        return;
    }
    if (CameraLens* lens = Camera()) {
        lens->SetBackgroundColor(switchState ? lightSwitchSettings->backgroundColorLightSwitchOn
                                             : lightSwitchSettings->backgroundColorDefault);
    }
}

// ---- the frame

void CameraOrbit::onUpdate() {
    CameraStateCameraOrbit& shown = _cameraStateCurrentPartial;
    if (disableCameraSmoothing) {
        shown._fRotationAzimut = MathHelper::ModAngle(_fRotateAzimutInput);
        shown._fRotationElevation = _fRotateElevationInput;
        shown._fDistance = _fDistanceInput;
        shown._v3PositionTarget = _v3TargetPositionInput;
    } else {
        const float dt = world().time().deltaTime;
        const CameraSmoothing& s = _cameraSmoothingCurrent;
        shown._fRotationAzimut = MathHelper::ModAngle(s.SmoothDampAngle(
            shown._fRotationAzimut, _fRotateAzimutInput, _fRotateAzimutVelocity, dt));
        shown._fRotationElevation = s.SmoothDampAngleDefault(
            shown._fRotationElevation, _fRotateElevationInput, _fRotateElevationVelocity, dt);
        shown._fDistance =
            s.SmoothDampDistance(shown._fDistance, _fDistanceInput, _fDistanceVelocity, dt);
        shown._v3PositionTarget = s.SmoothDampTarget(
            shown._v3PositionTarget, _v3TargetPositionInput, _v3TargetPositionVelocity, dt);
    }
    placeCamera();
}

void CameraOrbit::placeCamera() {
    transform().setRotation(orbitRotation(Elevation(), Azimut()));
    transform().setPosition(Position());
    _cameraStateCurrentPartial._v3PositionCamera = Position();
}

void CameraOrbit::onDestroy() {
    UnregisterInput();
    CameraController::onDestroy();
}

} // namespace Brenvik::BCamera::CameraOrbit
