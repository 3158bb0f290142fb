#pragma once
// Small indicators of the AR view's tracking state, each a component of the AR scene:
//
//   UIARStatusIndicator   icons for the printed target found, tracked beyond the print (shown
//                         once in the component's life, extendedTrackingHintDelay seconds after
//                         the report, hidden extendedTrackingHideDelay seconds later), and lost.
//   TrackingStabilityIndicatorDisplay
//                         shows visualContent while its ARGUI waits for stable floor tracking.
//   PositionTracker       the same for the object of trackerRenderer, with ARGUI::Instance().
//   TrackingIndicatorDisplay
//                         diagnostics: a colour patch and a text line for the raw device pose
//                         status (no pose red, limited yellow, detected green, tracked blue,
//                         extended-tracked magenta).
//   TrackingModeText      sets a localised text's id by the tracking mode (the same panel says
//                         "floor found" or "cover found").
//   DisableInAR           deactivates its object when it starts (shared parts the AR view hides).
//
//     auto& icons = hud.addComponent<UIARStatusIndicator>();
//     icons.m_MarkerFoundIcon = &found;  icons.m_TrackingLost = &lost;
//     auto& wait = hud.addComponent<TrackingStabilityIndicatorDisplay>();
//     wait.arGUI = &gui;  wait.visualContent = &holdStillHint;

#include "ar/Tracking/ARTrackingMode.h"
#include "engine/ar/ArEngine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <string>

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace Brenvik::BUtilities::Localisation {
class UILocalisedText;
}

namespace Brenvik::AR {

class ARGUI;
class TrackingModeManager;

class UIARStatusIndicator : public engine::Component {
public:
    const char* typeName() const override { return "UIARStatusIndicator"; }

    enum class TrackingStatus { MarkerFound = 0, ExtendedTracking = 1, TrackingLost = 2 };

    engine::Ref<engine::SceneObject> m_MarkerFoundIcon, m_ExtendedTrackingIcon, m_TrackingLost;
    float extendedTrackingHintDelay = 10.0f;
    float extendedTrackingHideDelay = 3.0f;
    bool showTrackingHint = true;

    void SetStatusIcon(TrackingStatus status);
    void HandleTrackingMarkerDetected();
    void HandleExtendedTracking() { SetStatusIcon(TrackingStatus::ExtendedTracking); }
    void HandleTrackingLost() { SetStatusIcon(TrackingStatus::TrackingLost); }
    engine::Routine<> ShowExtendedTrackingHint(float delay);
    engine::Routine<> HideExtendedTrackingHint(float delay);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::RoutineHandle extendedTrackingHintRoutine;
    engine::ListenerId _found = 0, _extended = 0, _lost = 0;
};

class TrackingStabilityIndicatorDisplay : public engine::Component {
public:
    const char* typeName() const override { return "TrackingStabilityIndicatorDisplay"; }
    engine::Ref<ARGUI> arGUI;
    engine::Ref<engine::SceneObject> visualContent;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<ARGUI> _subscribed;
    engine::ListenerId _listener = 0;
};

class PositionTracker : public engine::Component {
public:
    const char* typeName() const override { return "PositionTracker"; }
    engine::Ref<engine::SceneObject> trackerRenderer;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Ref<ARGUI> _subscribed;
    engine::ListenerId _listener = 0;
};

class TrackingIndicatorDisplay : public engine::Component {
public:
    const char* typeName() const override { return "TrackingIndicatorDisplay"; }
    engine::Ref<engine::ui::Image> statusImage;
    engine::Ref<engine::ui::Text> statusInfoText;

    void OnDevicePoseStatusChanged(engine::ArPoseStatus status, engine::ArStatusDetail detail);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _listener = 0;
};

class TrackingModeText : public engine::Component {
public:
    const char* typeName() const override { return "TrackingModeText"; }
    engine::Ref<TrackingModeManager> trackingModeManager;
    engine::Ref<BUtilities::Localisation::UILocalisedText> text;
    std::string groundPlaneID;
    std::string imageTargetID;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void Apply(ARTrackingMode mode);
    engine::ListenerId _listener = 0;
};

class DisableInAR : public engine::Component {
public:
    const char* typeName() const override { return "DisableInAR"; }

protected:
    void onStart() override { sceneObject().setActive(false); }
};

} // namespace Brenvik::AR
