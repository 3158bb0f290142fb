#pragma once
// Checks a set of language files before they are shipped or uploaded to the text server:
// malformed XML (with line and column), documents that are not language files, text ids repeated
// within a file, and text ids that one language has and another lacks. Problems are returned as
// values, in file order; an empty list means the files are fine.

#include <string>
#include <vector>

namespace Brenvik::BUtilities::Localisation {

struct LanguageFileProblem {
    enum class Kind {
        CannotRead,       // the file could not be read (missing, a folder, too large)
        Malformed,        // not well-formed XML
        NotALanguageFile, // another root element, or no language id
        DuplicateID,      // a text id repeated within one file
        MissingID,        // a text id that another language has
    };

    Kind kind = Kind::Malformed;
    std::string file;
    int line = 0; // 1-based; 0 when the problem has no position
    int column = 0;
    std::string languageID; // the file's language, when known
    std::string textID;     // for DuplicateID and MissingID
    std::string message;

    // "file:line:column: message" (without the position when there is none); a CannotRead
    // problem is its message, which names the file: "cannot read 'x.xml': Is a directory".
    std::string describe() const;
};

struct LanguageFileText {
    std::string name; // shown in problems, usually the path
    std::string text;
};

// Checks documents already in memory.
std::vector<LanguageFileProblem> CheckLanguageFiles(const std::vector<LanguageFileText>& files);
// Reads the files and checks them; a file that cannot be read is a CannotRead problem.
std::vector<LanguageFileProblem> CheckLanguageFilePaths(const std::vector<std::string>& paths);

} // namespace Brenvik::BUtilities::Localisation
