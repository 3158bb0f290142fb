#pragma once
// A readable summary of a model package for its author: content hash, templates, meshes (with
// vertex and triangle counts and the materials they draw with), materials and textures.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pack {

// None when the bytes do not open as a package (the cause is logged).
std::optional<std::string> describePackage(std::span<const std::uint8_t> bytes,
                                           const std::string& name);

} // namespace pack
