#pragma once
// Files and folders on the platform's file system (natively the disk, on the web the in-memory
// file system). Every operation reports failure as a value with a text that names the path and the
// cause ("cannot write '/data/a.json': Permission denied"); nothing throws.
//
// Writes are atomic: the content goes to a temporary file next to the target, is synced to the
// storage, and then replaces the target by a rename. A crash at any moment leaves either the old
// file or the new one, never a mix. The temporaries are named "<file>.tmp-<process>-<n>"; one
// left behind by a crash is harmless and removeStaleTemporaries() clears it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Success, or why an operation failed.
struct FileStatus {
    std::string error; // empty on success

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// A value read from the file system, or why it could not be read.
template <class T>
struct FileResult {
    T value{};         // meaningful when ok()
    std::string error; // empty on success
    bool notFound = false;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

struct DirectoryEntry {
    std::string name; // the entry's name inside its folder
    bool isDirectory = false;
};

namespace files {

bool exists(std::string_view path); // a file or a folder
bool isFile(std::string_view path);
bool isDirectory(std::string_view path);

FileResult<std::string> readText(std::string_view path);
FileResult<std::vector<std::uint8_t>> readBytes(std::string_view path);

// Replaces the file atomically. The folder must exist.
FileStatus writeText(std::string_view path, std::string_view text);
FileStatus writeBytes(std::string_view path, std::span<const std::uint8_t> bytes);

// Creates the folder and its missing parents; an existing folder is fine.
FileStatus createDirectories(std::string_view path);
// Deletes a file, or a folder with everything in it; a path that does not exist is fine.
FileStatus removeRecursively(std::string_view path);
// Renames a file or folder; fails rather than replace an existing target.
FileStatus renameWithoutReplacing(std::string_view from, std::string_view to);
// The entries of a folder sorted by name (byte order), so listings are the same everywhere.
FileResult<std::vector<DirectoryEntry>> list(std::string_view folder);

// Removes the temporaries an interrupted atomic write of this file left next to it.
void removeStaleTemporaries(std::string_view path);

} // namespace files
} // namespace engine
