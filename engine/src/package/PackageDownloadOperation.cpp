#include "PackageOperations.h"
#include "engine/net/Http.h"
#include "engine/platform/DownloadCache.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace engine {

using detail::PackageOperationAccess;

namespace {

void succeed(PackageDownloadOperation& op, std::unique_ptr<Package> package, bool fromCache) {
    PackageOperationAccess::package(op) = std::move(package);
    PackageOperationAccess::fromCache(op) = fromCache;
    PackageOperationAccess::transfer(op).reset();
    PackageOperationAccess::done(op) = true;
}

// alreadyLogged: the part that found the fault has logged it.
void fail(PackageDownloadOperation& op, std::string_view cause, bool alreadyLogged = false) {
    std::string& error = PackageOperationAccess::error(op);
    error = "cannot load '" + op.address() + "': " + std::string(cause);
    if (!alreadyLogged) {
        detail::bundleLog(LogLevel::Error, error);
    }
    PackageOperationAccess::transfer(op).reset();
    PackageOperationAccess::done(op) = true;
}

// A server that answers a missing file with its HTML error or home page says so with status 200.
bool looksLikeHtml(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && std::isspace(bytes[i])) {
        ++i;
    }
    std::string start;
    for (; i < bytes.size() && start.size() < 5; ++i) {
        start += static_cast<char>(std::tolower(bytes[i]));
    }
    return start == "<!doc" || start == "<html";
}

// The package's name in messages: the address's file name.
std::string packageName(std::string_view address) {
    return std::string(detail::lastSegment(address.substr(0, address.find_first_of("?#"))));
}

// Opens the cached entry; false when there is none to use and the package must be downloaded.
bool openFromCache(PackageDownloadOperation& op) {
    if (!downloadcache::isCached(op.address(), op.hash())) {
        return false;
    }
    // A corrupt entry is dropped (and logged) by the cache and then reads as not found.
    FileResult<std::vector<std::uint8_t>> bytes = downloadcache::load(op.address(), op.hash());
    if (!bytes) {
        if (!bytes.notFound) {
            detail::bundleLog(LogLevel::Warning, "Cannot read the cached '" + op.address() +
                                                     "', downloading it again: " + bytes.error);
        }
        return false;
    }
    PackageOpenResult opened = Package::open(bytes.value, packageName(op.address()));
    if (!opened) {
        fail(op, opened.error, true); // logged by the package
        return true;
    }
    detail::bundleLog(LogLevel::Info, "'" + op.address() + "' from the download cache");
    succeed(op, std::move(opened.package), true);
    return true;
}

Routine<> cacheOrDownload(std::shared_ptr<PackageDownloadOperation> op) {
    std::shared_ptr<HttpOperation> request;
    detail::AbandonGuard guard([op, &request] {
        if (request) {
            request->cancel();
        }
        if (!op->isDone()) {
            fail(*op, detail::kStoppedText);
        }
    });
    co_await nextFrame(); // never done inside the call that asked for it

    if (openFromCache(*op)) {
        co_return;
    }
    detail::bundleLog(LogLevel::Info, "Downloading '" + op->address() + "'");
    HttpRequest get = HttpRequest::get(op->address());
    get.maxBodyBytes = HttpClient::instance().settings().limits.packageBytes;
    request = HttpClient::instance().send(std::move(get));
    PackageOperationAccess::transfer(*op) = request;
    co_await waitFor(request);
    if (!request->succeeded()) {
        PackageOperationAccess::timedOut(*op) = request->timedOut();
        fail(*op, request->error());
        co_return;
    }

    const std::span<const std::uint8_t> bytes = request->bytes();
    const ContentHash received = ContentHash::of(bytes);
    if (received != op->hash()) {
        std::string cause =
            "hash mismatch: expected " + op->hash().toText() + " got " + received.toText();
        if (looksLikeHtml(bytes)) {
            cause += " (the server sent an HTML page, not a package)";
        }
        fail(*op, cause);
        co_return;
    }
    // Opened before it is stored: bytes that do not open never reach the cache.
    PackageOpenResult opened = Package::open(bytes, packageName(op->address()));
    if (!opened) {
        fail(*op, opened.error, true); // logged by the package
        co_return;
    }
    // A failed store is logged by the cache; the package is good all the same.
    downloadcache::store(op->address(), op->hash(), bytes);
    succeed(*op, std::move(opened.package), false);
}

} // namespace

float PackageDownloadOperation::progress() const {
    if (m_done) {
        return 1.0f;
    }
    return m_transfer ? 0.9f * m_transfer->progress() : 0.0f;
}

std::shared_ptr<PackageDownloadOperation> loadFromCacheOrDownload(std::string address,
                                                                  ContentHash hash) {
    auto op = std::make_shared<PackageDownloadOperation>();
    PackageOperationAccess::address(*op) = std::move(address);
    PackageOperationAccess::hash(*op) = hash;
    if (!detail::startOnCurrentWorld(cacheOrDownload(op))) {
        fail(*op, "there is no world to load it in");
    }
    return op;
}

} // namespace engine
