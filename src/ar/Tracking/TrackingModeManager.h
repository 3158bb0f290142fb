#pragma once
// Decides between floor tracking and image targets, shows the matching mode-choice UI and
// switches the AR engine's floor and image-target parts between the two modes.
//
// Once the AR engine is initialised it reads the engine's motion-tracking kind (twice, a frame
// apart). With sensor fusion (the engine's or the platform's) the user may choose: the objects
// of UIElementsChoice are shown and those of UIElementsNoChoice hidden, one per frame; with
// vision only it is the other way round. Then forcedTrackingMode, if set, is applied; otherwise
// the mode stays Unknown until a mode button calls SetTrackingModeGroundPlane() or
// SetTrackingModeImageTarget(). Each switch raises TrackingModeChange before the engine's parts
// are switched, so listeners see the new mode while the old parts still run.
//
//     auto& modes = root.addComponent<TrackingModeManager>();
//     modes.UIElementsChoice = {floorButton, coverButton};
//     modes.UIElementsNoChoice = {coverOnlyNote};
//     modes.imageTargets = {"CatalogueCover"};             // trackable names of the engine
//     modes.forcedTrackingMode = ARTrackingMode::GroundPlane;
//     modes.TrackingModeChange.addListener([](ARTrackingMode mode) { ... });

#include "ar/Tracking/ARTrackingMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace engine {
class ArEngine;
}

namespace Brenvik::AR {

class TrackingModeManager : public engine::Component {
public:
    const char* typeName() const override { return "TrackingModeManager"; }

    // Set in the scene.
    float _groundPlaneCheckTime = 0.2f; // handed to the provider check, which does not need it
    std::vector<engine::Ref<engine::SceneObject>> trackingModePanels;
    std::vector<engine::Ref<engine::SceneObject>> UIElementsChoice;
    std::vector<engine::Ref<engine::SceneObject>> UIElementsNoChoice;
    // Whether the engine's floor hit test, touch-to-anchor listener and anchor stage belong to
    // this scene (each switched with ground-plane mode).
    bool planeFinderBehaviour = true;
    bool anchorInputListenerBehaviour = true;
    bool anchorBehaviour = true;
    engine::Ref<engine::SceneObject> groundGridPlane;
    // The engine's image targets (trackable names) enabled only in image-target mode.
    std::vector<std::string> imageTargets;
    ARTrackingMode forcedTrackingMode = ARTrackingMode::Unknown;

    ARTrackingMode CurrentTrackingMode() const { return _currentTrackingMode; }
    engine::Event<ARTrackingMode> TrackingModeChange;
    // ArFusion flags as last read from the engine.
    int currentFusionProvider = -1;

    void SetTrackingModeGroundPlane();
    void SetTrackingModeImageTarget();
    void SetGroundPlaneBehavioursActive(bool active);
    void SetImageTargetsActive(bool active);
    void SetPanelsActive(bool active) {}

    engine::Routine<> CheckForFusionProviderType(float checkTime);
    engine::Routine<> EnableChoice(bool active);
    engine::Routine<> DisableAllTrackingModeButtons();

    // True once the provider check has ended.
    bool ProviderChecked() const { return _providerChecked; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void OnArEngineInitialized();

    ARTrackingMode _currentTrackingMode = ARTrackingMode::Unknown;
    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _initializedListener = 0;
    bool _checkStarted = false;
    bool _providerChecked = false;
};

} // namespace Brenvik::AR
