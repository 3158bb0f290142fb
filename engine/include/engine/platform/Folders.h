#pragma once
// The platform folders: where the application keeps its data.
//
//   persistent      writable, survives restarts (preferences, download cache, cached data)
//   shippedData     read-only data shipped with the application (scenes, resources, packages)
//   data            the application's own data folder
//   temporaryCache  writable, may be cleared by the system at any time
//
// The application sets them once at start-up (configureFolders); until then they follow the
// platform's conventions for the application name "engine":
//
//                   native                                   web
//   persistent      $XDG_DATA_HOME/<name>                    /persistent
//                   (or $HOME/.local/share/<name>)
//   data            the "data" folder next to the executable /data
//   shippedData     the data folder                          /data
//   temporaryCache  $XDG_CACHE_HOME/<name>                   /tmp/<name>
//                   (or $HOME/.cache/<name>)
//
// Paths are absolute, without a trailing separator.

#include <string>

namespace engine {

struct FolderSettings {
    std::string applicationName; // used for the per-user folders, e.g. "Zelvar"
    std::string shippedData;     // empty: the data folder
    std::string persistent;      // empty: $XDG_DATA_HOME/<name> (web: /persistent)
    std::string data;            // empty: the shipped data folder, or the platform's default
    std::string temporaryCache;  // empty: $XDG_CACHE_HOME/<name> (web: /tmp/<name>)
};

// Sets the folders and creates the writable ones (persistent, temporary cache). Paths are made
// absolute. False, with a logged cause, when a writable folder cannot be created; the folders are
// set all the same.
bool configureFolders(const FolderSettings& settings);

namespace folders {
const std::string& persistent();
const std::string& shippedData();
const std::string& data();
const std::string& temporaryCache();
} // namespace folders

} // namespace engine
