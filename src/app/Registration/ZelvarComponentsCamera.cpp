// Registers the component types of input and cameras: the input processor, the orbit camera and
// its manager, preset following, the viewport, the small camera behaviours, and the engine's
// colliders (presets bound their targets with them).
#include "BCamera/AdjustLightToCameraAngle.h"
#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "BCamera/EngineCameraLens.h"
#include "BCamera/Selection/SetCameraOrbitPreset.h"
#include "BCamera/SmoothCamera.h"
#include "BCamera/SmoothMouseOrbit.h"
#include "BCamera/ViewportRectMod.h"
#include "BInput/InputProcessor.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"

namespace Brenvik::Zelvar {

void RegisterCameraComponents(engine::ComponentRegistry& registry) {
    engine::registerPhysicsComponents(registry);

    using BInput::InputProcessor;
    registry.add<InputProcessor>("InputProcessor")
        .field("debugDisplay", &InputProcessor::debugDisplay)
        .field("debugPointerInput", &InputProcessor::debugPointerInput)
        .field("debugAxisInput", &InputProcessor::debugAxisInput)
        .field("_fClickMouseThreshhold", &InputProcessor::_fClickMouseThreshhold)
        .field("MouseButtonCount", &InputProcessor::MouseButtonCount)
        .field("touchInputZoomSmoothFactor", &InputProcessor::touchInputZoomSmoothFactor);

    using BCamera::CameraOrbit::CameraOrbit;
    registry.add<CameraOrbit>("CameraOrbit")
        .field("_cameraInputSensitivityMouse", &CameraOrbit::_cameraInputSensitivityMouse)
        .field("lightSwitchSettings", &CameraOrbit::lightSwitchSettings)
        .field("_cameraOrbitPresetInit", &CameraOrbit::_cameraOrbitPresetInit)
        .field("_transformNullPresetTarget", &CameraOrbit::_transformNullPresetTarget)
        .field("_cameraSmoothingCurrent", &CameraOrbit::_cameraSmoothingCurrent)
        .field("disableCameraSmoothing", &CameraOrbit::disableCameraSmoothing)
        .field("GlobalFOVOverride", &CameraOrbit::GlobalFOVOverride)
        .field("FOVOverrideValue", &CameraOrbit::FOVOverrideValue)
        .field("DistanceCorrrectionFactor", &CameraOrbit::DistanceCorrrectionFactor)
        .method("SwitchClearColor", &CameraOrbit::SwitchClearColor);

    using BCamera::EngineCameraLens;
    registry.add<EngineCameraLens>("EngineCameraLens").field("camera", &EngineCameraLens::camera);

    using BCamera::CameraManager;
    registry.add<CameraManager>("CameraManager")
        .field("_ccCameraController", &CameraManager::_ccCameraController)
        .field("_onCameraChanged", &CameraManager::_onCameraChanged);

    using BCamera::SetCameraOrbitPreset;
    registry.add<SetCameraOrbitPreset>("SetCameraOrbitPreset")
        .field("_getSceneObject", &SetCameraOrbitPreset::_getSceneObject);

    using BCamera::ViewportRectMod;
    registry.add<ViewportRectMod>("ViewportRectMod")
        .field("_rectViewport", &ViewportRectMod::_rectViewport)
        .field("_rectTransformUIMainPanel", &ViewportRectMod::_rectTransformUIMainPanel)
        .method("SetRect", &ViewportRectMod::SetRect);

    using BCamera::SmoothMouseOrbit;
    registry.add<SmoothMouseOrbit>("SmoothMouseOrbit")
        .field("target", &SmoothMouseOrbit::target)
        .field("distance", &SmoothMouseOrbit::distance)
        .field("xSpeed", &SmoothMouseOrbit::xSpeed)
        .field("ySpeed", &SmoothMouseOrbit::ySpeed)
        .field("yMinLimit", &SmoothMouseOrbit::yMinLimit)
        .field("yMaxLimit", &SmoothMouseOrbit::yMaxLimit)
        .field("clampX", &SmoothMouseOrbit::clampX)
        .field("xMinLimit", &SmoothMouseOrbit::xMinLimit)
        .field("xMaxLimit", &SmoothMouseOrbit::xMaxLimit)
        .field("distanceMin", &SmoothMouseOrbit::distanceMin)
        .field("distanceMax", &SmoothMouseOrbit::distanceMax)
        .field("adjustTargetAuto", &SmoothMouseOrbit::adjustTargetAuto)
        .field("adjustTargetMouse", &SmoothMouseOrbit::adjustTargetMouse)
        .field("adjustTargetKey", &SmoothMouseOrbit::adjustTargetKey)
        .field("targetHeightMin", &SmoothMouseOrbit::targetHeightMin)
        .field("targetHeightMax", &SmoothMouseOrbit::targetHeightMax)
        .field("startX", &SmoothMouseOrbit::startX)
        .field("startY", &SmoothMouseOrbit::startY)
        .field("autoRotate", &SmoothMouseOrbit::autoRotate)
        .field("smoothTime", &SmoothMouseOrbit::smoothTime);

    using BCamera::SmoothCamera;
    registry.add<SmoothCamera>("SmoothCamera")
        .field("smoothingFrames", &SmoothCamera::smoothingFrames)
        .method("OnTrackablesUpdated", &SmoothCamera::OnTrackablesUpdated);
    using BCamera::SetCameraSmoothing;
    registry.add<SetCameraSmoothing>("SetCameraSmoothing")
        .field("smoothy", &SetCameraSmoothing::smoothy)
        .field("status", &SetCameraSmoothing::status)
        .method("SetSmoothingValue", &SetCameraSmoothing::SetSmoothingValue);

    using BCamera::AdjustLightToCameraAngle;
    registry.add<AdjustLightToCameraAngle>("AdjustLightToCameraAngle")
        .field("currentCamera", &AdjustLightToCameraAngle::currentCamera)
        .field("CameraMaxAngle", &AdjustLightToCameraAngle::CameraMaxAngle)
        .field("LightMaxAngle", &AdjustLightToCameraAngle::LightMaxAngle)
        .field("LightMinAngle", &AdjustLightToCameraAngle::LightMinAngle)
        .field("boostAngle", &AdjustLightToCameraAngle::boostAngle);
}

} // namespace Brenvik::Zelvar
