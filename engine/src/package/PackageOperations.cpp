#include "PackageOperations.h"

#include "engine/core/World.h"

namespace engine {

std::string_view platformName() {
#ifdef __EMSCRIPTEN__
    return "WebGL";
#else
    return "Linux";
#endif
}

namespace detail {

void bundleLog(LogLevel level, std::string_view message) {
    const AssetBundleManager::LogMode mode = AssetBundleManager::instance().logMode();
    const bool shown =
        level == LogLevel::Error ||
        (level == LogLevel::Warning && mode != AssetBundleManager::LogMode::ErrorsOnly) ||
        (level == LogLevel::Info && mode == AssetBundleManager::LogMode::All);
    if (shown) {
        log::write(level, "[AssetBundle] " + std::string(message));
    }
}

std::string_view lastSegment(std::string_view pathOrAddress) {
    return pathOrAddress.substr(pathOrAddress.find_last_of('/') + 1);
}

bool startOnCurrentWorld(Routine<> routine) {
    World* world = World::current();
    if (!world) {
        return false;
    }
    world->routines().start(std::move(routine));
    return true;
}

} // namespace detail
} // namespace engine
