#include "pack/PackBuild.h"

#include "engine/package/PackageManifest.h"
#include "engine/package/PackageWriter.h"
#include "pack/PackageSource.h"
#include "pack/Text.h"

#include <algorithm>
#include <map>
#include <unistd.h>

namespace pack {

namespace {

engine::FileStatus writePlatform(const BuildResult& build, std::string_view platform,
                                 const std::string& folder) {
    engine::PackageManifest manifest;
    for (const BuiltPackage& package : build.packages) {
        if (engine::FileStatus written =
                engine::files::writeBytes(folder + "/" + package.name, package.bytes);
            !written) {
            return written;
        }
        manifest.set(platform, package.name, package.hash);
    }
    return engine::files::writeText(folder + "/" + std::string(platform), manifest.toText());
}

} // namespace

BuildResult buildPackages(std::string_view sourcesFolder, const BuildOptions& options) {
    BuildResult result;
    const std::string root(sourcesFolder);
    engine::FileResult<std::vector<engine::DirectoryEntry>> entries = engine::files::list(root);
    if (!entries) {
        result.errors.push_back(entries.error);
        return result;
    }
    std::map<std::string, std::string> folderOfPackage;
    for (const engine::DirectoryEntry& entry : entries.value) {
        if (!entry.isDirectory) {
            continue;
        }
        const std::string folder = root + "/" + entry.name;
        if (!engine::files::isFile(folder + "/package.json")) {
            result.warnings.push_back(printable(folder) +
                                      ": no package.json, not a package source");
            continue;
        }
        PackageSourceResult source = readPackageSource(folder, {options.maxPackageBytes});
        if (!source) {
            result.errors.insert(result.errors.end(), source.errors.begin(), source.errors.end());
            continue;
        }
        const std::string file = folder + "/package.json";
        auto [earlier, added] = folderOfPackage.try_emplace(source.source->packageName, folder);
        if (!added) {
            result.errors.push_back(printable(file) +
                                    ": $.package: " + inQuotes(source.source->packageName) +
                                    " is also built from " + printable(earlier->second));
            continue;
        }
        engine::PackageWriteResult written = engine::writePackage(source.source->content);
        if (!written.ok()) {
            result.errors.push_back(printable(file) + ": " + printable(written.error));
            continue;
        }
        if (written.bytes.size() > options.maxPackageBytes) {
            result.errors.push_back(
                printable(file) + ": the package " + inQuotes(source.source->packageName) +
                " would be " + std::to_string(written.bytes.size()) +
                " bytes, more than its size limit of " + describeSize(options.maxPackageBytes) +
                " (--max-package-size)");
            continue;
        }
        engine::ContentHash hash = engine::ContentHash::of(written.bytes);
        result.packages.push_back(
            {source.source->packageName, folder, std::move(written.bytes), hash});
    }
    std::sort(result.packages.begin(), result.packages.end(),
              [](const BuiltPackage& a, const BuiltPackage& b) { return a.name < b.name; });
    return result;
}

engine::FileStatus writeBuild(const BuildResult& build, std::string_view outFolder) {
    const std::string out(outFolder);
    if (engine::FileStatus created = engine::files::createDirectories(out); !created) {
        return created;
    }
    std::string suffix = "-"; // appended, not "-" + text: GCC 12 warns falsely on that in release
    suffix += std::to_string(::getpid());
    std::vector<std::string> filled;
    auto discard = [&filled](engine::FileStatus status) {
        for (const std::string& folder : filled) {
            engine::files::removeRecursively(folder);
        }
        return status;
    };
    // Every platform is complete before any old one is replaced.
    for (std::string_view platform : kPlatforms) {
        const std::string next = out + "/" + std::string(platform) + ".new" + suffix;
        engine::files::removeRecursively(next);
        filled.push_back(next);
        if (engine::FileStatus status = engine::files::createDirectories(next); !status) {
            return discard(status);
        }
        if (engine::FileStatus status = writePlatform(build, platform, next); !status) {
            return discard(status);
        }
    }
    for (std::size_t i = 0; i < std::size(kPlatforms); ++i) {
        const std::string final = out + "/" + std::string(kPlatforms[i]);
        const std::string old = final + ".old" + suffix;
        if (engine::files::exists(final)) {
            engine::files::removeRecursively(old);
            if (engine::FileStatus moved = engine::files::renameWithoutReplacing(final, old);
                !moved) {
                return discard(moved);
            }
        }
        if (engine::FileStatus moved = engine::files::renameWithoutReplacing(filled[i], final);
            !moved) {
            engine::files::renameWithoutReplacing(old, final); // put the old one back
            return discard(moved);
        }
        engine::files::removeRecursively(old);
    }
    return {};
}

} // namespace pack
