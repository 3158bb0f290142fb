#include "engine/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::files {
namespace {

std::string failure(std::string_view what, std::string_view path, std::string_view cause) {
    std::string text = "cannot ";
    text += what;
    text += " '";
    text += path;
    text += "': ";
    text += cause;
    return text;
}

std::string failure(std::string_view what, std::string_view path, int error) {
    return failure(what, path, std::strerror(error));
}

fs::path toPath(std::string_view path) {
    return fs::path(std::string(path));
}

// Opens with retries on interruption; -1 and errno on failure.
int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

template <class Buffer>
FileResult<Buffer> readAll(std::string_view path) {
    FileResult<Buffer> result;
    const std::string name(path);
    const int fd = openRetrying(name, O_RDONLY);
    if (fd < 0) {
        result.notFound = errno == ENOENT;
        result.error = failure("read", path, errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.error = failure("read", path, EISDIR);
        return result;
    }
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.error = failure("read", path, errno);
            result.value.clear();
            break;
        }
        if (n == 0) {
            break;
        }
        result.value.insert(result.value.end(), chunk, chunk + n);
    }
    ::close(fd);
    return result;
}

bool writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string temporaryPrefix(std::string_view path) {
    return toPath(path).filename().string() + ".tmp-";
}

// Makes a completed rename survive a power cut; the write itself has succeeded either way.
void syncFolderOf(const std::string& path) {
#ifndef __EMSCRIPTEN__
    std::string folder = toPath(path).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

FileStatus writeAtomically(std::string_view path, const char* data, std::size_t size) {
    static unsigned long long counter = 0;
    const std::string target(path);
    const std::string temporary = (toPath(path).parent_path() / temporaryPrefix(path)).string() +
                                  std::to_string(::getpid()) + "-" + std::to_string(++counter);

    const int fd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        return {failure("write", path, errno)};
    }
    int error = 0;
    if (!writeFully(fd, data, size) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno; // some file systems report a full disk only here
    }
#ifdef __EMSCRIPTEN__
    // The web's in-memory file system keeps a replaced entry findable after a rename over it;
    // remove it first. Nothing is at stake: that file system does not survive a crash anyway.
    if (error == 0) {
        ::unlink(target.c_str());
    }
#endif
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {failure("write", path, error)};
    }
    syncFolderOf(target);
    return {};
}

} // namespace

bool exists(std::string_view path) {
    std::error_code ignored;
    return fs::exists(toPath(path), ignored);
}

bool isFile(std::string_view path) {
    std::error_code ignored;
    return fs::is_regular_file(toPath(path), ignored);
}

bool isDirectory(std::string_view path) {
    std::error_code ignored;
    return fs::is_directory(toPath(path), ignored);
}

FileResult<std::string> readText(std::string_view path) {
    return readAll<std::string>(path);
}

FileResult<std::vector<std::uint8_t>> readBytes(std::string_view path) {
    return readAll<std::vector<std::uint8_t>>(path);
}

FileStatus writeText(std::string_view path, std::string_view text) {
    return writeAtomically(path, text.data(), text.size());
}

FileStatus writeBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
    return writeAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FileStatus createDirectories(std::string_view path) {
    std::error_code error;
    fs::create_directories(toPath(path), error);
    if (error) {
        return {failure("create folder", path, error.message())};
    }
    if (!isDirectory(path)) {
        return {failure("create folder", path, "a file is in the way")};
    }
    return {};
}

FileStatus removeRecursively(std::string_view path) {
    std::error_code error;
    fs::remove_all(toPath(path), error);
    if (error) {
        return {failure("delete", path, error.message())};
    }
    return {};
}

FileStatus renameWithoutReplacing(std::string_view from, std::string_view to) {
    std::error_code error;
    if (fs::exists(toPath(to), error) || error) {
        return {failure("rename", from, "'" + std::string(to) + "' already exists")};
    }
    fs::rename(toPath(from), toPath(to), error);
    if (error) {
        return {failure("rename", from, error.message())};
    }
    return {};
}

FileResult<std::vector<DirectoryEntry>> list(std::string_view folder) {
    FileResult<std::vector<DirectoryEntry>> result;
    std::error_code error;
    fs::directory_iterator it(toPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        result.value.push_back({it->path().filename().string(), it->is_directory(ignored)});
    }
    if (error) {
        result.notFound = error == std::errc::no_such_file_or_directory;
        result.error = failure("list", folder, error.message());
        result.value.clear();
        return result;
    }
    std::sort(result.value.begin(), result.value.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return result;
}

void removeStaleTemporaries(std::string_view path) {
    const fs::path folder = toPath(path).parent_path();
    const std::string prefix = temporaryPrefix(path);
    const auto entries = list(folder.empty() ? "." : folder.string());
    for (const DirectoryEntry& entry : entries.value) {
        if (!entry.isDirectory && entry.name.starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(folder / entry.name, ignored);
        }
    }
}

} // namespace engine::files
