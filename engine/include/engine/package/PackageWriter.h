#pragma once
// Writes a model package: a glTF 2.0 binary (.glb) whose named scenes are the object templates,
// whose nodes carry each object's engine data (name, tag, layer, active, components) in their
// extras, and whose meshes, materials and textures are standard glTF, so the file also opens in
// ordinary glTF viewers. Data assets go into the extras of the glTF root:
//
//     "extras": {"assets": {"TableMaterials": {"type": ..., "fields": ...}, ...}}
//
// Levels of detail (PackageData.h) are meshes of their own that no node draws, so viewers show
// the full meshes; the full mesh lists them in its extras, finest first, and each level names
// its full mesh:
//
//     {"name": "Shade", "primitives": [...], "extras": {"lods": [
//         {"mesh": 7, "level": 1, "error": 0.004, "screenHeight": 0.23}, ...]}}
//     {"name": "Shade.LOD1", "primitives": [...], "extras": {"lodOf": 2, "level": 1}}
//
// Writing is deterministic: the same content gives the same bytes, and so the same content
// hash, on every platform.

#include "engine/package/PackageData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PackageWriteResult {
    std::vector<std::uint8_t> bytes; // the .glb file
    std::string error;               // empty on success; names the template, mesh or material

    bool ok() const { return error.empty(); }
};

PackageWriteResult writePackage(const PackageContent& content);

} // namespace engine
