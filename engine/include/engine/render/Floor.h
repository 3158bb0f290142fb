#pragma once
// A floor under the article, as in a product photograph: a flat disc in the object's xz plane
// that takes the shadow of the key light and fades into the background towards its rim.
//
//     auto& floor = world.createObject("Floor").addComponent<Floor>();
//     floor.radius = 3.0f;                       // metres from the object's position
//     floor.color = {0.6f, 0.6f, 0.62f, 0.25f};  // linear RGB; alpha: how much of it shows
//
// The floor is drawn unlit in its colour, so it keeps its tone under every light; alpha 0 keeps
// only the shadow (a shadow catcher over any background). Over a camera's transparent solid
// background the colour is left out the same way, so a cut-out picture keeps just the shadow. It is
// not an obstacle for rays and casts no shadow itself. Scene-file fields: "color", "radius",
// "shadowStrength" (how dark the full shadow is, 0..1).

#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace engine {

class Floor : public Component {
public:
    glm::vec4 color{0.6f, 0.6f, 0.62f, 0.25f};
    float radius = 3.0f;
    float shadowStrength = 0.65f;

    const char* typeName() const override { return "Floor"; }
};

} // namespace engine
