#pragma once
// Parsing of scene and template texts, shared by the readers of files.

#include "engine/platform/Json.h"

#include <string>
#include <string_view>

namespace engine::detail {

// Parses a document; a text that is not JSON is one logged error naming the file and the place.
bool parseDocument(std::string_view text, std::string_view fileName, JsonTree& out,
                   std::string* error = nullptr);

} // namespace engine::detail

namespace engine::detail {

// The name of a scene or template file: its file name without the folder, ".json" and a
// ".scene" or ".template" before it ("scenes/Start.scene.json" -> "Start").
std::string documentName(std::string_view path);

} // namespace engine::detail
