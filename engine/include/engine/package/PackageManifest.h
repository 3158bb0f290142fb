#pragma once
// The manifest of model packages: every package's content hash, per platform folder.
//
//     {
//         "platforms": {
//             "Linux": {"table.glb": "0f3a...32 hex digits", "lamp.glb": "..."},
//             "WebGL": {"table.glb": "..."}
//         }
//     }
//
// Written with platforms and packages sorted by name, so the same manifest gives the same text.

#include "engine/data/ContentHash.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PackageManifest {
public:
    void set(std::string_view platform, std::string_view package, const ContentHash& hash);
    std::optional<ContentHash> find(std::string_view platform, std::string_view package) const;

    // Packages by name, for one platform folder (empty when there is no such platform).
    using Packages = std::map<std::string, ContentHash, std::less<>>;
    const Packages& packages(std::string_view platform) const;
    const std::map<std::string, Packages, std::less<>>& platforms() const { return m_platforms; }

    std::string toText() const;

private:
    std::map<std::string, Packages, std::less<>> m_platforms;
};

struct ManifestReadResult {
    PackageManifest manifest;
    std::string error; // empty on success; names the document and the bad entry

    bool ok() const { return error.empty(); }
};

// A manifest that is not JSON, or has an entry that is not a hash, is an error as a whole: a
// half-read manifest would make good packages look stale. The error starts with fileName (a file
// name or an address); a text that is not JSON is described in one line ("not JSON: starts with
// '<!DOCTYPE html>…'"). readPackageManifest logs the error; parsePackageManifest leaves that to
// the caller.
ManifestReadResult readPackageManifest(std::string_view text, std::string_view fileName);
ManifestReadResult parsePackageManifest(std::string_view text, std::string_view fileName);

} // namespace engine
