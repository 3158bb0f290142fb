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
// would otherwise be ignored silently); "comment" is allowed anywhere.

#include "engine/package/PackageData.h"
#include "engine/platform/Json.h"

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

PackageSourceResult readPackageSource(std::string_view folder);

// Whether a package file name is one the packer accepts: letters, digits, '.', '_' and '-',
// ending in ".glb" and not starting with '.'.
bool isValidPackageName(std::string_view name);

} // namespace pack
