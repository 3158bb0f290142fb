#pragma once
// A light source as plain state: what kind, its colour and strength, how far it reaches and
// which layers it lights.
//
// Scene-file fields: "type" ("Directional", "Point", "Spot"), "color", "intensity", "range",
// "spotAngle" (the full cone, degrees) and "cullingMask" (layer bits). In model packages a light
// travels as a glTF punctual light on its node (PackageWriter.h), so viewers show it too.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <cstdint>
#include <glm/vec4.hpp>

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };
ENGINE_REFLECT_ENUM(LightType, Directional, Point, Spot)

class Light : public Component {
public:
    LightType type = LightType::Point;
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    const char* typeName() const override { return "Light"; }
};

} // namespace engine
