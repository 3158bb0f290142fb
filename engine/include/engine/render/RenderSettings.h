#pragma once
// The scene's render settings: ambient light, reflections, whether a skybox is shown, and how
// the renderer turns light into pixels (exposure, tone mapping). One set per process, as a scene
// has one; tests call reset() to start from the defaults.

#include <glm/vec4.hpp>

namespace engine {

// How light values above 1 become pixels: clipped, rolled off with colours kept (neutral, for
// product images) or along a film-like curve with more contrast.
enum class ToneMapping { None, Neutral, Filmic };

struct RenderSettings {
    glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;
    float reflectionIntensity = 1.0f;
    bool skybox = true;
    float exposure = 1.0f; // multiplies the light before tone mapping
    ToneMapping toneMapping = ToneMapping::Neutral;

    // Back to the defaults above.
    void reset() { *this = RenderSettings{}; }
};

RenderSettings& renderSettings();

} // namespace engine
