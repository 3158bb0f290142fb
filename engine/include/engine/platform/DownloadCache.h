#pragma once
// The download cache of model packages, kept in the persistent folder ("download-cache").

#include <string>

namespace engine::downloadcache {

// The folder that holds cached downloads.
std::string folder();
// Deletes every cached download. False (with a logged cause) when something could not be removed.
bool clear();

} // namespace engine::downloadcache
