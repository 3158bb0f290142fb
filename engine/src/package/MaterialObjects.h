#pragma once
// The render material of a glTF material's data (RenderData.h): its factors as the renderer's
// properties and its textures (SceneRenderer.h). A texture without image bytes (left out while
// reading) is not set. Shared by model packages and plain glTF files.

#include "engine/data/RenderData.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine::detail {

std::unique_ptr<Material> makeMaterial(const MaterialData& data,
                                       const std::vector<TextureData>& textures,
                                       const std::vector<std::shared_ptr<Texture>>& textureObjects);

} // namespace engine::detail
