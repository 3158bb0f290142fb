#include "ar/Status/ARGUI.h"

#include "ar/Tracking/ARDeviceTrackerManager.h"
#include "ar/Tracking/TrackingHandler.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Brenvik::AR {

namespace {
engine::Ref<ARGUI>& Current() {
    static engine::Ref<ARGUI> current;
    return current;
}
} // namespace

ARGUI* ARGUI::Instance() {
    return Current().get();
}

void ARGUI::onCreate() {
    Current() = engine::Ref<ARGUI>(this);
}

void ARGUI::onStart() {
    if (TrackingHandler* handler = trackingHandler.get()) {
        _stateListener = handler->OnTrackingStateChange.addListener(
            [this](bool detected) { UpdateGUIOnTrackingState(detected); });
        UpdateGUIOnTrackingState(handler->IsDetected());
    }
    // The hint switched off in the scene itself (its parents may still be hidden).
    const auto inactive = [](const engine::Ref<engine::SceneObject>& o) {
        return o.get() && !o.get()->activeSelf();
    };
    if (inactive(GUILost) || inactive(GUILostIphone)) {
        engine::log::warning("[ARGUI] ImageMarker hint is not enabled at start of app");
    }
    if (TrackingModeManager* modes = trackingModeManager.get()) {
        _modeListener = modes->TrackingModeChange.addListener(
            [this](ARTrackingMode mode) { TrackingModeManager_TrackingModeChange(mode); });
    }
    if (ARDeviceTrackerManager* tracker = ARDeviceTrackerManager::Instance()) {
        _subscribedTracker = engine::Ref<ARDeviceTrackerManager>(tracker);
        _lostListener = tracker->TrackingLost.addListener(
            [this](ARTrackingMode mode) { TrackingModeManager_TrackingLost(mode); });
        _foundListener = tracker->TrackingFoundAgain.addListener(
            [this](ARTrackingMode mode) { TrackingModeManager_TrackingFoundAgain(mode); });
    }
}

void ARGUI::onDestroy() {
    if (TrackingHandler* handler = trackingHandler.get()) {
        handler->OnTrackingStateChange.removeListener(_stateListener);
    }
    if (TrackingModeManager* modes = trackingModeManager.get()) {
        modes->TrackingModeChange.removeListener(_modeListener);
    }
    if (ARDeviceTrackerManager* tracker = _subscribedTracker.get()) {
        tracker->TrackingLost.removeListener(_lostListener);
        tracker->TrackingFoundAgain.removeListener(_foundListener);
    }
    if (Current().get() == this) {
        Current() = {};
    }
}

void ARGUI::Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get()) {
        o->setActive(shown);
    }
}

void ARGUI::UpdateGUIOnTrackingState(bool isDetected) {
    if (!UpdateGUIOnTrackingChanges) {
        return;
    }
    if (isDetected) {
        Show(GUIDetected, true);
        Show(GUILost, false);
        Show(GUIDetectedIphone, true);
        Show(GUILostIphone, false);
        if (markerHintRoutine) {
            stopRoutine(markerHintRoutine);
        }
        markerHintRoutine = {};
        return;
    }
    Show(GUIDetected, false);
    Show(GUIDetectedIphone, false);
    const TrackingModeManager* modes = trackingModeManager.get();
    if (modes && modes->CurrentTrackingMode() == ARTrackingMode::ImageTarget) {
        StartMarkerHint();
    }
}

void ARGUI::StartMarkerHint() {
    if (markerHintDelay < 0.0f) {
        return;
    }
    if (markerHintRoutine) {
        stopRoutine(markerHintRoutine); // one pending hint at a time
    }
    markerHintRoutine = startRoutine(StartMarkerHintTimer(markerHintDelay));
}

engine::Routine<> ARGUI::StartMarkerHintTimer(float waitingTime) {
    co_await engine::waitSeconds(waitingTime);
    Show(GUILost, true);
    Show(GUILostIphone, true);
}

void ARGUI::TrackingModeManager_TrackingLost(ARTrackingMode currentMode) {
    if (currentMode != ARTrackingMode::GroundPlane) {
        return;
    }
    Show(GUILost, false);
    Show(GUIDetected, false);
    Show(GUILostIphone, false);
    Show(GUIDetectedIphone, false);
    StartStabilityWait();
}

void ARGUI::TrackingModeManager_TrackingFoundAgain(ARTrackingMode currentMode) {
    if (currentMode == ARTrackingMode::GroundPlane) {
        StartStabilityWait();
    }
}

void ARGUI::TrackingModeManager_TrackingModeChange(ARTrackingMode newMode) {
    if (newMode == ARTrackingMode::GroundPlane) {
        // The marker's panels belong to the other mode.
        Show(GUILost, false);
        Show(GUILostIphone, false);
        if (markerHintRoutine) {
            stopRoutine(markerHintRoutine);
        }
        markerHintRoutine = {};
        StartStabilityWait();
    } else if (newMode == ARTrackingMode::ImageTarget && UpdateGUIOnTrackingChanges) {
        // Entering image-target mode without the target in view: hint where to point.
        const TrackingHandler* handler = trackingHandler.get();
        if (!handler || !handler->IsDetected()) {
            StartMarkerHint();
        }
    }
}

void ARGUI::StartStabilityWait() {
    WaitingForDeviceTrackerStability.invoke(true);
    startRoutine(WaitForDeviceTrackerStable(deviceTrackerManager.get()));
}

engine::Routine<> ARGUI::WaitForDeviceTrackerStable(ARDeviceTrackerManager* trackerManager) {
    ++_waits;
    engine::Ref<ARDeviceTrackerManager> tracker(trackerManager);
    float stable = 0.0f;
    while (stable < requiredTrackerStableTime) {
        const ARDeviceTrackerManager* t = tracker.get();
        const bool good = t && t->CurrentTrackingStatusInfo() == engine::ArStatusDetail::Normal &&
                          (t->CurrentTrackingStatus() == engine::ArPoseStatus::Tracked ||
                           t->CurrentTrackingStatus() == engine::ArPoseStatus::ExtendedTracked);
        stable = good ? stable + world().time().deltaTime : 0.0f;
        if (stable >= requiredTrackerStableTime) {
            break;
        }
        co_await engine::endOfFrame();
    }
    --_waits;
    WaitingForDeviceTrackerStability.invoke(false);
    UpdateGUIOnTrackingChanges = false;
    Show(GUILost, false);
    Show(GUIDetected, true);
    Show(GUILostIphone, false);
    Show(GUIDetectedIphone, true);
}

} // namespace Brenvik::AR
