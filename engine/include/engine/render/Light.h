#pragma once
// A light source as plain state: what kind, its colour and strength, how far it reaches and
// which layers it lights.
//
// Scene-file fields: "type" ("Directional", "Point", "Spot"), "color", "intensity", "range",
// "spotAngle" (the full cone, degrees), "cullingMask" (layer bits), "shadows" (whether it casts
// shadows; the renderer gives the first directional light with it a soft shadow map) and
// "shadowStrength" (0 no darkening .. 1 none of its light in the shadow). In model packages a light
// travels as a glTF punctual light on its node (PackageData.h), so viewers show it too; the
// colour's alpha, and the spot angle of a light that is no spot, are not kept there.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/scene/FieldTable.h"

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
    bool shadows = false;
    float shadowStrength = 1.0f;

    // The scene-file fields above, for code that reads or writes a light's fields without a
    // component registry (the package writer).
    static const FieldTable<Light>& fields();

    const char* typeName() const override { return "Light"; }
};

} // namespace engine
