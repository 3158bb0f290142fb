#include "Zelvar/ArticlePrefab/Checking/ArticleConfigChecker.h"

#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using Brenvik::Zelvar::ArticlePrefab::ArticleConfigChecker;
using Brenvik::Zelvar::ArticlePrefab::ArticleConfigProblem;
using Severity = ArticleConfigProblem::ESeverity;

namespace {

// The worked example of the data format, which is clean.
const std::string kChair = R"({"configurations": [{
    "sku": "S1", "title": "Chair", "id": 7, "price": 450,
    "optionIds": {"Frame": 11, "Cover": 12, "Length": 13},
    "optionSort": {"Frame": 1, "Length": 2, "Cover": 3},
    "options": {
        "Frame": [{"sku": "CHR", "title": "Chrome"}, {"sku": "BLK", "title": "Black"}],
        "Cover": [{"sku": "RED", "price": 20}, {"sku": "BLU"}],
        "Length": [{"sku": "160"}, {"sku": "200"}]
    }
}]})";

const std::string kChairCustom = R"({"configurations": [{
    "sku": "S1",
    "optionGroupsMapping": [
        {"id": "0", "mapping": "matFrame"},
        {"id": "2", "mapping": "dilLength"},
        {"id": "1", "mapping": "matCover"}
    ],
    "optionGroups": [
        {"id": "matCover", "filterExpression": "dilLength.200", "options": ["BLU"]},
        {"id": "matCover", "options": ["RED", "BLU"]}
    ]
}]})";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<ArticleConfigProblem> Check(const std::string& config, const std::string& custom) {
    return ArticleConfigChecker::Check(config, "A.config.json", custom, "A.custom.json").problems;
}

std::string Dump(const std::vector<ArticleConfigProblem>& problems) {
    std::string text;
    for (const auto& problem : problems) {
        text += problem.ToString() + "\n";
    }
    return text;
}

TEST(ArticleConfigChecker, TheWorkedExampleAndTheShippedArticlesAreClean) {
    EXPECT_EQ(Dump(Check(kChair, kChairCustom)), "");
    for (const std::string article : {"TableArvelund", "ChairKestrup"}) {
        const std::string folder = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/articles/";
        const auto config = engine::files::readText(folder + article + "_en.json");
        const auto custom = engine::files::readText(folder + article + "_custom.json");
        ASSERT_TRUE(config && custom) << config.error << custom.error;
        const auto report =
            ArticleConfigChecker::Check(config.value, article, custom.value, article + " custom");
        EXPECT_TRUE(report.Clean()) << Dump(report.problems);
        ASSERT_TRUE(report.group);
        EXPECT_EQ(report.group->ArticleConfigurations().size(), 2u);
    }
}

TEST(ArticleConfigChecker, OutlinesTheConvertedArticle) {
    const auto report =
        ArticleConfigChecker::Check(kChair, "A.config.json", kChairCustom, "A.custom.json");
    ASSERT_TRUE(report.group);
    EXPECT_EQ(ArticleConfigChecker::Outline(*report.group),
              "configuration S1 \"Chair\" (id 7): price 450\n"
              "  group matFrame (Material) \"Frame\"\n"
              "    default [11]: CHR \"Chrome\", BLK \"Black\"\n"
              "  group matCover (Material) \"Cover\"\n"
              "    default [12]: RED +20, BLU\n"
              "    when dilLength.200: BLU\n"
              "  group dilLength (DimensionLength) \"Length\"\n"
              "    default [13]: 160, 200\n"
              "  SKU order: matFrame, dilLength, matCover\n");
}

struct Expected {
    Severity severity;
    std::string file;
    std::string path;
    std::string cause; // a part of the cause
};

struct Case {
    const char* name;
    std::string config;
    std::string custom;
    Expected expected;
};

// How many of the problems are the expected one.
long Matching(const std::vector<ArticleConfigProblem>& problems, const Expected& expected) {
    return std::count_if(problems.begin(), problems.end(), [&](const ArticleConfigProblem& p) {
        return p.severity == expected.severity && p.file == expected.file &&
               p.path == expected.path && p.cause.find(expected.cause) != std::string::npos;
    });
}

TEST(ArticleConfigChecker, ReportsEachProblemClassWithFilePathAndCause) {
    const std::string cfg = "A.config.json";
    const std::string cus = "A.custom.json";
    const std::string c0 = "$.configurations[0]";
    const Case cases[] = {
        {"id missing",
         Replace(kChair, R"("id": 7,)", ""),
         kChairCustom,
         {Severity::Error, cfg, c0, "no \"id\": every configuration needs one"}},
        {"id not a number",
         Replace(kChair, R"("id": 7)", R"("id": "7a")"),
         kChairCustom,
         {Severity::Error, cfg, c0 + ".id", "not a 32-bit whole number (\"7a\"): the conversion"}},
        {"price missing",
         Replace(kChair, R"("price": 450,)", ""),
         kChairCustom,
         {Severity::Error, cfg, c0, "no \"price\""}},
        {"price not a number",
         Replace(kChair, R"("price": 450)", R"("price": [450])"),
         kChairCustom,
         {Severity::Error, cfg, c0 + ".price", "not a number (an array)"}},
        {"duplicate optionSort",
         Replace(kChair, R"("Cover": 3})", R"("Cover": 1})"),
         kChairCustom,
         {Severity::Error, cfg, c0 + ".optionSort.Cover",
          "the same integer 1 as \"Frame\": the \"optionSort\" integers must differ"}},
        {"no option groups",
         Replace(kChair, R"("optionIds")", R"("optionIdz")"),
         kChairCustom,
         {Severity::Warning, cfg, c0, "a configuration without option groups"}},
        {"entry names nothing",
         kChair,
         Replace(kChairCustom, R"("sku": "S1")", R"("sku": "S2")"),
         {Severity::Warning, cus, c0 + ".sku",
          "\"S2\" names no configuration of A.config.json: the custom entry is skipped"}},
        {"entry without sku",
         kChair,
         Replace(kChairCustom, R"("sku": "S1",)", ""),
         {Severity::Warning, cus, c0, "no \"sku\": the custom entry is skipped"}},
        {"mapping names nothing",
         kChair,
         Replace(kChairCustom, R"({"id": "2", "mapping")", R"({"id": "5", "mapping")"),
         {Severity::Warning, cus, c0 + ".optionGroupsMapping[1].id",
          "\"5\" names no group of configuration \"S1\" (its group IDs are now matFrame, 1, 2): "
          "the mapping is skipped"}},
        {"mapping without new ID",
         kChair,
         Replace(kChairCustom, R"("mapping": "matFrame")", R"("mapping": "")"),
         {Severity::Warning, cus, c0 + ".optionGroupsMapping[0]", "no \"mapping\""}},
        {"mapping out of SKU order",
         kChair,
         R"({"configurations": [{"sku": "S1", "optionGroupsMapping": [
             {"id": "0", "mapping": "matFrame"}, {"id": "1", "mapping": "matCover"},
             {"id": "2", "mapping": "dilLength"}]}]})",
         {Severity::Warning, cus, c0 + ".optionGroupsMapping[1]",
          "mapping 1 supplies SKU-order entry 1, where \"optionSort\" names \"Length\", but it "
          "renames group \"Cover\": write the mappings in SKU order"}},
        {"setting names nothing",
         kChair,
         Replace(kChairCustom, R"({"id": "matCover", "options")", R"({"id": "Cover", "options")"),
         {Severity::Warning, cus, c0 + ".optionGroups[1].id",
          "\"Cover\" names no group of configuration \"S1\""}},
        {"filter does not compile",
         kChair,
         Replace(kChairCustom, R"("dilLength.200")", R"("dilLength.200&")"),
         {Severity::Error, cus, c0 + ".optionGroups[0].filterExpression",
          "does not compile (Invalid expression: dilLength.200&): the collection is added under "
          "a filter that never matches"}},
        {"part of a filter does not compile",
         kChair,
         Replace(kChairCustom, R"("dilLength.200")", R"x("dilLength.200|(&x)")x"),
         {Severity::Error, cus, c0 + ".optionGroups[0].filterExpression",
          "part of it does not compile (Expression invalid, no A. Expression : &x)"}},
        {"filter names an unknown group",
         kChair,
         Replace(kChairCustom, R"("dilLength.200")", R"("dilLenght.200")"),
         {Severity::Warning, cus, c0 + ".optionGroups[0].filterExpression",
          "names the group \"dilLenght\", which configuration \"S1\" lacks"}},
        {"option the group lacks",
         kChair,
         Replace(kChairCustom, R"(["RED", "BLU"])", R"(["RED", "GRN"])"),
         {Severity::Warning, cus, c0 + ".optionGroups[1].options[1]",
          "\"GRN\" is not an option of group \"matCover\": the runtime silently offers the "
          "group's first option (\"RED\") in its place"}},
        {"no custom entry",
         kChair,
         R"({"configurations": [{"sku": "other"}]})",
         {Severity::Warning, cfg, c0, "no custom entry: its groups keep the positional IDs"}},
        {"group left out of the SKU order",
         kChair,
         Replace(kChairCustom, R"({"id": "1", "mapping": "matCover"})", "{}"),
         {Severity::Warning, cfg, c0 + ".optionIds.Cover", "group \"1\" is not in the SKU order"}},
        {"no configurations",
         R"({"configurations": []})",
         kChairCustom,
         {Severity::Error, cfg, "$.configurations", "empty: the article has no configuration"}},
        {"custom document without entries",
         kChair,
         R"({"configurations": []})",
         {Severity::Error, cus, "$.configurations", "no entries: the article does not load"}},
    };
    for (const Case& c : cases) {
        const auto problems = Check(c.config, c.custom);
        EXPECT_EQ(Matching(problems, c.expected), 1) << c.name << ":\n" << Dump(problems);
    }
}

// Every member the format gives a type, in either document, is reported when it has another,
// with what the runtime reads instead.
TEST(ArticleConfigChecker, ReportsEveryMemberOfTheWrongType) {
    const std::string cfg = "A.config.json";
    const std::string cus = "A.custom.json";
    const std::string c0 = "$.configurations[0]";
    const Case cases[] = {
        {"article document not an object",
         "[1]",
         kChairCustom,
         {Severity::Error, cfg, "$", "expected an object, got an array: the article has no"}},
        {"configurations an object",
         Replace(Replace(kChair, R"({"configurations": [{)", R"({"configurations": {"a": {)"),
                 "}]}", "}}}"),
         kChairCustom,
         {Severity::Warning, cfg, "$.configurations",
          "expected an array, got an object: its members' values are read as the "
          "configurations, in order"}},
        {"configuration SKU null",
         Replace(kChair, R"("sku": "S1")", R"("sku": null)"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".sku",
          "expected a text, got null: read as no SKU: no SKU and no custom entry can name"}},
        {"title a number",
         Replace(kChair, R"("title": "Chair")", R"("title": 5)"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".title",
          "expected a text, got a number (5): read as the text \"5\""}},
        {"options not an object",
         Replace(kChair, R"("options": {)", R"("options": [], "x": {)"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".options",
          "expected an object, got an array: no group has options: each offers nothing"}},
        {"a group's options an object",
         Replace(kChair, R"("Length": [{"sku": "160"}, {"sku": "200"}])",
                 R"("Length": {"a": {"sku": "160"}, "b": {"sku": "200"}})"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".options.Length",
          "expected an array, got an object: its members' values are read as the group's "
          "options, in order"}},
        {"an option not an object",
         Replace(kChair, R"({"sku": "BLU"})", R"("BLU")"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".options.Cover[1]",
          "expected an object, got a text (\"BLU\"): an option without SKU"}},
        {"option SKU true",
         Replace(kChair, R"({"sku": "BLU"})", R"({"sku": true})"),
         Replace(kChairCustom, R"(["RED", "BLU"])", R"(["RED", "true"])"),
         {Severity::Warning, cfg, c0 + ".options.Cover[1].sku",
          "expected a text, got a boolean (true): read as the text \"true\""}},
        {"option SKU 1e308",
         Replace(kChair, R"({"sku": "BLU"})", R"({"sku": 1e308})"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".options.Cover[1].sku",
          "expected a text, got a number (1e+308): read as the text \"1e+308\""}},
        {"shop address an array",
         Replace(kChair, R"({"sku": "CHR", "title": "Chrome"})",
                 R"({"sku": "CHR", "title": "Chrome", "shopurl": ["x"]})"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".options.Frame[0].shopurl",
          "expected a text, got an array: read as if it were not there"}},
        {"optionSort a text",
         Replace(kChair, R"({"Frame": 1, "Length": 2, "Cover": 3})", R"("x")"),
         kChairCustom,
         {Severity::Warning, cfg, c0 + ".optionSort",
          "expected an object, got a text (\"x\"): the SKU order is empty"}},
        {"custom document not an object",
         kChair,
         "true",
         {Severity::Error, cus, "$", "expected an object, got a boolean (true)"}},
        {"custom configurations an empty object",
         kChair,
         R"({"configurations": {}})",
         {Severity::Error, cus, "$.configurations",
          "expected an array, got an object: the article does not load"}},
        {"custom entry not an object",
         kChair,
         R"({"configurations": [7]})",
         {Severity::Warning, cus, c0,
          "expected an object, got a number (7): the custom entry is skipped"}},
        {"custom entry SKU a number",
         kChair,
         Replace(kChairCustom, R"("sku": "S1")", R"("sku": 1)"),
         {Severity::Warning, cus, c0 + ".sku",
          "expected a text, got a number (1): read as the text \"1\""}},
        {"optionGroupsMapping a number",
         kChair,
         Replace(kChairCustom, R"("optionGroupsMapping": [)",
                 R"("optionGroupsMapping": 0, "x": [)"),
         {Severity::Warning, cus, c0 + ".optionGroupsMapping",
          "expected an array, got a number (0): no group gets its working ID"}},
        {"mapping ID a number",
         kChair,
         Replace(kChairCustom, R"({"id": "0", "mapping")", R"({"id": 0, "mapping")"),
         {Severity::Warning, cus, c0 + ".optionGroupsMapping[0].id",
          "expected a text, got a number (0): read as the text \"0\""}},
        {"mapping not an object",
         kChair,
         Replace(kChairCustom, R"({"id": "0", "mapping": "matFrame"})", "null"),
         {Severity::Warning, cus, c0 + ".optionGroupsMapping[0]",
          "expected an object, got null: the mapping is skipped"}},
        {"optionGroups a text",
         kChair,
         Replace(kChairCustom, R"("optionGroups": [)", R"("optionGroups": "x", "y": [)"),
         {Severity::Warning, cus, c0 + ".optionGroups",
          "expected an array, got a text (\"x\"): every group setting of the entry is dropped, "
          "filters included"}},
        {"group setting ID true",
         kChair,
         Replace(kChairCustom, R"({"id": "matCover", "options")", R"({"id": true, "options")"),
         {Severity::Warning, cus, c0 + ".optionGroups[1].id",
          "expected a text, got a boolean (true): read as the text \"true\""}},
        {"filter an object",
         kChair,
         Replace(kChairCustom, R"("dilLength.200")", "{}"),
         {Severity::Error, cus, c0 + ".optionGroups[0].filterExpression",
          "expected a text, got an object: not read as a filter, so these options become the "
          "group's default collection"}},
        {"filter a number",
         kChair,
         Replace(kChairCustom, R"("dilLength.200")", "5"),
         {Severity::Error, cus, c0 + ".optionGroups[0].filterExpression",
          "expected a text, got a number (5): read as the filter \"5\""}},
        {"setting options a text",
         kChair,
         Replace(kChairCustom, R"(["BLU"])", R"("BLU")"),
         {Severity::Warning, cus, c0 + ".optionGroups[0].options",
          "expected an array, got a text (\"BLU\"): the group setting is skipped"}},
        {"setting option a number",
         kChair,
         Replace(kChairCustom, R"(["RED", "BLU"])", R"(["RED", 7])"),
         {Severity::Warning, cus, c0 + ".optionGroups[1].options[1]",
          "expected a text, got a number (7): read as the text \"7\""}},
    };
    for (const Case& c : cases) {
        const auto problems = Check(c.config, c.custom);
        EXPECT_EQ(Matching(problems, c.expected), 1) << c.name << ":\n" << Dump(problems);
        // A member of the wrong type is not also reported as missing.
        const std::string member = c.expected.path.substr(c.expected.path.rfind('.') + 1);
        EXPECT_TRUE(std::none_of(
            problems.begin(), problems.end(),
            [&](const auto& p) { return p.cause.starts_with("no \"" + member + "\""); }))
            << c.name << ":\n"
            << Dump(problems);
    }
}

TEST(ArticleConfigChecker, ReportsKeysGivenTwiceWithTheObjectsPath) {
    const auto config = Check(Replace(kChair, R"("id": 7,)", R"("id": 7, "id": 8, "id": 9,)"),
                              Replace(kChairCustom, R"({"id": "0", "mapping": "matFrame"})",
                                      R"({"id": "0", "mapping": "x", "mapping": "matFrame"})"));
    EXPECT_EQ(Dump(config),
              "A.config.json: $.configurations[0]: warning: the key \"id\" is given more than "
              "once: only its last value is read, at the place of the first\n"
              "A.custom.json: $.configurations[0].optionGroupsMapping[0]: warning: the key "
              "\"mapping\" is given more than once: only its last value is read, at the place of "
              "the first\n");

    // At the root, under a key that is no identifier, and deep inside a value the format does not
    // read: the path stays short however deep the object lies (within the JSON reader's nesting
    // limit of 512 levels).
    const std::string deep = std::string(500, '[') + R"({"a": 1, "a": 2})" + std::string(500, ']');
    const auto custom = Check(kChair, R"({"configurations": [{"sku": "S1", "my key": {"b": 1,
        "b": 2}, "extra": )" + deep + R"(}], "configurations": [{"sku": "S1"}]})");
    std::vector<std::string> paths;
    for (const auto& problem : custom) {
        if (problem.cause.find("is given more than once") != std::string::npos) {
            paths.push_back(problem.path);
        }
    }
    ASSERT_EQ(paths.size(), 3u) << Dump(custom);
    EXPECT_EQ(paths[0], R"($.configurations[0]["my key"])");
    EXPECT_EQ(paths[1].rfind("$.configurations[0].extra[0][0]", 0), 0u) << paths[1];
    EXPECT_NE(paths[1].find("..."), std::string::npos);
    EXPECT_LT(paths[1].size(), 200u);
    EXPECT_EQ(paths[2], "$");
}

TEST(ArticleConfigChecker, FlagsTheFiltersThatDoNotCompile) {
    const std::pair<std::string, bool> filters[] = {
        {R"("dilLength.200&")", true},       // does not compile
        {R"x("dilLength.200|(&x)")x", true}, // in part
        {"[]", true},                        // not a text
        {R"("dilLenght.200")", false},       // compiles, names a group the article lacks
        {R"("dilLength.200|dilLength.160")", false},
    };
    for (const auto& [filter, broken] : filters) {
        const auto problems = Check(kChair, Replace(kChairCustom, R"("dilLength.200")", filter));
        EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                                [](const auto& p) { return p.brokenFilter; }),
                  broken ? 1 : 0)
            << filter << ":\n"
            << Dump(problems);
    }
}

TEST(ArticleConfigChecker, MarksTheFaultsThatMakeTheConversionFail) {
    const std::string breaking[] = {
        Replace(kChair, R"("id": 7,)", ""),
        Replace(kChair, R"("price": 450)", R"("price": "cheap")"),
        Replace(kChair, R"("Cover": 3})", R"("Cover": 2})"),
        R"({"configurations": [7]})",
    };
    for (const std::string& config : breaking) {
        const auto report =
            ArticleConfigChecker::Check(config, "A.config.json", kChairCustom, "A.custom.json");
        EXPECT_FALSE(report.group);
        EXPECT_EQ(std::count_if(report.problems.begin(), report.problems.end(),
                                [](const auto& p) { return p.breaksConversion; }),
                  1)
            << Dump(report.problems);
    }
    // Found by fuzzing: a name that quotes the words of a breaking fault is no such fault.
    const auto named = ArticleConfigChecker::Check(
        Replace(kChair, R"("Length": 13})", R"("Length conversion fails": 13})"), "A.config.json",
        kChairCustom, "A.custom.json");
    EXPECT_TRUE(named.group);
    EXPECT_TRUE(std::none_of(named.problems.begin(), named.problems.end(), [](const auto& p) {
        return p.breaksConversion;
    })) << Dump(named.problems);
}

TEST(ArticleConfigChecker, ReportsInvalidJSONWithLineAndColumnAndChecksTheOtherDocument) {
    const auto report = ArticleConfigChecker::Check("{\n  \"configurations\": [1,,]}",
                                                    "A.config.json", "[1, 2", "A.custom.json");
    ASSERT_EQ(report.problems.size(), 2u) << Dump(report.problems);
    EXPECT_EQ(report.problems[0].line, 2);
    EXPECT_EQ(report.problems[0].column, 24);
    EXPECT_EQ(report.problems[0].ToString().rfind("A.config.json:2:24: error: not valid JSON: ", 0),
              0u)
        << report.problems[0].ToString();
    EXPECT_EQ(report.problems[1].file, "A.custom.json");
    EXPECT_EQ(report.problems[1].line, 1);
    EXPECT_FALSE(report.group);

    const auto customOnly =
        ArticleConfigChecker::Check(kChair, "A.config.json", "{", "A.custom.json");
    ASSERT_EQ(customOnly.problems.size(), 1u) << Dump(customOnly.problems);
    EXPECT_EQ(customOnly.problems[0].file, "A.custom.json");
    EXPECT_TRUE(customOnly.group) << "the article document still converts";
}

TEST(ArticleConfigChecker, ReportsEveryProblemOnce) {
    // Many faults at once: every one is listed, none twice.
    const std::string config = R"({"configurations": [
        {"sku": "S1", "id": "x", "optionIds": {"A": 1, "B": "q"},
         "optionSort": {"A": 1, "B": 1, "C": 2},
         "options": {"A": [{"sku": "a"}, {"sku": "a"}, {"price": "p"}], "Z": []}},
        {"sku": "S1", "id": 2, "price": 1, "optionIds": []}]})";
    const std::string custom = R"({"configurations": [
        {"sku": "S1", "optionGroupsMapping": [{"id": "0", "mapping": "matA"},
                                              {"id": "9", "mapping": "matB"}],
         "optionGroups": [{"id": "matA", "filterExpression": "!", "options": ["zz", "a"]},
                          {"id": "matA", "filterExpression": "matA.q", "options": ["a"]}]},
        {"sku": "S7"}]})";
    const auto problems = Check(config, custom);
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const auto& problem : problems) {
        EXPECT_TRUE(seen.emplace(problem.file, problem.path, problem.cause).second)
            << "twice: " << problem.ToString();
    }
    EXPECT_GE(problems.size(), 14u) << Dump(problems);
    EXPECT_EQ(problems.front().file, "A.config.json") << "the article document's problems first";
    EXPECT_EQ(problems.back().file, "A.custom.json");
}

} // namespace
