#pragma once
// The orbit camera's background colours for the default (light) and the dark mode. A data asset;
// the scene's light-switch settings carry them together with their lighting values.

#include "engine/scene/DataAsset.h"

#include <glm/vec4.hpp>

namespace Brenvik::BCamera {

class CameraBackgroundColours : public engine::DataAsset {
public:
    glm::vec4 backgroundColorDefault{1.0f, 1.0f, 1.0f, 1.0f};
    // 8/255 grey: a dark room.
    glm::vec4 backgroundColorLightSwitchOn{0.03137255f, 0.03137255f, 0.03137255f, 1.0f};
};

} // namespace Brenvik::BCamera
