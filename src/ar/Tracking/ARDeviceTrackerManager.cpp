/*
 * Drives the trackers through the engine's start-up and judges every device pose report. The
 * initialized event leads to creating the device tracker, the started event to starting it and
 * then the terrain tracker, which is only started once the device tracker is active. Pose reports
 * update two counters and the list of waiting routines; a wait that runs out raises TrackingLost,
 * and a good report empties the list and raises TrackingFoundAgain. The last status and detail are
 * kept for the getters and the debug line.
 */
#include "ar/Tracking/ARDeviceTrackerManager.h"

#include "ar/Tracking/TrackingModeManager.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Brenvik::AR {

namespace {

constexpr const char* kTag = "[ARDeviceTrackerManager] ";

// A function-local static is built on first use, so Instance() can be called before any manager
// exists and then yields null.
engine::Ref<ARDeviceTrackerManager>& Current() {
    static engine::Ref<ARDeviceTrackerManager> current;
    return current;
}

bool PoorTrackingDetail(engine::ArStatusDetail detail) {
    return detail == engine::ArStatusDetail::ExcessiveMotion ||
           detail == engine::ArStatusDetail::InsufficientFeatures ||
           detail == engine::ArStatusDetail::InsufficientLight;
}

} // namespace

ARDeviceTrackerManager* ARDeviceTrackerManager::Instance() {
    return Current().get();
}

void ARDeviceTrackerManager::onCreate() {
    // The manager created last becomes the instance.
    Current() = engine::Ref<ARDeviceTrackerManager>(this);
    _engine = engine::ArEngine::current();
    // Listening from creation on catches an initialisation that another component, such as
    // ArSessionManager, triggers in its onStart before this one has started.
    if (_engine) {
        _initialized = _engine->initialized.addListener([this] { OnArEngineInitialized(); });
    }
}

void ARDeviceTrackerManager::onStart() {
    // Second chance for an engine that did not exist at creation. The initialized listener is
    // added here only in that case, so it is never attached twice.
    if (!_engine) {
        _engine = engine::ArEngine::current();
        if (!_engine) {
            engine::log::error(std::string(kTag) + "No AR engine; the device is not tracked");
            return;
        }
        _initialized = _engine->initialized.addListener([this] { OnArEngineInitialized(); });
    }
    _started = _engine->started.addListener([this] { OnArEngineStarted(); });
    _pose = _engine->devicePoseStatusChanged.addListener(
        [this](engine::ArPoseStatus status, engine::ArStatusDetail detail) {
            OnDevicePoseStatusChanged(status, detail);
        });
    // A missing camera costs only the pause log below; the start and pose listeners are already
    // attached.
    if (!_engine->hasCamera()) {
        engine::log::error(std::string(kTag) + "The AR engine has no camera component");
        return;
    }
    _cameraPaused = _engine->cameraPaused.addListener([](bool paused) {
        engine::log::info(std::string(kTag) + "Camera " + (paused ? "paused" : "resumed"));
    });
}

void ARDeviceTrackerManager::onDestroy() {
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->initialized.removeListener(_initialized);
        _engine->started.removeListener(_started);
        _engine->devicePoseStatusChanged.removeListener(_pose);
        _engine->cameraPaused.removeListener(_cameraPaused);
        _engine->anchorRemoved.removeListener(_anchorRemoved);
    }
    // A newer manager may have taken the place meanwhile and must keep it.
    if (Current().get() == this) {
        Current() = {};
    }
}

void ARDeviceTrackerManager::OnArEngineInitialized() {
    if (!_engine->hasDeviceTracker()) {
        if (_engine->initDeviceTracker()) {
            engine::log::info(std::string(kTag) + "Initialised the positional device tracker");
        } else {
            engine::log::error(std::string(kTag) +
                               "Failed to initialise the positional device tracker");
        }
    }
    // Applies when the device tracker is already running at this point; otherwise
    // OnArEngineStarted starts the terrain tracker.
    if (_engine->hasDeviceTracker() && _engine->hasTerrainTracker() &&
        _engine->isDeviceTrackerActive()) {
        StartTerrainTracker();
    }
}

void ARDeviceTrackerManager::OnArEngineStarted() {
    engine::log::info(std::string(kTag) + "The AR engine started");
    if (!_engine->hasDeviceTracker()) {
        engine::log::error(std::string(kTag) + "Failed to toggle device tracker state, make sure "
                                               "device tracker is initialized");
        return;
    }
    if (!_engine->isDeviceTrackerActive()) {
        if (_engine->startDeviceTracker()) {
            engine::log::info(std::string(kTag) + "Successfully started device tracker");
            // If the engine starts again with the tracker inactive, dropping the old listener
            // first keeps each removed anchor to one log line.
            _engine->anchorRemoved.removeListener(_anchorRemoved);
            _anchorRemoved = _engine->anchorRemoved.addListener([](const engine::ArAnchor& a) {
                engine::log::info(std::string(kTag) + "removed anchor: " + a.name +
                                  " id: " + std::to_string(a.id));
            });
        } else {
            engine::log::error(std::string(kTag) + "Failed to start device tracker");
        }
    }
    if (!_engine->hasTerrainTracker()) {
        engine::log::info(std::string(kTag) + "No terrain tracker on this device: image "
                                              "targets only");
    } else if (_engine->isDeviceTrackerActive()) {
        // Asked again because startDeviceTracker may have failed just above.
        StartTerrainTracker();
    }
}

void ARDeviceTrackerManager::StartTerrainTracker() {
    // Both engine callbacks can get here, so a second call must change nothing.
    if (_engine->isTerrainTrackerActive()) {
        return;
    }
    if (_engine->startTerrainTracker()) {
        engine::log::info(std::string(kTag) + "Terrain tracker started");
    } else {
        engine::log::error(std::string(kTag) + "The terrain tracker did not start");
    }
}

ARTrackingMode ARDeviceTrackerManager::Mode() const {
    const TrackingModeManager* modes = trackingModeManager.get();
    return modes ? modes->CurrentTrackingMode() : ARTrackingMode::Unknown;
}

void ARDeviceTrackerManager::OnDevicePoseStatusChanged(engine::ArPoseStatus status,
                                                       engine::ArStatusDetail detail) {
    // Stored before the report is judged, so listeners called further down read the new status
    // through the getters.
    _status = status;
    _detail = detail;
    ++counting;
    if (PoorTrackingDetail(detail)) {
        ++countBadTracking;
    }
    // A pose that is merely Detected does not count as tracked and makes the report bad.
    const bool tracked =
        status == engine::ArPoseStatus::Tracked || status == engine::ArPoseStatus::ExtendedTracked;
    // The current report is already counted. After a reset, a tracked report with a normal detail
    // gives 0 of 1 and is good, one with poor light gives 1 of 2 (2 > 2 is false) and is still
    // good, and another poor one gives 2 of 3 (4 > 3) and is bad. A poor detail in the very first
    // report gives 1 of 1, which is bad at once.
    const bool bad = !tracked || countBadTracking * 2 > counting;
    if (bad) {
        engine::log::debug(std::string(kTag) +
                           "Bad tracking: " + std::string(engine::enumName(status)) + ", " +
                           std::string(engine::enumName(detail)));
        // Handles of finished waits are dropped here, so a long bad spell does not let the list
        // grow without end.
        std::erase_if(stabilityLostRoutines, [](const engine::RoutineHandle& h) { return !h; });
        // Waits do not replace each other: with the default 2 seconds, bad reports at 0 s and 0.5
        // s raise TrackingLost at 2 s and again at 2.5 s, so listeners must cope with repeats.
        stabilityLostRoutines.push_back(
            startRoutine(WaitForTrackerStabilityOrThrowTrackingLost(stabilityLostTime)));
        counting = 0;
        countBadTracking = 0;
        return;
    }
    // Finished waits stay listed until the next bad report, so a non-empty list means that bad
    // reports came before this good one, whether or not TrackingLost was raised.
    if (!stabilityLostRoutines.empty()) {
        for (const engine::RoutineHandle& wait : stabilityLostRoutines) {
            stopRoutine(wait);
        }
        // Cleared even when nobody can be told, so a recovery is announced at the first good
        // report or not at all.
        stabilityLostRoutines.clear();
        if (TrackingFoundAgain.hasListeners() && trackingModeManager.get()) {
            TrackingFoundAgain.invoke(Mode());
        }
    }
}

engine::Routine<>
ARDeviceTrackerManager::WaitForTrackerStabilityOrThrowTrackingLost(float waitingTime) {
    co_await engine::waitSeconds(waitingTime);
    // Link and mode are read after the wait, so listeners get the mode in force now, not the one
    // at the bad report.
    if (TrackingLost.hasListeners() && trackingModeManager.get()) {
        TrackingLost.invoke(Mode());
    }
}

int ARDeviceTrackerManager::PendingStabilityWaits() const {
    // The list's size would be too high, as it can still hold finished waits.
    return static_cast<int>(std::count_if(stabilityLostRoutines.begin(),
                                          stabilityLostRoutines.end(),
                                          [](const engine::RoutineHandle& h) { return bool(h); }));
}

void ARDeviceTrackerManager::onLateUpdate() {
    engine::ui::Text* text = debugText.get();
    if (!text || !_engine) {
        return;
    }
    // A tracker that does not exist reads "null", to tell it from one that is merely stopped.
    auto active = [](bool has, bool on) {
        return has ? (on ? "True" : "False") : "null";
    };
    text->setText(std::string("DeviceTracker: ") +
                  active(_engine->hasDeviceTracker(), _engine->isDeviceTrackerActive()) +
                  " - SmartTerrain: " +
                  active(_engine->hasTerrainTracker(), _engine->isTerrainTrackerActive()) +
                  "\n - TrackingStatus: " + std::string(engine::enumName(_status)) +
                  " - TrackingStatusInfo " + std::string(engine::enumName(_detail)));
}

void ARDeviceTrackerManager::ResetDeviceTracker() {
    if (_engine) {
        _engine->resetDeviceTracker();
    }
}

void ARDeviceTrackerManager::ResetTrackerAndRemoveAnchors() {
    if (_engine) {
        _engine->resetDeviceTracker();
        _engine->removeAllAnchors();
    }
}

} // namespace Brenvik::AR
