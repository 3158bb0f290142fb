#pragma once
// The Light's scene-file fields, added the same way to a component registration and to the
// standalone field table, so the two cannot drift apart.

#include "engine/render/Light.h"

namespace engine::detail {

template <class Target>
Target& addLightFields(Target& target) {
    return target.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("cullingMask", &Light::cullingMask)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

} // namespace engine::detail
