#pragma once
// The plain data a model package carries: meshes, PBR metallic-roughness materials, PNG
// textures, object templates and data assets, as the package writer takes them and the package
// reader gives them back. Indices between them (a primitive's material, a material's texture) are
// positions in the package's lists; -1 means none.

#include "engine/platform/Json.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TextureData {
    std::string name;
    std::vector<std::uint8_t> png; // the encoded image, kept as it is
};

struct MaterialData {
    std::string name;
    std::array<float, 4> baseColor{1.0f, 1.0f, 1.0f, 1.0f}; // linear RGBA
    float metallic = 1.0f;
    float roughness = 1.0f;
    int baseColorTexture = -1;
    // Placement of the base colour texture's coordinates: uv * scale + offset.
    std::array<float, 2> baseColorTextureOffset{0.0f, 0.0f};
    std::array<float, 2> baseColorTextureScale{1.0f, 1.0f};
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

// One object template: an object tree in the scene-file format (SceneFile.h). An object may name
// the mesh it shows with "mesh": <index into the package's meshes>; the package keeps that on
// its glTF node. The fields of its first "Light" component travel as the node's glTF punctual
// light (further ones stay in the node's extras as they are).
struct TemplateSource {
    std::string name; // the name the template is loaded by
    JsonTree object;
};

// One data asset: the same {"type": ..., "fields": ...} document as a resources/assets/<name>.json
// file (DataAsset.h). Templates of the package name it with {"asset": name}; its fields may name
// the package's materials.
struct AssetSource {
    std::string name;
    JsonTree document;
};

struct PackageContent {
    std::vector<TemplateSource> templates;
    std::vector<AssetSource> assets;
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<TextureData> textures;
};

} // namespace engine
