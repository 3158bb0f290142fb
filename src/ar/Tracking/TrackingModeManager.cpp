#include "ar/Tracking/TrackingModeManager.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Log.h"

namespace Brenvik::AR {

namespace {
constexpr const char* kTag = "[TrackingModeManager] ";
} // namespace

void TrackingModeManager::onStart() {
    _engine = engine::ArEngine::current();
    if (!_engine) {
        engine::log::warning(std::string(kTag) + "No AR engine; the tracking mode stays unknown");
        return;
    }
    _initializedListener = _engine->initialized.addListener([this] { OnArEngineInitialized(); });
    if (_engine->isInitialized()) {
        OnArEngineInitialized(); // initialised before this scene started
    }
}

void TrackingModeManager::onDestroy() {
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->initialized.removeListener(_initializedListener);
    }
}

void TrackingModeManager::OnArEngineInitialized() {
    if (_checkStarted) {
        return;
    }
    _checkStarted = true;
    engine::log::info(std::string(kTag) + "Checking the motion tracking kind");
    startRoutine(CheckForFusionProviderType(_groundPlaneCheckTime));
}

engine::Routine<> TrackingModeManager::CheckForFusionProviderType(float /*checkTime*/) {
    engine::ArEngine* ar = engine::ArEngine::current();
    currentFusionProvider = ar ? ar->fusionProvider() : engine::ArFusion::Invalid;
    co_await engine::nextFrame();
    ar = engine::ArEngine::current();
    currentFusionProvider = ar ? ar->fusionProvider() : engine::ArFusion::Invalid;
    co_await engine::nextFrame();
    const bool fusion = currentFusionProvider != engine::ArFusion::Invalid &&
                        (currentFusionProvider & (engine::ArFusion::EngineSensorFusion |
                                                  engine::ArFusion::PlatformSensorFusion)) != 0;
    co_await EnableChoice(fusion);
    engine::log::info(std::string(kTag) + "Motion tracking kind " +
                      std::to_string(currentFusionProvider) +
                      (fusion ? ": floor tracking available, offering the choice"
                              : ": no sensor fusion, image targets only"));
    if (forcedTrackingMode == ARTrackingMode::GroundPlane) {
        // Floor tracking needs sensor fusion; without it the forced mode would find no floor.
        if (fusion) {
            SetTrackingModeGroundPlane();
        } else {
            engine::log::info(std::string(kTag) + "Floor tracking was asked for but this device "
                                                  "cannot track the floor; waiting for a choice");
        }
    } else if (forcedTrackingMode == ARTrackingMode::ImageTarget) {
        SetTrackingModeImageTarget();
    }
    _providerChecked = true;
    co_await engine::nextFrame();
}

engine::Routine<> TrackingModeManager::EnableChoice(bool active) {
    for (const auto& object : UIElementsChoice) {
        if (engine::SceneObject* o = object.get()) {
            o->setActive(active);
        }
        co_await engine::nextFrame();
    }
    for (const auto& object : UIElementsNoChoice) {
        if (engine::SceneObject* o = object.get()) {
            o->setActive(!active);
        }
        co_await engine::nextFrame();
    }
}

engine::Routine<> TrackingModeManager::DisableAllTrackingModeButtons() {
    for (const auto* list : {&UIElementsChoice, &UIElementsNoChoice}) {
        for (const auto& object : *list) {
            if (engine::SceneObject* o = object.get()) {
                o->setActive(false);
            }
            co_await engine::nextFrame();
        }
    }
}

void TrackingModeManager::SetTrackingModeImageTarget() {
    _currentTrackingMode = ARTrackingMode::ImageTarget;
    TrackingModeChange.invoke(ARTrackingMode::ImageTarget);
    SetGroundPlaneBehavioursActive(false);
    SetImageTargetsActive(true);
    engine::log::info(std::string(kTag) + "Tracking mode: image target");
}

void TrackingModeManager::SetTrackingModeGroundPlane() {
    _currentTrackingMode = ARTrackingMode::GroundPlane;
    TrackingModeChange.invoke(ARTrackingMode::GroundPlane);
    SetGroundPlaneBehavioursActive(true);
    SetImageTargetsActive(false);
    engine::log::info(std::string(kTag) + "Tracking mode: ground plane");
}

void TrackingModeManager::SetGroundPlaneBehavioursActive(bool active) {
    if (engine::ArEngine* ar = engine::ArEngine::current()) {
        if (planeFinderBehaviour) {
            ar->setPlaneFinderEnabled(active);
        }
        if (anchorInputListenerBehaviour) {
            ar->setAnchorInputListenerEnabled(active);
        }
        if (anchorBehaviour) {
            ar->setAnchorStageEnabled(active);
        }
    }
    if (engine::SceneObject* grid = groundGridPlane.get()) {
        grid->setActive(active);
    }
}

void TrackingModeManager::SetImageTargetsActive(bool active) {
    engine::ArEngine* ar = engine::ArEngine::current();
    if (!ar) {
        return;
    }
    for (const engine::ArTrackable& trackable : ar->trackables()) {
        for (const std::string& name : imageTargets) {
            if (trackable.trackableName == name) {
                ar->setTrackableEnabled(trackable.id, active);
            }
        }
    }
}

} // namespace Brenvik::AR
