#pragma once
// The plain data a model package carries: meshes, materials and textures (RenderData.h), object
// templates and data assets, as the package writer takes them and the package reader gives them
// back. Indices between them (a primitive's material, a material's texture) are positions in the
// package's lists; -1 means none.

#include "engine/data/RenderData.h"
#include "engine/platform/Json.h"

#include <string>
#include <vector>

namespace engine {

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

// A simplified level of detail of one of the package's meshes: a mesh of its own in the
// package's list (named "<mesh>.LOD<level>"), with the full mesh's primitives one for one and
// fewer triangles, for a level-of-detail group to draw in place of the full mesh when the object
// is small on the screen. The package keeps it in the meshes' glTF extras (PackageWriter.h).
struct MeshLevelOfDetail {
    std::size_t mesh = 0;      // the full mesh
    std::size_t levelMesh = 0; // this level's mesh
    int level = 1;             // 1 is the finest below the full mesh
    float error = 0.0f;        // how far its surface strays from the full mesh's, per mesh size
    // The share of the view's height below which this level is suggested: there its error is
    // under one pixel of a 1080-pixel-high view.
    float screenHeight = 1.0f;
};

struct PackageContent {
    std::vector<TemplateSource> templates;
    std::vector<AssetSource> assets;
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<TextureData> textures;
    std::vector<MeshLevelOfDetail> levels; // by full mesh, then level
};

} // namespace engine
