#include "engine/platform/Resources.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

#include <array>
#include <map>

namespace engine::resources {
namespace {

// In order of preference when two files differ only in their extension.
constexpr std::array<std::string_view, 9> kTextExtensions = {
    ".txt", ".json", ".xml", ".csv", ".yaml", ".yml", ".md", ".html", ".htm"};

std::vector<std::string>& addedFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// The rank of the file's text extension, or -1 when it is not a text resource. Sets stem.
int textExtensionRank(std::string_view fileName, std::string_view& stem) {
    const auto dot = fileName.rfind('.');
    if (fileName.empty() || fileName.front() == '.' || dot == std::string_view::npos) {
        return -1;
    }
    const std::string_view extension = fileName.substr(dot);
    for (std::size_t rank = 0; rank < kTextExtensions.size(); ++rank) {
        if (extension == kTextExtensions[rank]) {
            stem = fileName.substr(0, dot);
            return static_cast<int>(rank);
        }
    }
    return -1;
}

// A relative path of plain names: no "..", no ".", no empty parts, no backslashes.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    if (path.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::string join(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

struct Candidate {
    std::string path;
    std::size_t folderIndex = 0;
    int extensionRank = 0;
};

std::optional<std::string> readResource(const std::string& name, const std::string& path) {
    auto read = files::readText(path);
    if (!read) {
        log::error("[Resources] Resource '" + name + "': " + read.error);
        return std::nullopt;
    }
    return std::move(read.value);
}

} // namespace

void addSearchFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    addedFolders().push_back(std::move(folder));
}

void clearSearchFolders() {
    addedFolders().clear();
}

std::vector<std::string> searchFolders() {
    if (!addedFolders().empty()) {
        return addedFolders();
    }
    return {folders::shippedData() + "/resources"};
}

std::optional<std::string> loadText(std::string_view name) {
    if (name.empty() || !isSafeRelativePath(name)) {
        log::warning("[Resources] Not a resource name: '" + std::string(name) + "'");
        return std::nullopt;
    }
    for (const std::string& folder : searchFolders()) {
        for (std::string_view extension : kTextExtensions) {
            const std::string path = join(folder, std::string(name) + std::string(extension));
            if (files::isFile(path)) {
                return readResource(std::string(name), path);
            }
        }
    }
    return std::nullopt;
}

std::vector<TextResource> loadAllText(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    if (!isSafeRelativePath(folder)) {
        log::warning("[Resources] Not a resource folder: '" + std::string(folder) + "'");
        return {};
    }
    // The std::map orders the names; the first search folder, then the preferred extension wins.
    std::map<std::string, Candidate> chosen;
    const std::vector<std::string> searched = searchFolders();
    for (std::size_t folderIndex = 0; folderIndex < searched.size(); ++folderIndex) {
        const std::string directory = join(searched[folderIndex], folder);
        const auto entries = files::list(directory);
        if (!entries && !entries.notFound) {
            log::error("[Resources] " + entries.error);
        }
        for (const DirectoryEntry& entry : entries.value) {
            std::string_view stem;
            const int rank = entry.isDirectory ? -1 : textExtensionRank(entry.name, stem);
            if (rank < 0) {
                continue;
            }
            Candidate candidate{join(directory, entry.name), folderIndex, rank};
            auto [at, inserted] = chosen.try_emplace(join(folder, stem), candidate);
            if (!inserted && at->second.folderIndex == folderIndex &&
                rank < at->second.extensionRank) {
                at->second = std::move(candidate);
            }
        }
    }
    std::vector<TextResource> loaded;
    loaded.reserve(chosen.size());
    for (const auto& [name, candidate] : chosen) {
        if (auto text = readResource(name, candidate.path)) {
            loaded.push_back({name, std::move(*text)});
        }
    }
    return loaded;
}

std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view fileName) {
    if (fileName.empty() || !isSafeRelativePath(fileName)) {
        log::warning("[Resources] Not a resource file name: '" + std::string(fileName) + "'");
        return std::nullopt;
    }
    for (const std::string& folder : searchFolders()) {
        const std::string path = join(folder, fileName);
        if (files::isFile(path)) {
            auto read = files::readBytes(path);
            if (!read) {
                log::error("[Resources] Resource '" + std::string(fileName) + "': " + read.error);
                return std::nullopt;
            }
            return std::move(read.value);
        }
    }
    return std::nullopt;
}

} // namespace engine::resources
