/*
 * Filters the engine's trackable reports down to the watched names and passes them on as events.
 * onStart subscribes to the engine, Watches picks the relevant ids, and OnTrackableStateChanged
 * turns a pose status into the handler's own state change and one of the three static events.
 * Those events are shared by all handlers, while the detected flag belongs to each one.
 */
#include "ar/Tracking/TrackingHandler.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Brenvik::AR {

// Built on first use, so listeners can subscribe before any handler exists.
engine::Event<const std::optional<engine::ArTrackable>&>&
TrackingHandler::OnTrackingMarkerDetected() {
    static engine::Event<const std::optional<engine::ArTrackable>&> event;
    return event;
}

TrackingHandler::TrackingState& TrackingHandler::OnExtendedTracking() {
    static TrackingState event;
    return event;
}

TrackingHandler::TrackingState& TrackingHandler::OnTrackingLost() {
    static TrackingState event;
    return event;
}

void TrackingHandler::onStart() {
    _isDetected = false;
    _engine = engine::ArEngine::current();
    if (!_engine) {
        return;
    }
    _listener = _engine->trackableStatusChanged.addListener(
        [this](int id, engine::ArPoseStatus previous, engine::ArPoseStatus status) {
            if (Watches(id)) {
                OnTrackableStateChanged(previous, status);
            }
        });
}

void TrackingHandler::onDestroy() {
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->trackableStatusChanged.removeListener(_listener);
    }
}

// The engine reports an id but the scene configures names, so the id is looked up first. An
// unknown id or an empty list of names yields false.
bool TrackingHandler::Watches(int id) const {
    for (const engine::ArTrackable& trackable : _engine->trackables()) {
        if (trackable.id == id) {
            return std::find(TrackableBehaviours.begin(), TrackableBehaviours.end(),
                             trackable.trackableName) != TrackableBehaviours.end();
        }
    }
    return false;
}

void TrackingHandler::OnTrackableStateChanged(engine::ArPoseStatus /*previous*/,
                                              engine::ArPoseStatus status) {
    using engine::ArPoseStatus;
    if (status == ArPoseStatus::Detected || status == ArPoseStatus::Tracked ||
        status == ArPoseStatus::ExtendedTracked) {
        if (!_isDetected) {
            // Set before the event is raised, so listeners calling IsDetected() see the new value.
            _isDetected = true;
            OnTrackingStateChange.invoke(true);
        }
        if (status == ArPoseStatus::ExtendedTracked) {
            OnExtendedTracking().invoke();
        } else if (_engine) {
            // A target that is only Detected still raises the event, so listeners must accept an
            // empty optional.
            OnTrackingMarkerDetected().invoke(FindTrackedTrackableBehaviour(*_engine));
        }
        return;
    }
    if (_isDetected) {
        _isDetected = false;
        OnTrackingStateChange.invoke(false);
    }
    // Raised for each report without a usable pose, even if nothing was detected before, unlike
    // OnTrackingStateChange.
    OnTrackingLost().invoke();
}

std::optional<engine::ArTrackable>
TrackingHandler::FindTrackedTrackableBehaviour(const engine::ArEngine& engine) {
    std::optional<engine::ArTrackable> found;
    for (const engine::ArTrackable& trackable : engine.trackables()) {
        engine::log::debug(
            "[TrackingHandler] " + trackable.objectName + " - " + trackable.trackableName + " - " +
            std::string(engine::enumName(trackable.status)) + " - " + std::to_string(trackable.id));
        if (trackable.status == engine::ArPoseStatus::Tracked) {
            // There is no early exit, so a later tracked entry replaces an earlier one and each
            // trackable gets logged.
            found = trackable;
        }
    }
    return found;
}

} // namespace Brenvik::AR
