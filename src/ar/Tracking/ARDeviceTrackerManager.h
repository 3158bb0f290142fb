#pragma once
// Starts the AR engine's device tracker and terrain tracker and follows the device's pose: a
// run of bad pose reports that lasts stabilityLostTime seconds raises TrackingLost, and the first
// good report after bad ones raises TrackingFoundAgain (both with the current tracking mode).
//
// A report is good when the device is tracked (or extended-tracked) and at most half of the
// reports since the last bad one named a poor-tracking detail (excessive motion, insufficient
// features, insufficient light). Every bad report starts a wait of its own; a good report stops
// all of them, so tracking that comes back in time never reads as lost.
//
//     auto& tracker = root.addComponent<ARDeviceTrackerManager>();
//     tracker.trackingModeManager = &modes;
//     tracker.TrackingLost.addListener([](ARTrackingMode mode) { showHoldStillHint(); });
//     tracker.TrackingFoundAgain.addListener([](ARTrackingMode mode) { hideHint(); });
//
// The events are raised only while a tracking mode manager is linked.

#include "ar/Tracking/ARTrackingMode.h"
#include "engine/ar/ArEngine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace engine::ui {
class Text;
}

namespace Brenvik::AR {

class TrackingModeManager;

class ARDeviceTrackerManager : public engine::Component {
public:
    const char* typeName() const override { return "ARDeviceTrackerManager"; }

    // The one of the scene (set when created, cleared when destroyed), or null.
    static ARDeviceTrackerManager* Instance();

    // Set in the scene.
    engine::Ref<engine::ui::Text> debugText; // optional status line
    engine::Ref<TrackingModeManager> trackingModeManager;
    float stabilityLostTime = 2.0f; // seconds from a bad report to TrackingLost

    engine::ArPoseStatus CurrentTrackingStatus() const { return _status; }
    engine::ArStatusDetail CurrentTrackingStatusInfo() const { return _detail; }
    engine::Event<ARTrackingMode> TrackingLost;
    engine::Event<ARTrackingMode> TrackingFoundAgain;

    bool isPaused = false;
    // Reports since the last bad one, and how many of them named a poor-tracking detail.
    std::int32_t counting = 0;
    std::int32_t countBadTracking = 0;

    void ResetDeviceTracker();
    void ResetTrackerAndRemoveAnchors();
    void OnArEngineInitialized();
    void OnArEngineStarted();
    void OnDevicePoseStatusChanged(engine::ArPoseStatus status, engine::ArStatusDetail detail);
    engine::Routine<> WaitForTrackerStabilityOrThrowTrackingLost(float waitingTime);

    // Stability waits now running (each bad report starts one).
    int PendingStabilityWaits() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;
    void onPause(bool paused) override { isPaused = paused; }
    void onFocus(bool focused) override { isPaused = !focused; }
    void onDestroy() override;

private:
    void StartTerrainTracker();
    ARTrackingMode Mode() const;

    engine::ArEngine* _engine = nullptr;
    engine::ArPoseStatus _status = engine::ArPoseStatus::NoPose;
    engine::ArStatusDetail _detail = engine::ArStatusDetail::Normal;
    std::vector<engine::RoutineHandle> stabilityLostRoutines;
    engine::ListenerId _initialized = 0, _started = 0, _pose = 0, _cameraPaused = 0,
                       _anchorRemoved = 0;
};

} // namespace Brenvik::AR
