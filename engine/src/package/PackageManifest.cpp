#include "engine/package/PackageManifest.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace engine {

void PackageManifest::set(std::string_view platform, std::string_view package,
                          const ContentHash& hash) {
    auto at = m_platforms.find(platform);
    if (at == m_platforms.end()) {
        at = m_platforms.emplace(std::string(platform), Packages{}).first;
    }
    at->second.insert_or_assign(std::string(package), hash);
}

std::optional<ContentHash> PackageManifest::find(std::string_view platform,
                                                 std::string_view package) const {
    const Packages& list = packages(platform);
    auto at = list.find(package);
    if (at == list.end()) {
        return std::nullopt;
    }
    return at->second;
}

const PackageManifest::Packages& PackageManifest::packages(std::string_view platform) const {
    static const Packages none;
    auto at = m_platforms.find(platform);
    return at == m_platforms.end() ? none : at->second;
}

std::string PackageManifest::toText() const {
    JsonTree platforms = JsonTree::object();
    for (const auto& [platform, list] : m_platforms) {
        JsonTree entries = JsonTree::object();
        for (const auto& [package, hash] : list) {
            entries[package] = hash.toText();
        }
        platforms[platform] = std::move(entries);
    }
    JsonTree document = {{"platforms", std::move(platforms)}};
    return document.dump(4) + "\n";
}

ManifestReadResult readPackageManifest(std::string_view text, std::string_view fileName) {
    ManifestReadResult result = parsePackageManifest(text, fileName);
    if (!result.ok()) {
        log::error("[Package] " + result.error);
    }
    return result;
}

ManifestReadResult parsePackageManifest(std::string_view text, std::string_view fileName) {
    ManifestReadResult result;
    auto fail = [&](const std::string& cause) {
        result.manifest = PackageManifest();
        result.error = std::string(fileName) + ": " + cause;
        return result;
    };
    JsonParseResult parsed = parseJson(text);
    if (!parsed.ok()) {
        return fail(describeNotJson(text, *parsed.error));
    }
    JsonNode platforms = parsed.root()["platforms"];
    if (!platforms.isObject()) {
        return fail("expected an object \"platforms\"");
    }
    for (JsonMember platform : platforms.members()) {
        std::string where = "platforms." + std::string(platform.name);
        if (!platform.value.isObject()) {
            return fail(where + ": expected an object of package hashes");
        }
        for (JsonMember package : platform.value.members()) {
            std::optional<ContentHash> hash;
            if (package.value.isString()) {
                hash = ContentHash::parse(package.value.textOr(""));
            }
            if (!hash) {
                return fail(where + "." + std::string(package.name) +
                            ": expected a hash of 32 hex digits");
            }
            result.manifest.set(platform.name, package.name, *hash);
        }
    }
    return result;
}

} // namespace engine
