#pragma once
// The scene's render settings: ambient light, reflections and whether a skybox is shown. One
// set per process, as a scene has one; tests call reset() to start from the defaults.

#include <glm/vec4.hpp>

namespace engine {

struct RenderSettings {
    glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;
    float reflectionIntensity = 1.0f;
    bool skybox = true;

    // Back to the defaults above.
    void reset() { *this = RenderSettings{}; }
};

RenderSettings& renderSettings();

} // namespace engine
