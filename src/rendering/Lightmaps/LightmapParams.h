#pragma once
// A renderer's baked lightmap assignment, carried inside a model package: the colour lightmap
// texture, the index the renderer had in the scene it was baked in, and its scale and offset.
// When the model is spawned into another scene, SetLightmapData registers each distinct lightmap
// texture once in the scene's lightmap list (engine/render/Lightmaps.h) and points the renderers
// at the new entries.
//
//     // on the renderer's object in the package template:
//     {"type": "LightmapParams", "fields": {
//         "lightmapFar": {"material": "Lightmap-0", "property": "_MainTex"},
//         "lightmapIndex": 0, "lightmapScaleOffset": [0.5, 0.5, 0, 0.5]}}
//     // after spawning (the article manager does this for every spawned model):
//     LightmapParams::SetLightmapData(*instance, false, false);
//
// Packages carry textures through their materials, so "lightmapFar" names a material of the
// package and the texture property holding the lightmap (null: no lightmap). The authoring
// operations StoreAll, RestoreAll and RemoveAll work on every object of a world.

#include "engine/core/Component.h"
#include "engine/render/Lightmaps.h"
#include "engine/scene/FieldCodec.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Texture;
class World;
} // namespace engine

namespace Brenvik::Rendering {

// A lightmap texture as a package template names it: a material and its texture property.
struct LightmapTexture {
    std::shared_ptr<engine::Texture> texture;
    std::string material; // where it was read from, so a written file names it the same way
    std::string property;
};

class LightmapParams : public engine::Component {
public:
    LightmapTexture lightmapFar;
    int lightmapIndex = 0;
    glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    const char* typeName() const override { return "LightmapParams"; }

    // Registers the lightmaps of every active LightmapParams in go's hierarchy whose object has
    // a MeshRenderer: each texture gets one entry of the scene's list (appended when new), and
    // the renderer that entry's index and the stored scale and offset. removeComponentsAfterwards
    // destroys the records once applied. The engine has no static batching, so setStatic
    // changes nothing and is kept for callers written for it. Returns the renderers assigned.
    static int SetLightmapData(engine::SceneObject& go, bool removeComponentsAfterwards,
                               bool setStatic);
    // The index of the entry whose colour lightmap is this texture (-1 and false for none).
    static bool LightmapExists(const std::vector<engine::LightmapData>& lightmapData,
                               const std::shared_ptr<engine::Texture>& lightmap,
                               int& lightmapIndex);

    // Authoring: records the assignment of every renderer of the world whose lightmap index is
    // 0 (the index, its scale and offset, the list's texture at that index).
    static void StoreAll(engine::World& world);
    // Authoring: writes every record back into the existing list (entries are not appended; a
    // record whose index is outside the list is skipped).
    static void RestoreAll(engine::World& world, bool removeComponentsAfterwards, bool setStatic);
    // Authoring: destroys every record of the world.
    static void RemoveAll(engine::World& world);
};

} // namespace Brenvik::Rendering

template <>
struct engine::FieldCodec<Brenvik::Rendering::LightmapTexture> {
    using Value = Brenvik::Rendering::LightmapTexture;
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Value& value, ReadContext& context);
    static JsonTree write(const Value& value, WriteContext& context);
};
