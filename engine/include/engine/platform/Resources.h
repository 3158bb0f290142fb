#pragma once
// Text resources shipped with the application: files below the "resources" folder of the shipped
// data, named by their path relative to it without the extension ("ApplicationInfo",
// "Localisation/en").
//
// Text resources are files with a text extension, in lower case: .txt, .json, .xml, .csv, .yaml,
// .yml, .md, .html, .htm. Other files (images, hidden files) are not text resources. Names use "/"
// on every platform and may not leave the search folder ("..", absolute paths).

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

} // namespace resources
} // namespace engine
