#include "rendering/Lightmaps/LightmapParams.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Brenvik::Rendering {

int LightmapParams::SetLightmapData(engine::SceneObject& go, bool removeComponentsAfterwards,
                                    bool /*setStatic*/) {
    std::vector<engine::LightmapData> lightmaps = engine::lightmapSettings().lightmaps;
    int assigned = 0;
    for (LightmapParams* params : go.getComponentsInChildren<LightmapParams>()) {
        if (!params->isActiveAndEnabled()) {
            continue;
        }
        auto* renderer = params->sceneObject().getComponent<engine::MeshRenderer>();
        if (!renderer) {
            continue;
        }
        int index = -1;
        if (!LightmapExists(lightmaps, params->lightmapFar.texture, index)) {
            index = static_cast<int>(lightmaps.size());
            lightmaps.emplace_back();
        }
        lightmaps[static_cast<std::size_t>(index)].lightmapColor = params->lightmapFar.texture;
        renderer->lightmapIndex = index;
        renderer->lightmapScaleOffset = params->lightmapScaleOffset;
        ++assigned;
        if (removeComponentsAfterwards) {
            go.world().destroy(*params);
        }
    }
    engine::lightmapSettings().lightmaps = std::move(lightmaps);
    return assigned;
}

bool LightmapParams::LightmapExists(const std::vector<engine::LightmapData>& lightmapData,
                                    const std::shared_ptr<engine::Texture>& lightmap,
                                    int& lightmapIndex) {
    for (std::size_t i = 0; i < lightmapData.size(); ++i) {
        if (lightmapData[i].lightmapColor == lightmap) {
            lightmapIndex = static_cast<int>(i);
            return true;
        }
    }
    lightmapIndex = -1;
    return false;
}

void LightmapParams::StoreAll(engine::World& world) {
    const std::vector<engine::LightmapData>& lightmaps = engine::lightmapSettings().lightmaps;
    for (engine::MeshRenderer* renderer : world.findAll<engine::MeshRenderer>(true)) {
        if (renderer->lightmapIndex != 0) {
            continue;
        }
        engine::SceneObject& object = renderer->sceneObject();
        auto* params = object.getComponent<LightmapParams>();
        if (!params) {
            params = &object.addComponent<LightmapParams>();
        }
        params->lightmapIndex = renderer->lightmapIndex;
        params->lightmapScaleOffset = renderer->lightmapScaleOffset;
        params->lightmapFar.texture = lightmaps.empty() ? nullptr : lightmaps[0].lightmapColor;
    }
}

void LightmapParams::RestoreAll(engine::World& world, bool removeComponentsAfterwards,
                                bool /*setStatic*/) {
    std::vector<engine::LightmapData>& lightmaps = engine::lightmapSettings().lightmaps;
    for (LightmapParams* params : world.findAll<LightmapParams>(true)) {
        auto* renderer = params->sceneObject().getComponent<engine::MeshRenderer>();
        const int index = params->lightmapIndex;
        if (!renderer || index < 0 || index >= static_cast<int>(lightmaps.size())) {
            continue;
        }
        lightmaps[static_cast<std::size_t>(index)].lightmapColor = params->lightmapFar.texture;
        renderer->lightmapIndex = index;
        renderer->lightmapScaleOffset = params->lightmapScaleOffset;
        if (removeComponentsAfterwards) {
            world.destroy(*params);
        }
    }
}

void LightmapParams::RemoveAll(engine::World& world) {
    for (LightmapParams* params : world.findAll<LightmapParams>(true)) {
        world.destroy(*params);
    }
}

} // namespace Brenvik::Rendering

using Brenvik::Rendering::LightmapTexture;

bool engine::FieldCodec<LightmapTexture>::read(const JsonTree& json, Value& value,
                                               ReadContext& context) {
    if (json.is_null()) {
        value = {};
        return true;
    }
    const auto material = json.is_object() ? json.find("material") : json.end();
    const auto property = json.is_object() ? json.find("property") : json.end();
    if (material == json.end() || !material->is_string() || property == json.end() ||
        !property->is_string()) {
        context.error("expected {\"material\": name, \"property\": name} or null, got " +
                      describeJson(json));
        return false;
    }
    Value result;
    result.material = material->get<std::string>();
    result.property = property->get<std::string>();
    ReadResolver* resolver = context.resolver();
    if (!resolver) {
        context.error("lightmap of material '" + result.material +
                      "' cannot be resolved here: materials are named only in templates of a "
                      "package; read as none");
    } else if (const auto source = resolver->findMaterial(result.material); !source) {
        context.error("no material '" + result.material + "' in " + resolver->describe() +
                      "; lightmap read as none");
    } else if (result.texture = source->texture(result.property); !result.texture) {
        context.error("material '" + result.material + "' has no texture in '" + result.property +
                      "'; lightmap read as none");
    }
    value = std::move(result);
    return true;
}

engine::JsonTree engine::FieldCodec<LightmapTexture>::write(const Value& value, WriteContext&) {
    if (value.material.empty()) {
        return nullptr;
    }
    return {{"material", value.material}, {"property", value.property}};
}
