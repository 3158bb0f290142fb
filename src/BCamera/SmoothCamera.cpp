#include "BCamera/SmoothCamera.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Brenvik::BCamera {

void SmoothCamera::OnTrackablesUpdated() {
    const std::size_t window = static_cast<std::size_t>(std::max(1, smoothingFrames));
    while (rotations.size() >= window && !rotations.empty()) {
        rotations.pop_front();
        positions.pop_front();
    }
    rotations.push_back(transform().rotation());
    positions.push_back(transform().position());

    // Rotations on the same side as the oldest, summed, normalised; positions averaged.
    const glm::quat first = rotations.front();
    glm::vec4 sum(0.0f);
    for (const glm::quat& q : rotations) {
        const float sign = glm::dot(q, first) < 0.0f ? -1.0f : 1.0f;
        sum += sign * glm::vec4(q.x, q.y, q.z, q.w);
    }
    glm::vec3 position(0.0f);
    for (const glm::vec3& p : positions) {
        position += p;
    }
    const float n = static_cast<float>(rotations.size());
    sum /= n;
    smoothedRotation = glm::normalize(glm::quat(sum.w, sum.x, sum.y, sum.z));
    smoothedPosition = position / n;
    _bHasAverage = true;
}

void SmoothCamera::UpdateSmoothingFrameCnt(int newCnt) {
    smoothingFrames = newCnt;
    rotations.clear();
    positions.clear();
}

void SmoothCamera::SetSmoothingFrames(int count) {
    smoothingFrames = count;
    const std::size_t window = static_cast<std::size_t>(std::max(1, count));
    while (rotations.size() > window) {
        rotations.pop_front();
        positions.pop_front();
    }
}

void SmoothCamera::onLateUpdate() {
    if (!_bHasAverage) {
        return;
    }
    transform().setRotation(smoothedRotation);
    transform().setPosition(smoothedPosition);
}

void SetCameraSmoothing::SetSmoothingValue(float i) {
    const int count = std::clamp(static_cast<int>(std::floor(i)), 0, 10);
    if (SmoothCamera* camera = smoothy.get()) {
        camera->SetSmoothingFrames(count);
    }
    if (engine::ui::Text* text = status.get()) {
        text->setText("Smoothing Frames: " + std::to_string(count));
    }
}

} // namespace Brenvik::BCamera
