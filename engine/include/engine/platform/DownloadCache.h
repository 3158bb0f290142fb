#pragma once
// The download cache of model packages, kept in the persistent folder ("download-cache").
//
// Entries are keyed by (address, content hash): a package downloaded from an address is found
// again at the hash the manifest gives it. Each address keeps one entry; storing a new version
// drops the old one. Loading checks the bytes against the hash, so a corrupt or tampered entry
// is dropped (with a log line) and reads as not cached.
//
//     if (downloadcache::isCached(address, hash)) {
//         FileResult<std::vector<std::uint8_t>> bytes = downloadcache::load(address, hash);
//     }

#include "engine/data/ContentHash.h"
#include "engine/platform/Files.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::downloadcache {

// The folder that holds cached downloads.
std::string folder();
// Deletes every cached download. False (with a logged cause) when something could not be removed.
bool clear();

bool isCached(std::string_view address, const ContentHash& hash);
// Stores a download. Refused, with a logged cause, when the bytes do not have the hash.
FileStatus store(std::string_view address, const ContentHash& hash,
                 std::span<const std::uint8_t> bytes);
// The cached bytes; notFound when there is no such entry or the entry was corrupt (and dropped).
FileResult<std::vector<std::uint8_t>> load(std::string_view address, const ContentHash& hash);

} // namespace engine::downloadcache
