#include "BUtilities/Localisation/LanguageFileCheck.h"

#include "BFileIO/XML/XMLIO.h"
#include "engine/platform/Files.h"
#include "engine/xml/XmlDocument.h"

#include <map>
#include <set>

namespace Brenvik::BUtilities::Localisation {

namespace {

using Problem = LanguageFileProblem;

struct ReadFile {
    std::string name;
    std::string languageID;
    std::set<std::string> textIDs;
    // Where each text id first appears, for missing-id problems of other files.
    std::map<std::string, engine::xml::XmlPosition> firstSeen;
};

Problem makeProblem(Problem::Kind kind, std::string file, std::string message) {
    Problem problem;
    problem.kind = kind;
    problem.file = std::move(file);
    problem.message = std::move(message);
    return problem;
}

// Reads one file's ids, adding its own problems; false when it gives no language.
bool readLanguageFile(const LanguageFileText& file, ReadFile& read,
                      std::vector<Problem>& problems) {
    read.name = file.name;
    const engine::xml::XmlDocument document =
        engine::xml::XmlDocument::parse(BFileIO::XML::detail::StripByteOrderMark(file.text));
    if (!document.ok()) {
        const engine::xml::XmlError& error = document.error();
        const bool unreadable = error.errorClass == engine::xml::XmlErrorClass::CannotOpen;
        Problem problem = makeProblem(
            unreadable ? Problem::Kind::CannotRead : Problem::Kind::Malformed, file.name,
            unreadable ? "cannot read '" + file.name + "': " + error.reason : error.reason);
        problem.line = error.line;
        problem.column = error.column;
        problems.push_back(std::move(problem));
        return false;
    }
    const engine::xml::XmlElement root = document.root();
    if (root.name() != "XMLLocalisationLanguage") {
        problems.push_back(makeProblem(Problem::Kind::NotALanguageFile, file.name,
                                       "the root element is <" + std::string(root.name()) +
                                           ">, expected <XMLLocalisationLanguage>"));
        return false;
    }
    read.languageID = std::string(root.attribute("id"));
    if (read.languageID.empty()) {
        Problem problem = makeProblem(Problem::Kind::NotALanguageFile, file.name,
                                      "the language has no id attribute");
        const engine::xml::XmlPosition position = document.positionOf(root);
        problem.line = position.line;
        problem.column = position.column;
        problems.push_back(std::move(problem));
        return false;
    }
    for (const engine::xml::XmlElement& item :
         root.child("LanguageItems").children("LanguageItem")) {
        const std::string id(item.attribute("id"));
        const engine::xml::XmlPosition position = document.positionOf(item);
        if (!read.textIDs.insert(id).second) {
            Problem problem = makeProblem(Problem::Kind::DuplicateID, file.name,
                                          "text id '" + id + "' is repeated (first on line " +
                                              std::to_string(read.firstSeen[id].line) + ")");
            problem.line = position.line;
            problem.column = position.column;
            problem.languageID = read.languageID;
            problem.textID = id;
            problems.push_back(std::move(problem));
            continue;
        }
        read.firstSeen[id] = position;
    }
    return true;
}

} // namespace

std::string LanguageFileProblem::describe() const {
    if (kind == Kind::CannotRead) {
        return message; // names the file already, as every tool says it
    }
    // Appended piece by piece: GCC 12 warns falsely on the chained operator+ here.
    std::string text = file;
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
        text += ':';
        text += std::to_string(column);
    }
    text += ": ";
    text += message;
    return text;
}

std::vector<LanguageFileProblem> CheckLanguageFiles(const std::vector<LanguageFileText>& files) {
    std::vector<Problem> problems;
    std::vector<ReadFile> languages;
    for (const LanguageFileText& file : files) {
        ReadFile read;
        if (readLanguageFile(file, read, problems)) {
            languages.push_back(std::move(read));
        }
    }

    // The ids of each language, over all of its files, and which language first has each id.
    std::map<std::string, std::set<std::string>> idsByLanguage;
    std::map<std::string, std::string> firstLanguageWithID;
    for (const ReadFile& read : languages) {
        idsByLanguage[read.languageID].insert(read.textIDs.begin(), read.textIDs.end());
        for (const std::string& id : read.textIDs) {
            firstLanguageWithID.emplace(id, read.languageID);
        }
    }
    if (idsByLanguage.size() < 2) {
        return problems;
    }
    // One problem per language and missing id, on the language's first file.
    std::set<std::string> reported;
    for (const ReadFile& read : languages) {
        if (!reported.insert(read.languageID).second) {
            continue;
        }
        const std::set<std::string>& own = idsByLanguage[read.languageID];
        for (const auto& [id, language] : firstLanguageWithID) {
            if (own.count(id) != 0) {
                continue;
            }
            Problem problem = makeProblem(Problem::Kind::MissingID, read.name,
                                          "language '" + read.languageID + "' lacks text id '" +
                                              id + "', which language '" + language + "' has");
            problem.languageID = read.languageID;
            problem.textID = id;
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

std::vector<LanguageFileProblem> CheckLanguageFilePaths(const std::vector<std::string>& paths) {
    std::vector<Problem> problems;
    std::vector<LanguageFileText> files;
    for (const std::string& path : paths) {
        engine::FileResult<std::string> content = engine::files::readText(path);
        if (!content) {
            problems.push_back(makeProblem(Problem::Kind::CannotRead, path, content.error));
            continue;
        }
        files.push_back({path, std::move(content.value)});
    }
    std::vector<Problem> checked = CheckLanguageFiles(files);
    problems.insert(problems.end(), checked.begin(), checked.end());
    return problems;
}

} // namespace Brenvik::BUtilities::Localisation
