/*
 * Works out the engine's four folders from the given settings, fills gaps from environment
 * variables and built-in places, and keeps the result as one process-wide value. The first use of
 * state() resolves it from empty settings, so the getters work before configureFolders() runs,
 * though nothing has been created on disk by then. configureFolders() replaces the whole value and
 * then creates the persistent and cache folders. The getters return references into that value, so
 * text read through them changes with the next configuration.
 */
#include "engine/platform/Folders.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct FolderState {
    std::string persistent;
    std::string shippedData;
    std::string data;
    std::string temporaryCache;
};

// Absolute and without a trailing separator, so that folder + "/" + name is always right.
std::string normalised(const fs::path& path) {
    std::error_code ignored;
    fs::path absolute = fs::absolute(path, ignored).lexically_normal();
    std::string text = absolute.string();
    // The size check keeps the root as "/", while "/srv/game/" becomes "/srv/game".
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

#ifndef __EMSCRIPTEN__
// An environment variable if it holds an absolute path (relative ones are ignored, as the XDG
// conventions ask).
fs::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? fs::path(value) : fs::path();
}

fs::path homeFolder() {
    fs::path home = absoluteFromEnvironment("HOME");
    if (home.empty()) {
        std::error_code ignored;
        // Should this fail too, home stays empty and normalised() makes the remaining relative
        // path absolute from the working directory.
        home = fs::temp_directory_path(ignored);
    }
    return home;
}

fs::path userFolder(const char* variable, const char* fallbackBelowHome) {
    fs::path base = absoluteFromEnvironment(variable);
    // With HOME=/home/me, XDG_DATA_HOME unset and the name "engine", persistent becomes
    // /home/me/.local/share/engine.
    return base.empty() ? homeFolder() / fallbackBelowHome : base;
}

fs::path executableFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // Where the /proc link cannot be read, the working directory stands in.
    return error ? fs::current_path(error) : executable.parent_path();
}
#endif

std::string defaultPersistent(const std::string& name) {
#ifdef __EMSCRIPTEN__
    (void)name;
    return "/persistent";
#else
    return normalised(userFolder("XDG_DATA_HOME", ".local/share") / name);
#endif
}

std::string defaultTemporaryCache(const std::string& name) {
#ifdef __EMSCRIPTEN__
    return "/tmp/" + name;
#else
    return normalised(userFolder("XDG_CACHE_HOME", ".cache") / name);
#endif
}

std::string defaultData() {
#ifdef __EMSCRIPTEN__
    return "/data";
#else
    return normalised(executableFolder() / "data");
#endif
}

FolderState resolve(const FolderSettings& settings) {
    const std::string name =
        settings.applicationName.empty() ? std::string("engine") : settings.applicationName;
    FolderState state;
    state.persistent =
        settings.persistent.empty() ? defaultPersistent(name) : normalised(settings.persistent);
    state.temporaryCache = settings.temporaryCache.empty() ? defaultTemporaryCache(name)
                                                           : normalised(settings.temporaryCache);
    // data is settled before shippedData because each falls back on the other: with only
    // shippedData set, data takes it, and with only data set, shippedData copies the finished
    // state.data.
    if (!settings.data.empty()) {
        state.data = normalised(settings.data);
    } else if (!settings.shippedData.empty()) {
        state.data = normalised(settings.shippedData);
    } else {
        state.data = defaultData();
    }
    state.shippedData =
        settings.shippedData.empty() ? state.data : normalised(settings.shippedData);
    return state;
}

FolderState& state() {
    static FolderState instance = resolve({});
    return instance;
}

} // namespace

bool configureFolders(const FolderSettings& settings) {
    state() = resolve(settings);
    bool ok = true;
    for (const std::string* folder : {&state().persistent, &state().temporaryCache}) {
        // A failure is logged and the loop goes on, so both folders are tried; the new paths stay
        // in force even when false is returned.
        if (FileStatus status = files::createDirectories(*folder); !status) {
            log::error("[Folders] " + status.error);
            ok = false;
        }
    }
    return ok;
}

namespace folders {

const std::string& persistent() {
    return state().persistent;
}
const std::string& shippedData() {
    return state().shippedData;
}
const std::string& data() {
    return state().data;
}
const std::string& temporaryCache() {
    return state().temporaryCache;
}

} // namespace folders
} // namespace engine
