#include "MaterialObjects.h"

namespace engine::detail {

std::unique_ptr<Material>
makeMaterial(const MaterialData& data, const std::vector<TextureData>& textures,
             const std::vector<std::shared_ptr<Texture>>& textureObjects) {
    auto material = std::make_unique<Material>(data.name);
    material->setMainColor(
        {data.baseColor[0], data.baseColor[1], data.baseColor[2], data.baseColor[3]});
    material->setFloat("_Metallic", data.metallic);
    material->setFloat("_Roughness", data.roughness);
    // A texture left out while opening has no image, so there is nothing to draw with.
    if (data.baseColorTexture >= 0 && !textures[data.baseColorTexture].png.empty()) {
        material->setTexture("_MainTex", textureObjects[data.baseColorTexture]);
        material->setTextureOffset(
            "_MainTex", {data.baseColorTextureOffset[0], data.baseColorTextureOffset[1]});
        material->setTextureScale("_MainTex",
                                  {data.baseColorTextureScale[0], data.baseColorTextureScale[1]});
    }
    // The further textures, placed as the base colour is (the data keeps one placement).
    const std::pair<int, const char*> further[] = {
        {data.metallicRoughnessTexture, "_MetallicGlossMap"},
        {data.normalTexture, "_BumpMap"},
        {data.occlusionTexture, "_OcclusionMap"},
        {data.emissiveTexture, "_EmissionMap"}};
    for (const auto& [index, property] : further) {
        if (index >= 0 && !textures[index].png.empty()) {
            material->setTexture(property, textureObjects[index]);
            material->setTextureOffset(
                property, {data.baseColorTextureOffset[0], data.baseColorTextureOffset[1]});
            material->setTextureScale(
                property, {data.baseColorTextureScale[0], data.baseColorTextureScale[1]});
        }
    }
    if (data.normalTexture >= 0) {
        material->setFloat("_BumpScale", data.normalScale);
    }
    if (data.occlusionTexture >= 0) {
        material->setFloat("_OcclusionStrength", data.occlusionStrength);
    }
    if (data.emissive != std::array<float, 3>{0.0f, 0.0f, 0.0f} || data.emissiveTexture >= 0) {
        material->setColor("_EmissionColor",
                           {data.emissive[0], data.emissive[1], data.emissive[2], 1.0f});
    }
    if (data.alphaMode != AlphaMode::Opaque) {
        material->setFloat("_AlphaMode", static_cast<float>(data.alphaMode));
        material->setFloat("_Cutoff", data.alphaCutoff);
    }
    if (data.doubleSided) {
        material->setFloat("_DoubleSided", 1.0f);
    }
    return material;
}

} // namespace engine::detail
