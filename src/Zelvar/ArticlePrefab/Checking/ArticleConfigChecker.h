#pragma once
// Checks an article's two configuration documents for the mistakes that the conversion would
// silently absorb or fail on, and prints the converted article as a readable outline. This is the
// author's tool: the runtime reads the same documents leniently and never reports most of this.
//
//     ArticleConfigCheckReport report =
//         ArticleConfigChecker::Check(configText, "Table.config.json", customText,
//                                     "Table.custom.json");
//     for (const ArticleConfigProblem& problem : report.problems) {
//         std::puts(problem.ToString().c_str());
//     }
//     if (report.group) { std::fputs(ArticleConfigChecker::Outline(*report.group).c_str(), out); }
//
// Every problem names the document, the JSON path of the member at fault (or the line and column
// where the text stopped being JSON) and the cause with its consequence, and is reported once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleConfigurationGroup;
}

namespace Brenvik::Zelvar::ArticlePrefab {

struct ArticleConfigProblem {
    // Errors make the conversion fail or the article unusable; warnings are data that the
    // runtime reads in a way the author most likely did not mean.
    enum class ESeverity { Error, Warning };

    ESeverity severity = ESeverity::Error;
    std::string file;
    // The member at fault, as "$.configurations[0].optionSort.Cover"; "$" for the root.
    std::string path;
    // For text that is not JSON: where it stopped being JSON (1-based); 0 otherwise.
    int line = 0;
    int column = 0;
    std::string cause;
    // The fault makes the conversion fail: no configuration group is produced.
    bool breaksConversion = false;
    // A filter of the custom document that is not a text or does not compile, wholly or in
    // part: what it guards is never offered (or, not read as a filter, always).
    bool brokenFilter = false;

    // "file:line:column: error: cause" or "file: path: warning: cause".
    std::string ToString() const;
};

struct ArticleConfigCheckReport {
    std::vector<ArticleConfigProblem> problems;
    // The converted article; null when the article document is not JSON or does not convert.
    std::shared_ptr<ArticleConfigurationGroup> group;

    bool Clean() const { return problems.empty(); }
    int Count(ArticleConfigProblem::ESeverity severity) const;
};

class ArticleConfigChecker {
public:
    static ArticleConfigCheckReport Check(std::string_view configText, std::string_view configName,
                                          std::string_view customText, std::string_view customName);

    // Configurations with ID and price, their groups with ID, type and title, each group's
    // collections with their filter and options, and the SKU order.
    static std::string Outline(ArticleConfigurationGroup& group);
};

} // namespace Brenvik::Zelvar::ArticlePrefab
