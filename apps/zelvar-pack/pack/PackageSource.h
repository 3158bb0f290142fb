#pragma once
// Reads one package source folder: its package.json with the textures, materials, procedural
// meshes, data assets and object templates it lists, into the content the package writer takes.
//
//     PackageSourceResult read = pack::readPackageSource("content/packages/StoolVendra");
//     if (!read) { for (const std::string& e : read.errors) print(e); }
//     engine::writePackage(read.source->content);
//
// Every problem is reported, not only the first, each as "<file>: <JSON path>: <what is wrong>",
// e.g. "content/packages/StoolVendra/package.json: $.meshes[0].parts[1].material: no material
// \"Oka\" in $.materials". A member the format does not know is a problem too (a misspelt key
// would otherwise be ignored silently); "comment" is allowed anywhere. Numbers must lie in the
// range the message names: lengths and places within 10 km (1e4 metres), angles within a
// turn either way, texture placements within 1e4. Names and keys in messages are shown whole,
// control characters escaped (Text.h).

#include "engine/package/PackageData.h"
#include "engine/platform/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

struct PackageSource {
    std::string folder;      // the source folder, as given
    std::string packageName; // the package's file name, which is also its asset-bundle name
    engine::PackageContent content;
};

struct PackageSourceResult {
    std::optional<PackageSource> source; // none when there was any error
    std::vector<std::string> errors;

    explicit operator bool() const { return source.has_value(); }
};

// The limit on one package's size: what its meshes and textures add up to while the source is
// read, and the written package. The default suits the catalogue's models with room to spare;
// a glTF binary cannot be larger than the upper bound.
inline constexpr std::uint64_t kDefaultMaxPackageBytes = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kMinMaxPackageBytes = 1024;
inline constexpr std::uint64_t kMaxMaxPackageBytes = 4ull * 1024 * 1024 * 1024 - 1;

struct PackageSourceOptions {
    std::uint64_t maxPackageBytes = kDefaultMaxPackageBytes;
};

// Files the source names (textures, assets, templates, and package.json itself) must lie inside
// the folder once symbolic links are followed, like paths with "..", which are refused too.
PackageSourceResult readPackageSource(std::string_view folder,
                                      const PackageSourceOptions& options = {});

// "256 MiB", "1536 KiB", "1000 bytes".
std::string describeSize(std::uint64_t bytes);
// A size as the command line gives it: bytes, or a whole number with K, M or G (KiB, MiB, GiB);
// none when it is not one or lies outside kMinMaxPackageBytes to kMaxMaxPackageBytes.
std::optional<std::uint64_t> parseSize(std::string_view text);

// Whether a package file name is one the packer accepts: letters, digits, '.', '_' and '-',
// ending in ".glb" and not starting with '.'.
bool isValidPackageName(std::string_view name);

} // namespace pack
