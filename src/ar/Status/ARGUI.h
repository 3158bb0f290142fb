#pragma once
// The AR status display: tells the user whether the AR view is tracking.
//
// Image-target mode: while the printed target is seen, GUIDetected is shown; once it is lost (or
// when image-target mode begins without it in view), GUILost, the hint to point the camera at
// the target, follows after markerHintDelay seconds (never with a negative delay).
// Ground-plane mode: a tracking-lost report, a found-again report or the switch to the mode hides
// the panels, raises WaitingForDeviceTrackerStability(true) and waits until the device pose has
// been good (tracked or extended-tracked, normal detail) for requiredTrackerStableTime seconds
// in a row; it then raises WaitingForDeviceTrackerStability(false) and shows GUIDetected. From
// the first completed wait on, marker changes no longer switch the panels.
//
//     auto& gui = root.addComponent<ARGUI>();
//     gui.GUILost = &pointAtCoverHint;  gui.GUIDetected = &readyPanel;
//     gui.trackingHandler = &handler;  gui.trackingModeManager = &modes;
//     gui.deviceTrackerManager = &tracker;               // required for ground-plane mode
//     gui.WaitingForDeviceTrackerStability.addListener([](bool waiting) { ... });
//
// Unlinked objects are skipped. Each wait runs on its own; none times out.

#include "ar/Tracking/ARTrackingMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::AR {

class ARDeviceTrackerManager;
class TrackingHandler;
class TrackingModeManager;

class ARGUI : public engine::Component {
public:
    const char* typeName() const override { return "ARGUI"; }

    static ARGUI* Instance();

    // Set in the scene.
    engine::Ref<engine::SceneObject> GUILost, GUIDetected;
    engine::Ref<engine::SceneObject> GUILostIphone, GUIDetectedIphone;
    engine::Ref<ARDeviceTrackerManager> deviceTrackerManager;
    float requiredTrackerStableTime = 2.0f;
    engine::Ref<TrackingHandler> trackingHandler;
    engine::Ref<TrackingModeManager> trackingModeManager;
    bool UpdateGUIOnTrackingChanges = true;
    float markerHintDelay = 10.0f; // seconds; negative: no marker hint

    engine::Event<bool> WaitingForDeviceTrackerStability;

    void UpdateGUIOnTrackingState(bool isDetected);
    void TrackingModeManager_TrackingLost(ARTrackingMode currentMode);
    void TrackingModeManager_TrackingFoundAgain(ARTrackingMode currentMode);
    void TrackingModeManager_TrackingModeChange(ARTrackingMode newMode);
    engine::Routine<> WaitForDeviceTrackerStable(ARDeviceTrackerManager* trackerManager);
    engine::Routine<> StartMarkerHintTimer(float waitingTime);

    // Stability waits now running.
    int StabilityWaits() const { return _waits; }
    bool MarkerHintPending() const { return bool(markerHintRoutine); }

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void StartStabilityWait();
    void StartMarkerHint();
    static void Show(const engine::Ref<engine::SceneObject>& object, bool shown);

    engine::RoutineHandle markerHintRoutine;
    int _waits = 0;
    engine::ListenerId _stateListener = 0, _modeListener = 0, _lostListener = 0, _foundListener = 0;
    engine::Ref<ARDeviceTrackerManager> _subscribedTracker;
};

} // namespace Brenvik::AR
