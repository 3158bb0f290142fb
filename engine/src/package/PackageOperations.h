#pragma once
// What the package operations share: write access to their results, the log filtered by the
// asset-bundle manager's log mode, and starting their routines on the current world.

#include "engine/core/Log.h"
#include "engine/package/AssetBundleManager.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class World;
}

namespace engine::detail {

struct PackageOperationAccess {
    static std::string& path(PackageOpenOperation& op) { return op.m_path; }
    static bool& read(PackageOpenOperation& op) { return op.m_read; }
    static bool& done(PackageOpenOperation& op) { return op.m_done; }

    static std::string& address(PackageDownloadOperation& op) { return op.m_address; }
    static ContentHash& hash(PackageDownloadOperation& op) { return op.m_hash; }
    static std::shared_ptr<const AsyncOperation>& transfer(PackageDownloadOperation& op) {
        return op.m_transfer;
    }
    static std::shared_ptr<Package>& package(PackageDownloadOperation& op) { return op.m_package; }
    static std::string& error(PackageDownloadOperation& op) { return op.m_error; }
    static bool& fromCache(PackageDownloadOperation& op) { return op.m_fromCache; }
    static bool& timedOut(PackageDownloadOperation& op) { return op.m_timedOut; }
    static bool& done(PackageDownloadOperation& op) { return op.m_done; }

    static std::string& address(ManifestLoadOperation& op) { return op.m_address; }
    static std::string& error(ManifestLoadOperation& op) { return op.m_error; }
    static std::shared_ptr<const AsyncOperation>& request(ManifestLoadOperation& op) {
        return op.m_request;
    }
    static bool& timedOut(ManifestLoadOperation& op) { return op.m_timedOut; }
    static bool& unusable(ManifestLoadOperation& op) { return op.m_unusable; }
    static bool& done(ManifestLoadOperation& op) { return op.m_done; }

    static AssetLoadOperation& names(AssetLoadOperation& op, std::string packageName,
                                     std::string assetName) {
        op.m_packageName = std::move(packageName);
        op.m_assetName = std::move(assetName);
        return op;
    }
    static std::shared_ptr<const AsyncOperation>& download(AssetLoadOperation& op) {
        return op.m_download;
    }
    static std::shared_ptr<ObjectTemplate>& objectTemplate(AssetLoadOperation& op) {
        return op.m_template;
    }
    static std::vector<MeshAssignment>& meshes(AssetLoadOperation& op) { return op.m_meshes; }
    static std::shared_ptr<Package>& package(AssetLoadOperation& op) { return op.m_package; }
    static std::string& error(AssetLoadOperation& op) { return op.m_error; }
    static bool& timedOut(AssetLoadOperation& op) { return op.m_timedOut; }
    static bool& done(AssetLoadOperation& op) { return op.m_done; }

    // Hands a finished download of the named package to the manager (AssetBundleManager.cpp).
    static void settle(const std::string& packageName, const PackageDownloadOperation& download);
    // Gives the manager the manifest of its current fetch; a fetch it has forgotten changes
    // nothing.
    static void adoptManifest(const ManifestLoadOperation& fetch, PackageManifest manifest);
};

// A line of the package code, unless the manager's log mode leaves its level out.
void bundleLog(LogLevel level, std::string_view message);

// The text after the last "/": the file name that names a package in messages.
std::string_view lastSegment(std::string_view pathOrAddress);

// Lives in an operation's routine and runs its callback when the routine ends, however it ends.
// The callback finishes the operation with an error unless it is done: the routine was stopped
// (its world was destroyed, or stopped every routine), and nobody may wait on it forever.
class AbandonGuard {
public:
    explicit AbandonGuard(std::function<void()> onAbandon) : m_onAbandon(std::move(onAbandon)) {}
    ~AbandonGuard() {
        if (m_onAbandon) {
            m_onAbandon();
        }
    }
    AbandonGuard(const AbandonGuard&) = delete;
    AbandonGuard& operator=(const AbandonGuard&) = delete;

private:
    std::function<void()> m_onAbandon;
};

// The cause an operation ends with when its routine is stopped.
inline constexpr std::string_view kStoppedText = "stopped before it finished";

// Starts an operation's routine on the current world; false (nothing started) without a world.
bool startOnCurrentWorld(Routine<> routine);

} // namespace engine::detail
