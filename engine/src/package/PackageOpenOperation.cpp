#include "PackageOperations.h"
#include "engine/platform/Files.h"

#include <cstdint>
#include <vector>

namespace engine {

using detail::PackageOperationAccess;

namespace {

void finish(PackageOpenOperation& op, PackageOpenResult result) {
    op.result() = std::move(result);
    PackageOperationAccess::done(op) = true;
}

void fail(PackageOpenOperation& op, std::string error) {
    detail::bundleLog(LogLevel::Error, error);
    PackageOpenResult result;
    result.error = std::move(error);
    finish(op, std::move(result));
}

// Reads in one frame and opens in the next, so that neither a large read nor a large parse
// shares its frame with the other.
Routine<> openOverFrames(std::shared_ptr<PackageOpenOperation> op) {
    detail::AbandonGuard guard([op] {
        if (!op->isDone()) {
            fail(*op, "cannot open '" + op->path() + "': " + std::string(detail::kStoppedText));
        }
    });
    co_await nextFrame();
    FileResult<std::vector<std::uint8_t>> bytes = files::readBytes(op->path());
    if (!bytes) {
        fail(*op, bytes.error);
        co_return;
    }
    PackageOperationAccess::read(*op) = true;
    co_await nextFrame();
    // The package logs its own failure.
    finish(*op, Package::open(bytes.value, std::string(detail::lastSegment(op->path()))));
}

} // namespace

float PackageOpenOperation::progress() const {
    return m_done ? 1.0f : m_read ? 0.5f : 0.0f;
}

std::shared_ptr<PackageOpenOperation> openPackageFileAsync(std::string path) {
    auto op = std::make_shared<PackageOpenOperation>();
    PackageOperationAccess::path(*op) = std::move(path);
    if (!detail::startOnCurrentWorld(openOverFrames(op))) {
        fail(*op, "cannot open '" + op->path() + "': there is no world to load it in");
    }
    return op;
}

} // namespace engine
