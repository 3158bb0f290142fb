#include "engine/package/AssetBundleManager.h"

#include "PackageOperations.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"

#include <map>
#include <optional>

namespace engine {

using detail::PackageOperationAccess;

struct AssetBundleManager::Impl {
    // A package being fetched; the loads that overlap it wait on the same download.
    struct Fetch {
        ContentHash hash;
        std::shared_ptr<PackageDownloadOperation> download;
    };

    LogMode logMode = LogMode::All;
    std::string baseURL;
    std::optional<PackageManifest> manifest;
    // The fetch of the manifest in this start, running or ended.
    std::shared_ptr<ManifestLoadOperation> manifestFetch;
    std::map<std::string, LoadedPackage, std::less<>> loaded;
    std::map<std::string, Fetch, std::less<>> fetching;

    // Takes a finished download of the package out of the fetches, keeping its package when it
    // succeeded. Every load that waited on it calls this; the first one does the work. A download
    // that was forgotten meanwhile (unloadPackage, reset) changes nothing.
    void settle(const std::string& name, const PackageDownloadOperation& download) {
        auto fetch = fetching.find(name);
        if (fetch == fetching.end() || fetch->second.download.get() != &download) {
            return;
        }
        if (download.succeeded()) {
            loaded[name] = {name, fetch->second.hash, download.package()};
        }
        fetching.erase(fetch);
    }
};

void detail::PackageOperationAccess::settle(const std::string& packageName,
                                            const PackageDownloadOperation& download) {
    AssetBundleManager::instance().m_impl->settle(packageName, download);
}

namespace {

void finish(AssetLoadOperation& op) {
    PackageOperationAccess::download(op).reset();
    PackageOperationAccess::done(op) = true;
}

// The errors here were logged where they were found: by the download or by the package.
void fail(AssetLoadOperation& op, std::string error) {
    PackageOperationAccess::error(op) = std::move(error);
    finish(op);
}

// Waits for the package (unless it is open already), then loads the template into the world the
// routine runs on, which lives at least as long as the routine.
Routine<> loadAsset(std::shared_ptr<AssetLoadOperation> op, World& world,
                    std::shared_ptr<Package> package,
                    std::shared_ptr<PackageDownloadOperation> download) {
    detail::AbandonGuard guard([op] {
        if (!op->isDone()) {
            std::string error = "cannot load '" + op->assetName() + "' from '" + op->packageName() +
                                "': " + std::string(detail::kStoppedText);
            detail::bundleLog(LogLevel::Error, error);
            fail(*op, std::move(error));
        }
    });
    if (download) {
        co_await waitFor(download);
        PackageOperationAccess::settle(op->packageName(), *download);
        if (!download->succeeded()) {
            PackageOperationAccess::timedOut(*op) = download->timedOut();
            fail(*op, download->error());
            co_return;
        }
        package = download->package();
    } else {
        co_await nextFrame(); // done in a later frame, like a load that downloads
    }
    PackageOperationAccess::package(*op) = package;
    TemplateLoadResult loaded = package->loadTemplate(world, op->assetName());
    if (!loaded) {
        fail(*op, loaded.error); // logged by the package
        co_return;
    }
    detail::bundleLog(LogLevel::Info,
                      "Loaded '" + op->assetName() + "' from '" + op->packageName() + "'");
    PackageOperationAccess::objectTemplate(*op) = std::move(loaded.objectTemplate);
    PackageOperationAccess::meshes(*op) = std::move(loaded.meshes);
    finish(*op);
}

void finish(ManifestLoadOperation& op, std::string error, bool timedOut = false) {
    PackageOperationAccess::error(op) = std::move(error);
    PackageOperationAccess::timedOut(op) = timedOut;
    PackageOperationAccess::request(op).reset();
    PackageOperationAccess::done(op) = true;
}

// The fetch of the manifest; the manager takes the manifest unless it has moved on to another
// fetch (clearManifest, reset) meanwhile.
Routine<> fetchManifest(std::shared_ptr<ManifestLoadOperation> op, HttpRequest request) {
    std::shared_ptr<HttpOperation> transfer;
    detail::AbandonGuard guard([op, &transfer] {
        if (transfer) {
            transfer->cancel();
        }
        if (!op->isDone()) {
            finish(*op,
                   "cannot load '" + op->address() + "': " + std::string(detail::kStoppedText));
        }
    });
    co_await nextFrame(); // never done inside the call that asked for it
    transfer = HttpClient::instance().send(std::move(request));
    PackageOperationAccess::request(*op) = transfer;
    co_await waitFor(transfer);
    if (!transfer->succeeded()) {
        finish(*op, transfer->error(), transfer->timedOut());
        co_return;
    }
    ManifestReadResult read = parsePackageManifest(transfer->text(), op->address());
    if (!read.ok()) {
        PackageOperationAccess::unusable(*op) = true;
        finish(*op, std::move(read.error));
        co_return;
    }
    PackageOperationAccess::adoptManifest(*op, std::move(read.manifest));
    finish(*op, {});
}

} // namespace

float ManifestLoadOperation::progress() const {
    if (m_done) {
        return 1.0f;
    }
    return m_request ? m_request->progress() : 0.0f;
}

void detail::PackageOperationAccess::adoptManifest(const ManifestLoadOperation& fetch,
                                                   PackageManifest manifest) {
    AssetBundleManager::Impl& impl = *AssetBundleManager::instance().m_impl;
    if (impl.manifestFetch.get() == &fetch) {
        impl.manifest = std::move(manifest);
    }
}

float AssetLoadOperation::progress() const {
    if (m_done) {
        return 1.0f;
    }
    return m_download ? 0.9f * m_download->progress() : 0.9f;
}

// ---- the manager

AssetBundleManager& AssetBundleManager::instance() {
    static AssetBundleManager manager;
    return manager;
}

AssetBundleManager::AssetBundleManager() : m_impl(std::make_unique<Impl>()) {}
AssetBundleManager::~AssetBundleManager() = default;

void AssetBundleManager::setLogMode(LogMode mode) {
    m_impl->logMode = mode;
}

AssetBundleManager::LogMode AssetBundleManager::logMode() const {
    return m_impl->logMode;
}

void AssetBundleManager::setBaseDownloadingURL(std::string url) {
    m_impl->baseURL = std::move(url);
}

const std::string& AssetBundleManager::baseDownloadingURL() const {
    return m_impl->baseURL;
}

std::string AssetBundleManager::packageAddress(std::string_view packageName) const {
    std::string address = m_impl->baseURL;
    if (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address + "/" + std::string(platformName()) + "/" + std::string(packageName);
}

std::string AssetBundleManager::manifestAddress() const {
    return packageAddress(platformName());
}

void AssetBundleManager::clearManifest() {
    m_impl->manifest.reset();
    m_impl->manifestFetch.reset(); // a fetch still running finishes without a say
}

void AssetBundleManager::setManifest(PackageManifest manifest) {
    m_impl->manifest = std::move(manifest);
}

bool AssetBundleManager::hasManifest() const {
    return m_impl->manifest.has_value();
}

std::shared_ptr<ManifestLoadOperation> AssetBundleManager::loadManifestAsync(HttpRequest request) {
    Impl& impl = *m_impl;
    if (impl.manifestFetch && impl.manifestFetch->address() == request.url) {
        return impl.manifestFetch;
    }
    auto op = std::make_shared<ManifestLoadOperation>();
    PackageOperationAccess::address(*op) = request.url;
    impl.manifestFetch = op;
    impl.manifest.reset(); // the one of another address is no guide
    if (request.maxBodyBytes == 0) {
        request.maxBodyBytes = HttpClient::instance().settings().limits.manifestBytes;
    }
    if (!detail::startOnCurrentWorld(fetchManifest(op, std::move(request)))) {
        finish(*op, "cannot load '" + op->address() + "': there is no world to load it in");
    }
    return op;
}

std::shared_ptr<AssetLoadOperation> AssetBundleManager::loadAssetAsync(std::string_view packageName,
                                                                       std::string_view assetName) {
    Impl& impl = *m_impl;
    const std::string what =
        "'" + std::string(assetName) + "' from '" + std::string(packageName) + "'";
    if (!impl.manifest) {
        detail::bundleLog(LogLevel::Warning, "Cannot load " + what + ": there is no manifest");
        return nullptr;
    }
    const std::optional<ContentHash> hash = impl.manifest->find(platformName(), packageName);
    if (!hash) {
        detail::bundleLog(LogLevel::Warning, "Cannot load " + what +
                                                 ": the manifest has no such package for " +
                                                 std::string(platformName()));
        return nullptr;
    }

    auto op = std::make_shared<AssetLoadOperation>();
    PackageOperationAccess::names(*op, std::string(packageName), std::string(assetName));
    World* world = World::current();
    if (!world) {
        std::string error = "cannot load " + what + ": there is no world to load it in";
        detail::bundleLog(LogLevel::Error, error);
        fail(*op, std::move(error));
        return op;
    }

    // A download whose loads all ended before it did is settled here.
    const std::string name(packageName);
    if (auto fetch = impl.fetching.find(name);
        fetch != impl.fetching.end() && fetch->second.download->isDone()) {
        impl.settle(name, *fetch->second.download);
    }
    std::shared_ptr<Package> package;
    std::shared_ptr<PackageDownloadOperation> download;
    if (auto opened = impl.loaded.find(name);
        opened != impl.loaded.end() && opened->second.hash == *hash) {
        package = opened->second.package;
    } else if (auto fetch = impl.fetching.find(name);
               fetch != impl.fetching.end() && fetch->second.hash == *hash) {
        download = fetch->second.download;
    } else {
        // A new manifest hash replaces the fetch of an older version.
        download = loadFromCacheOrDownload(packageAddress(name), *hash);
        impl.fetching[name] = {*hash, download};
    }
    PackageOperationAccess::download(*op) = download;
    world->routines().start(loadAsset(op, *world, std::move(package), std::move(download)));
    return op;
}

const AssetBundleManager::LoadedPackage*
AssetBundleManager::loadedPackage(std::string_view name) const {
    auto found = m_impl->loaded.find(name);
    return found == m_impl->loaded.end() ? nullptr : &found->second;
}

void AssetBundleManager::unloadPackage(std::string_view name) {
    if (auto found = m_impl->loaded.find(name); found != m_impl->loaded.end()) {
        m_impl->loaded.erase(found);
    }
    if (auto found = m_impl->fetching.find(name); found != m_impl->fetching.end()) {
        m_impl->fetching.erase(found);
    }
}

void AssetBundleManager::reset() {
    m_impl = std::make_unique<Impl>();
}

} // namespace engine
