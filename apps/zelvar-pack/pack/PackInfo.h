#pragma once
// A readable summary of a model package for its author: content hash, templates, meshes (with
// vertex and triangle counts and the materials they draw with), materials and textures.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pack {

struct PackageDescription {
    std::string text;
    std::size_t errorCount = 0; // pieces the reader left out or emptied (each logged)
};

// None when the bytes do not open as a package (the cause is logged). Names from the package
// are shown with control characters escaped.
std::optional<PackageDescription> describePackage(std::span<const std::uint8_t> bytes,
                                                  const std::string& name);

} // namespace pack
