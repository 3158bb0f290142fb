#pragma once
// Reflection probes: where surfaces take their reflected light from.
//
//     auto& probe = world.createObject("Probe").addComponent<ReflectionProbe>();
//     probe.mode = ReflectionProbeMode::Custom;
//     probe.customBakedTexture = std::make_shared<Cubemap>("Showroom", faces); // six PNG faces
//     probe.size = {4, 3, 4};            // the box around the object's position it serves
//     renderer.probeAnchor = &probe.sceneObject();  // or let the box decide
//
// A renderer reflects the probe its probe anchor's object carries; without an anchor the active
// probe whose box holds the centre of the renderer's world bounds (the highest importance, then
// the smallest box); without one the studio environment. A Baked or Realtime probe without a
// cube map of its own shows the studio environment (it is baked from it); a Custom probe shows
// its customBakedTexture, prefiltered for rough surfaces when first used, and replacing that
// texture replaces what every renderer using the probe reflects. "intensity" scales the
// reflected light. Scene-file fields: "mode", "intensity", "size", "center" (the box's centre
// relative to the object), "importance"; the cube map is set by code (packages carry textures,
// not cube maps).

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace engine {

class Texture;

// A cube map as six square images of one size, in the order +x, -x, +y, -y, +z, -z (as seen from
// inside: +y's top edge towards -z, the side faces' tops towards +y). The images are colour
// (sRGB).
class Cubemap : public Object {
public:
    Cubemap() = default;
    Cubemap(std::string name, std::array<std::shared_ptr<Texture>, 6> faces)
        : m_name(std::move(name)), m_faces(std::move(faces)) {}

    const std::string& name() const { return m_name; }
    const std::array<std::shared_ptr<Texture>, 6>& faces() const { return m_faces; }

private:
    std::string m_name;
    std::array<std::shared_ptr<Texture>, 6> m_faces;
};

enum class ReflectionProbeMode { Baked = 0, Realtime = 1, Custom = 2 };
ENGINE_REFLECT_ENUM(ReflectionProbeMode, Baked, Realtime, Custom)

class ReflectionProbe : public Component {
public:
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    std::shared_ptr<Cubemap> customBakedTexture;
    float intensity = 1.0f;
    glm::vec3 size{10.0f};
    glm::vec3 center{0.0f};
    int importance = 1;

    const char* typeName() const override { return "ReflectionProbe"; }
};

} // namespace engine
