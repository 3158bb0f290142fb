#pragma once
// Model packages by name from a package server, kept in the download cache, and the templates
// they hold loaded into the world.
//
// A package server has one folder per platform (platformName()): the packages, and the manifest
// of their content hashes (PackageManifest.h) in a file named after the folder:
//
//     <base>/Linux/Linux            the manifest
//     <base>/Linux/tablearvelund.glb
//
//     AssetBundleManager& bundles = AssetBundleManager::instance();
//     bundles.setBaseDownloadingURL("https://packages.example/bundles");
//     auto manifest = bundles.loadManifestAsync(HttpRequest::get(bundles.manifestAddress()));
//     co_await waitFor(manifest);                         // in a routine
//     std::shared_ptr<AssetLoadOperation> table =
//         bundles.loadAssetAsync("tablearvelund.glb", "TableArvelund");
//     co_await waitFor(table);
//     if (table && table->result()) { instantiate(*table->result(), nullptr); }
//
// The manifest is fetched once per start: every load that asks for it while the fetch runs, and
// every one after, shares that fetch and its outcome (a failure too), so a server that does not
// answer costs one wait, not one per article. A package is fetched once: from the download cache
// when it holds the manifest's hash for the package's address, otherwise downloaded, checked
// against that hash, opened and only then stored, so the cache never holds bytes that are not the
// package the manifest names. Loads of the same package that overlap share one download; later
// loads use the package already opened.
//
// Every operation runs as a routine of the world that is current when it starts, and completes in
// a later frame of it; nothing blocks the frame loop. Without a world an operation fails at once.
// When the world stops the routine (destroyed, or every routine stopped) the operation ends
// with an error, so nobody waits on it forever. Failures are values: error() names the cause, and
// each failure logs one line, from here or from the part that found it (Package, DownloadCache).
//
// Everything runs on the main thread; nothing here is thread-safe.

#include "engine/core/Routine.h"
#include "engine/data/ContentHash.h"
#include "engine/net/Http.h"
#include "engine/package/Package.h"
#include "engine/package/PackageManifest.h"
#include "engine/scene/ObjectTemplate.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
struct PackageOperationAccess;
} // namespace detail

// The platform's folder on a package server: "Linux" natively, "WebGL" in the web build.
std::string_view platformName();

// The manifest fetched by the asset-bundle manager (loadManifestAsync); on success the manager
// holds it.
class ManifestLoadOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    float progress() const override;

    const std::string& address() const { return m_address; }
    // Empty while running and on success; otherwise the request's failure ("HTTP 404 Not Found",
    // "stalled: ...") or why the text is no manifest ("<address>: not JSON: starts with ...").
    const std::string& error() const { return m_error; }
    bool succeeded() const { return m_done && m_error.empty(); }
    // The server did not answer in time (HttpOperation::timedOut).
    bool timedOut() const { return m_timedOut; }
    // The request succeeded, but what came is no manifest.
    bool unusable() const { return m_unusable; }

private:
    friend struct detail::PackageOperationAccess;

    std::string m_address;
    std::string m_error;
    std::shared_ptr<const AsyncOperation> m_request; // while it runs, for progress
    bool m_timedOut = false;
    bool m_unusable = false;
    bool m_done = false;
};

// Opening a package file over frames: read in one frame, opened in the next.
class PackageOpenOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    float progress() const override;

    const std::string& path() const { return m_path; }
    // Complete once done: the package (which the caller may move out), or why there is none.
    PackageOpenResult& result() { return m_result; }
    const PackageOpenResult& result() const { return m_result; }

private:
    friend struct detail::PackageOperationAccess;

    std::string m_path;
    PackageOpenResult m_result;
    bool m_read = false;
    bool m_done = false;
};

// path is a file on the platform's file system; the package is named after the file.
std::shared_ptr<PackageOpenOperation> openPackageFileAsync(std::string path);

// A package from the download cache, or downloaded and then cached.
class PackageDownloadOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    // The share of the download received while it runs; 1 once done.
    float progress() const override;

    const std::string& address() const { return m_address; }
    const ContentHash& hash() const { return m_hash; }

    // Null while running and when the load failed.
    std::shared_ptr<Package> package() const { return m_package; }
    // Empty while running and on success; otherwise "cannot load '<address>': <cause>", with
    // causes such as "HTTP 404 Not Found", "stalled: ...", "refused: the body is larger than the
    // limit of 256 MiB (268435456 bytes)" or "hash mismatch: expected <hash> got <hash>".
    const std::string& error() const { return m_error; }
    bool succeeded() const { return m_done && m_package != nullptr; }
    // The download failed because the server did not answer in time (HttpOperation::timedOut).
    bool timedOut() const { return m_timedOut; }
    // True when the package came from the download cache rather than the network.
    bool fromCache() const { return m_fromCache; }

private:
    friend struct detail::PackageOperationAccess;

    std::string m_address;
    ContentHash m_hash;
    std::shared_ptr<const AsyncOperation> m_transfer; // the download in flight, for progress
    std::shared_ptr<Package> m_package;
    std::string m_error;
    bool m_fromCache = false;
    bool m_timedOut = false;
    bool m_done = false;
};

// Loads the package at address with the given hash: from the download cache when it has the
// entry, otherwise by an HTTP GET (Http.h), limited to the client's DownloadLimits::packageBytes,
// whose bytes must have the hash and open as a package before they are stored in the cache. A store
// that fails (a read-only or full disk) is logged by the cache and the package is delivered all the
// same.
std::shared_ptr<PackageDownloadOperation> loadFromCacheOrDownload(std::string address,
                                                                  ContentHash hash);

// One template loaded from a package by the asset-bundle manager.
class AssetLoadOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    // Follows the package's download, then 1 once done.
    float progress() const override;

    const std::string& packageName() const { return m_packageName; }
    const std::string& assetName() const { return m_assetName; }

    // The loaded template; null while running and when the load failed. It owns its objects, so
    // it stays usable when the package is unloaded.
    std::shared_ptr<ObjectTemplate> result() const { return m_template; }
    // The template's objects that show one of the package's meshes.
    const std::vector<MeshAssignment>& meshes() const { return m_meshes; }
    // The package the template came from; null when the load failed before it was opened.
    std::shared_ptr<Package> package() const { return m_package; }
    // Empty while running and on success; otherwise why the load failed (the download's error,
    // or the package's when it lacks the template).
    const std::string& error() const { return m_error; }
    // The package's download failed because the server did not answer in time.
    bool timedOut() const { return m_timedOut; }

private:
    friend struct detail::PackageOperationAccess;

    std::string m_packageName;
    std::string m_assetName;
    std::shared_ptr<const AsyncOperation> m_download; // while the package is fetched
    std::shared_ptr<ObjectTemplate> m_template;
    std::vector<MeshAssignment> m_meshes;
    std::shared_ptr<Package> m_package;
    std::string m_error;
    bool m_timedOut = false;
    bool m_done = false;
};

// The process-wide register of model packages from the package server.
class AssetBundleManager {
public:
    static AssetBundleManager& instance();

    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // Which of the package code's own lines reach the log; errors always do.
    enum class LogMode { All, WarningsAndErrors, ErrorsOnly };
    void setLogMode(LogMode mode);
    LogMode logMode() const;

    // The server's base address; a package's address is url + "/" + platformName() + "/" +
    // package name (a trailing "/" of url is not doubled).
    void setBaseDownloadingURL(std::string url);
    const std::string& baseDownloadingURL() const;
    std::string packageAddress(std::string_view packageName) const;
    // url + "/" + platformName() + "/" + platformName(): where the server keeps the manifest.
    std::string manifestAddress() const;

    // Forgets the manifest and the outcome of its fetch: the next loadManifestAsync fetches again.
    void clearManifest();
    void setManifest(PackageManifest manifest);
    bool hasManifest() const;

    // Fetches the manifest at request.url (normally manifestAddress()), with the request's
    // method, headers and time-outs and, unless it names its own, the client's
    // DownloadLimits::manifestBytes; on success the manager holds the manifest. Once per start:
    // while the fetch for that address runs and after it ended, every call gets the same
    // operation, failed or not, until clearManifest() or reset(). Without a world the operation
    // fails at once. Nothing is logged here: the caller reports a failure once.
    std::shared_ptr<ManifestLoadOperation> loadManifestAsync(HttpRequest request);

    // Loads (downloads through the download cache when needed, at the manifest's hash) the
    // package and then the named template into the current world. Null, with a logged warning,
    // when the load cannot start: there is no manifest, or the package is not in the manifest
    // for platformName().
    std::shared_ptr<AssetLoadOperation> loadAssetAsync(std::string_view packageName,
                                                       std::string_view assetName);

    // A package opened by an earlier load, at the manifest hash it was loaded at.
    struct LoadedPackage {
        std::string name;
        ContentHash hash;
        std::shared_ptr<Package> package;
    };
    const LoadedPackage* loadedPackage(std::string_view name) const;
    // Forgets the package, and a download of it in flight (whose loads still finish); the next
    // load fetches it again. Templates already loaded stay usable.
    void unloadPackage(std::string_view name);
    // Forgets everything: packages, downloads in flight, manifest, base address, log mode. For
    // tests.
    void reset();

private:
    friend struct detail::PackageOperationAccess;
    struct Impl;

    AssetBundleManager();
    ~AssetBundleManager();

    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
