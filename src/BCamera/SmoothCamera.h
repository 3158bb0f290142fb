#pragma once
// Steadies the AR camera: each smoothing step (meant for the AR engine's notification after each
// processed camera frame) averages the object's pose over the last smoothingFrames steps, and
// every late frame update puts the object at that average. Before the first step nothing is
// applied. SetCameraSmoothing is its slider: 0 to 10 frames (0 and 1 both mean no smoothing).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Brenvik::BCamera {

class SmoothCamera : public engine::Component {
public:
    const char* typeName() const override { return "SmoothCamera"; }

    void OnTrackablesUpdated();
    // Sets the window and starts again with empty queues.
    void UpdateSmoothingFrameCnt(int newCnt);
    // Sets the window and drops the oldest poses beyond it, so a smaller window acts at once.
    void SetSmoothingFrames(int count);

    int smoothingFrames = 10;
    glm::quat smoothedRotation = glm::identity<glm::quat>();
    glm::vec3 smoothedPosition{0.0f};
    std::deque<glm::quat> rotations;
    std::deque<glm::vec3> positions;

protected:
    void onLateUpdate() override;

private:
    bool _bHasAverage = false;
};

class SetCameraSmoothing : public engine::Component {
public:
    const char* typeName() const override { return "SetCameraSmoothing"; }

    // Bound to a slider: floor(i) clamped to [0, 10] frames; the status text shows the count.
    void SetSmoothingValue(float i);

    engine::Ref<SmoothCamera> smoothy;
    engine::Ref<engine::ui::Text> status;
};

} // namespace Brenvik::BCamera
