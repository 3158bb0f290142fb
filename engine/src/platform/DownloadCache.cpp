#include "engine/platform/DownloadCache.h"

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

#include <filesystem>
#include <system_error>

namespace engine::downloadcache {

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

} // namespace engine::downloadcache
