#pragma once
// The plain data of what a model shows: meshes, PBR metallic-roughness materials and PNG (or JPEG)
// textures, as loaders produce them and the render objects (Mesh.h, Material.h) are made from.
// Indices between them (a primitive's material, a material's texture) are positions in the lists of
// the container that holds them (a package); -1 means none. No engine dependencies.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TextureData {
    std::string name;
    std::vector<std::uint8_t> png; // the encoded image (PNG, or JPEG), kept as it is
};

// How a material's alpha is used, as glTF has it: ignored, a cut-off, or blending.
enum class AlphaMode { Opaque, Mask, Blend };

struct MaterialData {
    std::string name;
    std::array<float, 4> baseColor{1.0f, 1.0f, 1.0f, 1.0f}; // linear RGBA
    float metallic = 1.0f;
    float roughness = 1.0f;
    int baseColorTexture = -1;
    // Placement of the base colour texture's coordinates: uv * scale + offset.
    std::array<float, 2> baseColorTextureOffset{0.0f, 0.0f};
    std::array<float, 2> baseColorTextureScale{1.0f, 1.0f};
    // The further glTF textures (indices as above; their coordinates placed as the base
    // colour's) and their factors.
    int metallicRoughnessTexture = -1; // green: roughness, blue: metallic
    int normalTexture = -1;
    float normalScale = 1.0f;
    int occlusionTexture = -1; // red
    float occlusionStrength = 1.0f;
    int emissiveTexture = -1;
    std::array<float, 3> emissive{0.0f, 0.0f, 0.0f}; // linear RGB
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f; // for AlphaMode::Mask
    bool doubleSided = false;
};

// One draw of a mesh with one material (a material slot).
struct MeshPrimitive {
    std::vector<float> positions;       // x, y, z per vertex
    std::vector<float> normals;         // x, y, z per vertex, or empty
    std::vector<float> uvs;             // u, v per vertex, or empty
    std::vector<std::uint32_t> indices; // triangles; empty: the vertices in order
    int material = -1;
};

struct MeshData {
    std::string name;
    std::vector<MeshPrimitive> primitives;
};

} // namespace engine
