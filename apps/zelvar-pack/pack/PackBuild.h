#pragma once
// Builds every package of a sources folder (one sub-folder with a package.json per package) and
// writes them, with their manifest, into one folder per platform:
//
//     <out>/Linux/<package> ... <out>/Linux/Linux      (the manifest, named after its folder)
//     <out>/WebGL/<package> ... <out>/WebGL/WebGL
//
// Packages are platform-neutral, so every platform folder holds the same bytes. Nothing is
// written unless every package built: the platform folders are filled next to their final place
// and then replace the old ones whole, so a package whose source was removed is gone too.

#include "engine/data/ContentHash.h"
#include "engine/platform/Files.h"
#include "pack/PackageSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// The platform folders a build writes.
inline constexpr std::string_view kPlatforms[] = {"Linux", "WebGL"};

struct BuiltPackage {
    std::string name;         // the package's file name
    std::string sourceFolder; // where its package.json is
    std::vector<std::uint8_t> bytes;
    engine::ContentHash hash;
};

struct BuildResult {
    std::vector<BuiltPackage> packages; // sorted by name
    std::vector<std::string> errors;    // each names the source file
    std::vector<std::string> warnings;  // e.g. a sub-folder without package.json

    bool ok() const { return errors.empty(); }
};

struct BuildOptions {
    // No package may be larger (PackageSource.h); a larger one is an error, and nothing is
    // written.
    std::uint64_t maxPackageBytes = kDefaultMaxPackageBytes;
};

BuildResult buildPackages(std::string_view sourcesFolder, const BuildOptions& options = {});

// Writes a successful build's packages and manifests into outFolder (created when missing).
engine::FileStatus writeBuild(const BuildResult& build, std::string_view outFolder);

} // namespace pack
