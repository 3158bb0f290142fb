#include "engine/platform/DownloadCache.h"

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

#include <filesystem>
#include <system_error>

namespace engine::downloadcache {

namespace {

// Addresses become file names through their hash: any address, a safe and short name.
std::string addressKey(std::string_view address) {
    return ContentHash::of(address).toText();
}

std::string entryPath(std::string_view address, const ContentHash& hash) {
    return folder() + "/" + addressKey(address) + "-" + hash.toText() + ".package";
}

// Removes one cache file; a failure is logged, as the entry would otherwise be tried again.
void removeEntry(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        log::error("[DownloadCache] Could not remove '" + path + "': " + error.message());
    }
}

} // namespace

std::string folder() {
    return (std::filesystem::path(folders::persistent()) / "download-cache").string();
}

bool clear() {
    std::error_code error;
    std::filesystem::remove_all(folder(), error);
    if (error) {
        log::error("[DownloadCache] Could not clear '" + folder() + "': " + error.message());
        return false;
    }
    return true;
}

bool isCached(std::string_view address, const ContentHash& hash) {
    return files::isFile(entryPath(address, hash));
}

FileStatus store(std::string_view address, const ContentHash& hash,
                 std::span<const std::uint8_t> bytes) {
    if (ContentHash::of(bytes) != hash) {
        FileStatus status{"the download of '" + std::string(address) +
                          "' does not have the expected hash " + hash.toText()};
        log::error("[DownloadCache] Not stored: " + status.error);
        return status;
    }
    if (FileStatus made = files::createDirectories(folder()); !made) {
        log::error("[DownloadCache] " + made.error);
        return made;
    }
    std::string path = entryPath(address, hash);
    if (FileStatus written = files::writeBytes(path, bytes); !written) {
        log::error("[DownloadCache] " + written.error);
        return written;
    }
    // One entry per address: older versions are of no further use.
    std::string prefix = addressKey(address) + "-";
    std::string keep = path.substr(folder().size() + 1);
    if (auto entries = files::list(folder())) {
        for (const DirectoryEntry& entry : entries.value) {
            if (entry.name.rfind(prefix, 0) == 0 && entry.name != keep) {
                removeEntry(folder() + "/" + entry.name);
            }
        }
    }
    return {};
}

FileResult<std::vector<std::uint8_t>> load(std::string_view address, const ContentHash& hash) {
    std::string path = entryPath(address, hash);
    FileResult<std::vector<std::uint8_t>> bytes = files::readBytes(path);
    if (!bytes) {
        return bytes;
    }
    if (ContentHash::of(bytes.value) != hash) {
        log::warning("[DownloadCache] The cached '" + std::string(address) +
                     "' does not match its hash " + hash.toText() + "; dropped");
        removeEntry(path);
        FileResult<std::vector<std::uint8_t>> dropped;
        dropped.error = "the cached '" + std::string(address) + "' was corrupt and is dropped";
        dropped.notFound = true;
        return dropped;
    }
    return bytes;
}

} // namespace engine::downloadcache
