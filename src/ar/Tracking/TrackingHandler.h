#pragma once
// Follows the AR engine's image targets and tells the AR view when one is detected, tracked
// beyond the printed image, or lost.
//
// IsDetected is true while a watched target has a pose (detected, tracked or extended-tracked);
// OnTrackingStateChange is raised on each change of it. The static events are for the
// placement: OnTrackingMarkerDetected with the tracked target (the last tracked one in the
// engine's order; none when only detected), OnExtendedTracking and OnTrackingLost.
//
//     auto& handler = root.addComponent<TrackingHandler>();
//     handler.TrackableBehaviours = {"CatalogueCover"};    // trackable names of the engine
//     handler.OnTrackingStateChange.addListener([](bool detected) { ... });

#include "engine/ar/ArEngine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <optional>
#include <string>
#include <vector>

namespace Brenvik::AR {

class TrackingHandler : public engine::Component {
public:
    const char* typeName() const override { return "TrackingHandler"; }

    using TrackingStateChange = engine::Event<bool>;
    using TrackingState = engine::Event<>;

    // Set in the scene: the image targets to watch (the engine's trackable names).
    std::vector<std::string> TrackableBehaviours;
    // The AR menu of the layout in use (the phone layout replaces it); kept for the scene.
    engine::Ref<engine::SceneObject> Menu;

    bool IsDetected() const { return _isDetected; }
    TrackingStateChange OnTrackingStateChange;
    // The tracked target, or none.
    static engine::Event<const std::optional<engine::ArTrackable>&>& OnTrackingMarkerDetected();
    static TrackingState& OnExtendedTracking();
    static TrackingState& OnTrackingLost();

    void OnTrackableStateChanged(engine::ArPoseStatus previous, engine::ArPoseStatus status);
    // The last tracked trackable in the engine's order, or none.
    static std::optional<engine::ArTrackable>
    FindTrackedTrackableBehaviour(const engine::ArEngine& engine);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    bool Watches(int id) const;

    bool _isDetected = false;
    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _listener = 0;
};

} // namespace Brenvik::AR
