#pragma once
// Build settings: the ordered list of scene files the application ships. A scene's build index is
// its place in the list, its name the file's stem.
//
//     build-settings.json:  {"scenes": ["scenes/Start.scene.json", "scenes/Main.scene.json"]}
//
// Paths are relative to the data folder the scene manager is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BuildSettings {
    std::vector<std::string> scenes;

    // Reads a settings file; none (logged) when it cannot be read or is not such a document.
    // An entry that is not a path is logged and kept empty, so later build indices stay.
    static std::optional<BuildSettings> load(std::string_view path);
    static std::optional<BuildSettings> fromText(std::string_view text, std::string_view fileName);

    int sceneCount() const { return static_cast<int>(scenes.size()); }
    // The build index of a scene name ("Start"), or -1.
    int indexOf(std::string_view sceneName) const;
    // The name of the scene at a build index; empty when there is none.
    std::string nameOf(int buildIndex) const;
    // "scenes/Start.scene.json" -> "Start".
    static std::string sceneNameOf(std::string_view path);
};

} // namespace engine
