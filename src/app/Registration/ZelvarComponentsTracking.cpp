// Registers the component types of the AR view's start-up, tracking modes and status display.
#include "BUtilities/Localisation/UILocalisedText.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Status/ARGUI.h"
#include "ar/Status/StatusIndicators.h"
#include "ar/Tracking/ARDeviceTrackerManager.h"
#include "ar/Tracking/ArSessionManager.h"
#include "ar/Tracking/TrackingHandler.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Brenvik::Zelvar {

// Enters the types that start the AR session, choose and watch the tracking mode, and show the
// tracking state. Their fields form a chain of links made in scene data: indicators refer to
// ARGUI, which refers to the tracking handler, the device tracker manager and the mode manager.
// Registration follows no such links, so a missing one does not show up here. Mode changes and
// resets are registered as methods, which puts them within reach of buttons.
void RegisterTrackingComponents(engine::ComponentRegistry& registry) {
    using namespace AR;

    // Init and Deinit are registered as a pair, so events can both start and end the session.
    registry.add<ArSessionManager>("ArSessionManager")
        .method("Init", &ArSessionManager::Init)
        .method("Deinit", &ArSessionManager::Deinit);

    // Ground plane and image target have one method each, so a button selects a mode by the method
    // it is bound to. forcedTrackingMode is a field, which lets the scene data settle the mode
    // without a button.
    registry.add<TrackingModeManager>("TrackingModeManager")
        .field("_groundPlaneCheckTime", &TrackingModeManager::_groundPlaneCheckTime)
        .field("trackingModePanels", &TrackingModeManager::trackingModePanels)
        .field("UIElementsChoice", &TrackingModeManager::UIElementsChoice)
        .field("UIElementsNoChoice", &TrackingModeManager::UIElementsNoChoice)
        .field("planeFinderBehaviour", &TrackingModeManager::planeFinderBehaviour)
        .field("anchorInputListenerBehaviour", &TrackingModeManager::anchorInputListenerBehaviour)
        .field("anchorBehaviour", &TrackingModeManager::anchorBehaviour)
        .field("groundGridPlane", &TrackingModeManager::groundGridPlane)
        .field("imageTargets", &TrackingModeManager::imageTargets)
        .field("forcedTrackingMode", &TrackingModeManager::forcedTrackingMode)
        .method("SetTrackingModeGroundPlane", &TrackingModeManager::SetTrackingModeGroundPlane)
        .method("SetTrackingModeImageTarget", &TrackingModeManager::SetTrackingModeImageTarget);

    // The two reset methods differ in reach: by its name, the second also removes anchors. A
    // binding therefore has to name the right one, since the strings are all that tells them apart
    // in the data.
    registry.add<ARDeviceTrackerManager>("ARDeviceTrackerManager")
        .field("debugText", &ARDeviceTrackerManager::debugText)
        .field("trackingModeManager", &ARDeviceTrackerManager::trackingModeManager)
        .field("stabilityLostTime", &ARDeviceTrackerManager::stabilityLostTime)
        .method("ResetDeviceTracker", &ARDeviceTrackerManager::ResetDeviceTracker)
        .method("ResetTrackerAndRemoveAnchors",
                &ARDeviceTrackerManager::ResetTrackerAndRemoveAnchors);

    // The field names start with capitals here, and the strings follow them: "Menu" is the
    // registered spelling, not "menu".
    registry.add<TrackingHandler>("TrackingHandler")
        .field("TrackableBehaviours", &TrackingHandler::TrackableBehaviours)
        .field("Menu", &TrackingHandler::Menu);

    // The iPhone objects are fields of their own beside the general ones, so a change to the lost
    // or detected display has to be made in both sets. DisableArSession, registered with the
    // start-up, has a field for this type.
    registry.add<ARGUI>("ARGUI")
        .field("GUILost", &ARGUI::GUILost)
        .field("GUIDetected", &ARGUI::GUIDetected)
        .field("GUILostIphone", &ARGUI::GUILostIphone)
        .field("GUIDetectedIphone", &ARGUI::GUIDetectedIphone)
        .field("deviceTrackerManager", &ARGUI::deviceTrackerManager)
        .field("requiredTrackerStableTime", &ARGUI::requiredTrackerStableTime)
        .field("trackingHandler", &ARGUI::trackingHandler)
        .field("trackingModeManager", &ARGUI::trackingModeManager)
        .field("UpdateGUIOnTrackingChanges", &ARGUI::UpdateGUIOnTrackingChanges)
        .field("markerHintDelay", &ARGUI::markerHintDelay);

    // Two delays are kept apart, one for showing the extended tracking hint and one for hiding it,
    // and both can be tuned in data.
    registry.add<UIARStatusIndicator>("UIARStatusIndicator")
        .field("m_MarkerFoundIcon", &UIARStatusIndicator::m_MarkerFoundIcon)
        .field("m_ExtendedTrackingIcon", &UIARStatusIndicator::m_ExtendedTrackingIcon)
        .field("m_TrackingLost", &UIARStatusIndicator::m_TrackingLost)
        .field("extendedTrackingHintDelay", &UIARStatusIndicator::extendedTrackingHintDelay)
        .field("extendedTrackingHideDelay", &UIARStatusIndicator::extendedTrackingHideDelay)
        .field("showTrackingHint", &UIARStatusIndicator::showTrackingHint);

    // Refers to ARGUI through the arGUI field, so the display depends on that link being made in
    // the scene.
    registry.add<TrackingStabilityIndicatorDisplay>("TrackingStabilityIndicatorDisplay")
        .field("arGUI", &TrackingStabilityIndicatorDisplay::arGUI)
        .field("visualContent", &TrackingStabilityIndicatorDisplay::visualContent);
    registry.add<PositionTracker>("PositionTracker")
        .field("trackerRenderer", &PositionTracker::trackerRenderer);
    registry.add<TrackingIndicatorDisplay>("TrackingIndicatorDisplay")
        .field("statusImage", &TrackingIndicatorDisplay::statusImage)
        .field("statusInfoText", &TrackingIndicatorDisplay::statusInfoText);
    // The two text IDs are data, so the wording for a mode can be changed without touching the
    // code.
    registry.add<TrackingModeText>("TrackingModeText")
        .field("trackingModeManager", &TrackingModeText::trackingModeManager)
        .field("text", &TrackingModeText::text)
        .field("groundPlaneID", &TrackingModeText::groundPlaneID)
        .field("imageTargetID", &TrackingModeText::imageTargetID);
    // Has a name but no fields or methods: putting the component on an object is the whole of its
    // setup.
    registry.add<DisableInAR>("DisableInAR");
}

} // namespace Brenvik::Zelvar
