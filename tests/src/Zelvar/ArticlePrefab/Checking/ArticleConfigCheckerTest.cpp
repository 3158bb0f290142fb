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
         R"({"configurations": {}})",
         {Severity::Error, cus, "$.configurations", "no entries: the article does not load"}},
    };
    for (const Case& c : cases) {
        const auto problems = Check(c.config, c.custom);
        const auto found = std::count_if(problems.begin(), problems.end(), [&](const auto& p) {
            return p.severity == c.expected.severity && p.file == c.expected.file &&
                   p.path == c.expected.path && p.cause.find(c.expected.cause) != std::string::npos;
        });
        EXPECT_EQ(found, 1) << c.name << ":\n" << Dump(problems);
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
