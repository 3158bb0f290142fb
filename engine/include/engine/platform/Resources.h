#pragma once
// Text resources shipped with the application: files below the "resources" folder of the shipped
// data, named by their path relative to it without the extension ("ApplicationInfo",
// "Localisation/en").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextResource {
    std::string name; // "Localisation/en"
    std::string text;
};

namespace resources {

// Adds a folder to search (the first added is searched first). By default the search list is
// <shipped data>/resources.
void addSearchFolder(std::string folder);
void clearSearchFolders();

// The text of a named resource; none when there is no such resource.
std::optional<std::string> loadText(std::string_view name);
// Every text resource directly in a folder ("Localisation"), sorted by name.
std::vector<TextResource> loadAllText(std::string_view folder);

} // namespace resources
} // namespace engine
