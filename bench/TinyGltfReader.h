#pragma once
// A bare load of a .glb file with a general glTF reader, for comparison with our package reader.

#include <cstddef>
#include <cstdint>
#include <vector>

// True when the file loaded; meshCount receives how many meshes it has.
bool loadWithTinyGltf(const std::vector<std::uint8_t>& bytes, std::size_t& meshCount);
