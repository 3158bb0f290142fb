#pragma once
// Designer models in a package: the meshes, materials and textures of a glTF 2.0 file (read by
// engine::GltfModel, as `zelvar view` reads it) made into the package's content, node by node
// onto the objects of the package's templates, with levels of detail.
//
//     ModelEntry lamp;                                     // from package.json's "models"
//     lamp.file = folder + "/orvika.gltf";
//     lamp.objects.push_back({"Shade", "LampOrvika", "LampOrvika/Head/Shade", "", "$..."});
//     lamp.levels.ratios = {0.5f, 0.25f};
//     std::vector<std::string> errors = importModel(lamp, "package.json", content, 4096);
//
// What a mapped object gets:
// - its mesh: the node's mesh together with the meshes of the node's descendants that are not
//   mapped themselves, in the node's own space (so a "Frame" node brings its legs along);
//   primitives of one material are one draw. The mesh is named after the node (or as the entry
//   says), optimised for the vertex cache (MeshLevels.h), and its levels of detail follow it as
//   "<mesh>.LOD1", "<mesh>.LOD2", ... (PackageData.h).
// - its place: the node's transform relative to the node of its nearest mapped ancestor object
//   (the model's scene when there is none), unless the object gives a position, rotation or
//   scale of its own, which then stand.
// The materials the meshes use come along under their glTF names, their textures with them,
// PNG and JPEG kept as they are. Lights and unmapped nodes of the file are not taken.
//
// Every fault is one message "<package.json>: <JSON path>: <what>"; a fault in the glTF file
// names the file and its glTF path too ("...: $.models[0].file: orvika.gltf: $.accessors[3]:
// ..."). Nothing is added to the content when there is any.

#include "engine/package/PackageData.h"
#include "pack/MeshLevels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct ModelObject {
    std::string node;         // a node's name, or its path of names from a scene root ("A/B")
    std::string templateName; // one of the package's templates
    std::string object;       // the object's path of names in it, starting with the root's
    std::string mesh;         // the mesh's name; empty: the node's
    std::string at;           // the entry's JSON path, for messages
};

struct ModelEntry {
    std::string file;      // the glTF file's path
    std::string shownFile; // as package.json names it
    std::string at;        // the entry's JSON path
    std::vector<ModelObject> objects;
    LevelSettings levels; // no ratios: no levels of detail
};

// Adds the model to content, whose templates are read already. Errors as above; empty on
// success.
std::vector<std::string> importModel(const ModelEntry& model, const std::string& packageFile,
                                     engine::PackageContent& content, int maxTextureSize,
                                     std::uint64_t maxFileBytes);

// What a level with this error suggests as its screen height (PackageData.h).
float suggestedScreenHeight(float error);

} // namespace pack
