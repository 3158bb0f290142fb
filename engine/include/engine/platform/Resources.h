#pragma once
// Text resources shipped with the application: files below the "resources" folder of the shipped
// data, named by their path relative to it without the extension ("ApplicationInfo",
// "Localisation/en"). Other shipped files there (fonts) are read as bytes by their file name.
//
// Text resources are files with a text extension, in lower case: .txt, .json, .xml, .csv, .yaml,
// .yml, .md, .html, .htm. Other files (images, hidden files) are not text resources. Names use "/"
// on every platform and may not leave the search folder ("..", absolute paths).

#include <cstdint>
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
// <shipped data>/resources; once a folder is added, only the added folders are searched.
void addSearchFolder(std::string folder);
// Returns to the default search list.
void clearSearchFolders();
// The folders searched now, first searched first.
std::vector<std::string> searchFolders();

// The text of a named resource; none when there is no such resource. Where several files share
// a name, the first search folder wins, and within a folder the extension listed first above.
std::optional<std::string> loadText(std::string_view name);
// Every text resource directly in a folder ("Localisation"; "" for the top), sorted by name in
// byte order, each name once (the same rule as loadText picks which file). Files that cannot be
// read are left out with a logged error.
std::vector<TextResource> loadAllText(std::string_view folder);

// The bytes of any shipped file below the search folders, named with its extension
// ("Fonts/NotoSans-Regular.ttf"); the first search folder that has it wins. None when no folder
// has it, or (logged) when it cannot be read.
std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view fileName);

} // namespace resources
} // namespace engine
