/*
 * Turns tracking events into visible icons, texts and colours. The components share no state: each
 * subscribes when it is enabled, created or started, changes its own visuals in the callback, and
 * unsubscribes in the matching teardown with the listener id it kept. Reports come from
 * TrackingHandler's static events, ARGUI, the AR engine or TrackingModeManager. Only the
 * extended-tracking hint takes time, running through two timed routines in turn.
 */
#include "ar/Status/StatusIndicators.h"

#include "BUtilities/Localisation/UILocalisedText.h"
#include "ar/Status/ARGUI.h"
#include "ar/Tracking/TrackingHandler.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/core/Enum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Brenvik::AR {

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get()) {
        o->setActive(shown);
    }
}
} // namespace

// ---- UIARStatusIndicator

void UIARStatusIndicator::onEnable() {
    // The events are static and the callbacks capture this, so each enable needs the removal in
    // onDisable; without it a disabled indicator would still switch icons.
    _found = TrackingHandler::OnTrackingMarkerDetected().addListener(
        [this](const std::optional<engine::ArTrackable>&) { HandleTrackingMarkerDetected(); });
    _extended =
        TrackingHandler::OnExtendedTracking().addListener([this] { HandleExtendedTracking(); });
    _lost = TrackingHandler::OnTrackingLost().addListener([this] { HandleTrackingLost(); });
}

void UIARStatusIndicator::onDisable() {
    TrackingHandler::OnTrackingMarkerDetected().removeListener(_found);
    TrackingHandler::OnExtendedTracking().removeListener(_extended);
    TrackingHandler::OnTrackingLost().removeListener(_lost);
}

void UIARStatusIndicator::HandleTrackingMarkerDetected() {
    SetStatusIcon(TrackingStatus::MarkerFound);
}

void UIARStatusIndicator::SetStatusIcon(TrackingStatus status) {
    // Hiding all three first leaves at most one visible after the switch; extended tracking shows
    // nothing until its hint comes due.
    Show(m_MarkerFoundIcon, false);
    Show(m_ExtendedTrackingIcon, false);
    Show(m_TrackingLost, false);
    switch (status) {
    case TrackingStatus::MarkerFound:
        Show(m_MarkerFoundIcon, true);
        // A target found again cancels the stored wait. With the default 10 second delay, a target
        // found 4 seconds after a single extended-tracking report means no hint, and
        // showTrackingHint stays true for a later report.
        if (extendedTrackingHintRoutine) {
            stopRoutine(extendedTrackingHintRoutine);
        }
        extendedTrackingHintRoutine = {};
        break;
    case TrackingStatus::ExtendedTracking:
        if (m_ExtendedTrackingIcon.get() && showTrackingHint) {
            extendedTrackingHintRoutine =
                startRoutine(ShowExtendedTrackingHint(extendedTrackingHintDelay));
        }
        break;
    case TrackingStatus::TrackingLost:
        Show(m_TrackingLost, true);
        break;
    }
}

engine::Routine<> UIARStatusIndicator::ShowExtendedTrackingHint(float delay) {
    co_await engine::waitSeconds(delay);
    if (!showTrackingHint) {
        co_return; // an earlier hint was shown meanwhile: once per life
    }
    // With the defaults, a report at 0 s shows the icon at 10 s and hides it at 13 s.
    Show(m_ExtendedTrackingIcon, true);
    showTrackingHint = false;
    extendedTrackingHintRoutine = {};
    startRoutine(HideExtendedTrackingHint(extendedTrackingHideDelay));
}

engine::Routine<> UIARStatusIndicator::HideExtendedTrackingHint(float delay) {
    co_await engine::waitSeconds(delay);
    Show(m_ExtendedTrackingIcon, false);
}

// ---- wait visuals

void TrackingStabilityIndicatorDisplay::onStart() {
    if (ARGUI* gui = arGUI.get()) {
        // Remembered because arGUI is public and may point elsewhere by the time of destruction,
        // while the listener id belongs to the event that issued it.
        _subscribed = arGUI;
        _listener = gui->WaitingForDeviceTrackerStability.addListener(
            [this](bool waiting) { Show(visualContent, waiting); });
    }
}

void TrackingStabilityIndicatorDisplay::onDestroy() {
    if (ARGUI* gui = _subscribed.get()) {
        gui->WaitingForDeviceTrackerStability.removeListener(_listener);
    }
}

void PositionTracker::onCreate() {
    // Asked only once, so an ARGUI that appears after this component's creation is not followed.
    if (ARGUI* gui = ARGUI::Instance()) {
        _subscribed = engine::Ref<ARGUI>(gui);
        _listener = gui->WaitingForDeviceTrackerStability.addListener(
            [this](bool waiting) { Show(trackerRenderer, waiting); });
    }
}

void PositionTracker::onDestroy() {
    if (ARGUI* gui = _subscribed.get()) {
        gui->WaitingForDeviceTrackerStability.removeListener(_listener);
    }
}

// ---- diagnostics

void TrackingIndicatorDisplay::onStart() {
    _engine = engine::ArEngine::current();
    if (_engine) {
        _listener = _engine->devicePoseStatusChanged.addListener(
            [this](engine::ArPoseStatus status, engine::ArStatusDetail detail) {
                OnDevicePoseStatusChanged(status, detail);
            });
    }
}

void TrackingIndicatorDisplay::onDestroy() {
    // The pointer is raw, so it is compared with the current engine before any call goes through
    // it.
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->devicePoseStatusChanged.removeListener(_listener);
    }
}

void TrackingIndicatorDisplay::OnDevicePoseStatusChanged(engine::ArPoseStatus status,
                                                         engine::ArStatusDetail detail) {
    // Indexed by the numeric value of the status, so the order must follow ArPoseStatus, and a
    // sixth status would need a sixth colour.
    static constexpr glm::vec4 kColours[] = {
        {1, 0, 0, 1}, {1, 0.92f, 0.016f, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    if (engine::ui::Image* image = statusImage.get()) {
        image->color = kColours[static_cast<int>(status)];
    }
    if (engine::ui::Text* text = statusInfoText.get()) {
        text->setText("TrackingStatus: " + std::string(engine::enumName(status)) +
                      " Info: " + std::string(engine::enumName(detail)));
    }
}

// ---- mode-dependent text

void TrackingModeText::onStart() {
    if (TrackingModeManager* modes = trackingModeManager.get()) {
        _listener = modes->TrackingModeChange.addListener([this](ARTrackingMode m) { Apply(m); });
        // The listener hears only later changes, so the mode already in force is applied by hand.
        Apply(modes->CurrentTrackingMode());
    }
}

void TrackingModeText::onDestroy() {
    if (TrackingModeManager* modes = trackingModeManager.get()) {
        modes->TrackingModeChange.removeListener(_listener);
    }
}

void TrackingModeText::Apply(ARTrackingMode mode) {
    BUtilities::Localisation::UILocalisedText* localised = text.get();
    // Unknown keeps the text as it is, which also means that any mode other than GroundPlane below
    // is ImageTarget.
    if (!localised || mode == ARTrackingMode::Unknown) {
        return;
    }
    localised->_sID = mode == ARTrackingMode::GroundPlane ? groundPlaneID : imageTargetID;
    localised->Register();
}

} // namespace Brenvik::AR
