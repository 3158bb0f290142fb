#pragma once
// Any glTF 2.0 model as a designer exports it, read into the engine's render data and a node
// tree, then made into scene objects: for viewing a file that is no model package.
//
//     GltfReadOptions options;
//     options.maxTextureSize = 8192;                       // the GPU's limit, when known
//     GltfReadResult read = readGltfFile("chair.gltf", options);
//     if (!read.model) { log::error(read.error); ... }      // not glTF at all
//     for (const std::string& problem : read.model->problems) { ... } // the rest still reads
//     SceneObject& root = instantiateGltf(world, *read.model);
//
// What it reads: .gltf (JSON) with buffers and images in files beside it or in data: URIs
// (base64), and .glb with its binary chunk. Paths in the file are relative to the file's folder
// and may not leave it (no absolute paths, no "..", no links out of it). The node hierarchy of
// the default scene (else the first; else every node no other node holds) with translation,
// rotation and scale or a matrix; meshes with their triangle primitives (triangles, strips and
// fans; indexed with 8-, 16- or 32-bit indices, or not indexed): POSITION, NORMAL, TEXCOORD_0,
// and TEXCOORD_1 and TANGENT checked (the renderer derives tangents itself); metallic-roughness
// materials with their textures (PNG or JPEG), and KHR_lights_punctual lights.
//
// A fault in the file is one message "chair.gltf: $.accessors[3]: bufferView 9 does not exist
// (...)" naming the file and the JSON path, logged as an error and kept in problems; what it
// spoils is left out (a primitive, a texture, a light) and everything else still reads. Only a
// file that is not glTF 2.0 at all gives no model.

#include "engine/data/RenderData.h"

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class World;

struct GltfLight {
    enum class Kind { Directional, Point, Spot };
    Kind kind = Kind::Point;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 0.0f;                 // 0: unlimited
    float outerConeRadians = 0.785398f; // half angle, for spots
};

struct GltfNode {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;  // into GltfModel::meshes
    int light = -1; // into GltfModel::lights
    std::vector<std::size_t> children;
};

struct GltfModel {
    std::string name;                  // the file's name, as messages give it
    std::vector<TextureData> textures; // a texture left out has no image bytes
    std::vector<MaterialData> materials;
    std::vector<MeshData> meshes;
    std::vector<GltfLight> lights;
    std::vector<GltfNode> nodes;
    std::vector<std::size_t> roots; // the nodes of the scene shown, each reached once
    std::vector<std::string> problems;
};

struct GltfReadOptions {
    int maxTextureSize = 0; // pixels per side; 0: no limit
    std::size_t maxFileBytes =
        1024u * 1024u * 1024u; // per file read (the model, a buffer, an image)
    bool logProblems = true;   // false: problems and errors are only returned, not logged
};

struct GltfReadResult {
    std::unique_ptr<GltfModel> model; // null only when the file is no glTF 2.0
    std::string error;                // why, with the file's name
};

// Reads a .gltf or .glb file (told apart by its first bytes, not its name).
GltfReadResult readGltfFile(std::string_view path, const GltfReadOptions& options = {});
// The same from bytes; external files are looked up in folder (empty: no external files).
GltfReadResult readGltf(std::span<const std::uint8_t> bytes, std::string name,
                        std::string_view folder, const GltfReadOptions& options = {});

// Makes the model's scene in the world: one root object named after the file, under it an
// object per node with its transform, a MeshRenderer for a mesh (each primitive's material in
// its slot; a primitive without one gets a plain white material, as glTF says) and a Light for
// a light. Returns the root.
SceneObject& instantiateGltf(World& world, const GltfModel& model);

} // namespace engine
