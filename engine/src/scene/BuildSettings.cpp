/*
 * Reads the ordered list of scene paths of a build from JSON and translates between scene names
 * and build indices. load fetches the text and hands it to fromText, which checks the shape and
 * fills the list; indexOf and nameOf then work on that list. A scene's position in the list is its
 * build index, so the order and the gaps are kept.
 */
#include "engine/scene/BuildSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/scene/FieldContext.h"
#include "scene/SceneDocument.h"

namespace engine {

std::optional<BuildSettings> BuildSettings::load(std::string_view path) {
    FileResult<std::string> text = files::readText(path);
    if (!text) {
        log::error("[BuildSettings] Cannot read the build settings: " + text.error);
        return std::nullopt;
    }
    return fromText(text.value, path);
}

std::optional<BuildSettings> BuildSettings::fromText(std::string_view text,
                                                     std::string_view fileName) {
    JsonTree document;
    if (!detail::parseDocument(text, fileName, document)) {
        return std::nullopt;
    }
    const std::string file(fileName);
    if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array()) {
        log::error("[BuildSettings] " + file + ": expected {\"scenes\": [paths...]}, got " +
                   describeJson(document));
        return std::nullopt;
    }
    BuildSettings settings;
    const JsonTree& scenes = document["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].is_string() && !scenes[i].get_ref<const std::string&>().empty()) {
            settings.scenes.push_back(scenes[i].get<std::string>());
        } else {
            log::error("[BuildSettings] " + file + ": scenes[" + std::to_string(i) +
                       "]: expected a path, got " + describeJson(scenes[i]));
            // An empty path holds the place of a bad entry, so the scenes after it keep their
            // index: in ["a", 5, "b"] the last one stays at 2.
            settings.scenes.emplace_back();
        }
    }
    return settings;
}

int BuildSettings::indexOf(std::string_view sceneName) const {
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // Placeholders of bad entries are skipped. If two paths give the same scene name, the
        // lower index wins.
        if (!scenes[i].empty() && sceneNameOf(scenes[i]) == sceneName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string BuildSettings::nameOf(int buildIndex) const {
    // An index outside the list gives an empty name instead of an error, which covers the -1 that
    // indexOf returns for an unknown scene.
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        return {};
    }
    return sceneNameOf(scenes[static_cast<std::size_t>(buildIndex)]);
}

std::string BuildSettings::sceneNameOf(std::string_view path) {
    return detail::documentName(path);
}

} // namespace engine
