// The check of downloaded configuration documents: the shipped articles pass, and each kind of
// bad document is named by its first problem and the JSON path of the member at fault.

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabDocumentValidation.h"

#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <string>

using namespace Brenvik::Zelvar::ArticlePrefab;

namespace {

// One configuration; body is spliced in after "price" (start it with a comma).
std::string configuration(const std::string& price = "100", const std::string& body = R"(,
    "optionIds": {"Top": 1, "Base": 2}, "optionSort": {"Top": 1, "Base": 2},
    "options": {"Top": [{"sku": "OAK", "price": 0}, {"sku": "BLK", "price": -90}],
                "Base": [{"sku": "STL"}]})") {
    return R"({"configurations": [{"sku": "ARV-F", "id": 7, "price": )" + price + body + "}]}";
}

std::string custom(const std::string& entry) {
    return R"({"configurations": [)" + entry + "]}";
}

struct Case {
    const char* name;
    std::string text;
    std::string path;  // the path of the first problem
    std::string cause; // the start of its cause
};

void expectProblems(const Case* begin, const Case* end,
                    std::optional<DocumentProblem> (*validate)(std::string_view)) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        const std::optional<DocumentProblem> problem = validate(c->text);
        ASSERT_TRUE(problem.has_value()) << c->text;
        EXPECT_EQ(problem->path, c->path) << problem->ToString();
        EXPECT_EQ(problem->cause.rfind(c->cause, 0), 0u) << problem->ToString();
        EXPECT_EQ(problem->ToString().find('\n'), std::string::npos) << problem->ToString();
        EXPECT_LE(problem->ToString().size(), 160u) << problem->ToString();
    }
}

} // namespace

TEST(ArticlePrefabDocumentValidation, ShippedArticlesPass) {
    const std::string folder = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/articles";
    const auto entries = engine::files::list(folder);
    ASSERT_TRUE(entries) << entries.error;
    int checked = 0;
    for (const engine::DirectoryEntry& entry : entries.value) {
        const auto text = engine::files::readText(folder + "/" + entry.name);
        ASSERT_TRUE(text) << text.error;
        const bool isCustom = entry.name.ends_with("_custom.json");
        const std::optional<DocumentProblem> problem =
            isCustom ? ValidateCustomDocument(text.value)
                     : ValidateConfigurationDocument(text.value);
        EXPECT_FALSE(problem) << entry.name << ": " << problem->ToString();
        ++checked;
    }
    EXPECT_GE(checked, 30);
    EXPECT_FALSE(ValidateConfigurationDocument(configuration()));
    EXPECT_FALSE(ValidateConfigurationDocument(configuration("\"1290.50\"")))
        << "numbers may be written as texts";
}

TEST(ArticlePrefabDocumentValidation, ConfigurationDocumentsNameTheirFirstProblem) {
    const std::string c0 = "$.configurations[0]";
    const Case cases[] = {
        {"a web page", "<!DOCTYPE html>\n<html><body>Bad gateway</body></html>", "$",
         "not JSON: starts with '<!DOCTYPE html> <html><body>Bad gateway</body></html>'"},
        {"cut short", R"({"configurations": [{"sku": "A")", "$", "not JSON: line 1, column 32"},
        {"not an object", "[1, 2]", "$", "expected an object, found an array"},
        {"no configurations", R"({"article": "TableArvelund"})", "$.configurations",
         "expected an array, found missing"},
        {"empty configurations", R"({"configurations": []})", "$.configurations", "is empty"},
        {"number for a configuration", R"({"configurations": [5]})", c0,
         "expected a configuration object, found 5"},
        {"SKU a number", R"({"configurations": [{"sku": 160, "id": 1, "price": 1}]})", c0 + ".sku",
         "expected a non-empty text, found 160"},
        {"empty SKU", R"({"configurations": [{"sku": "", "id": 1, "price": 1}]})", c0 + ".sku",
         "expected a non-empty text, found the text \"\""},
        {"id with a fraction", R"({"configurations": [{"sku": "A", "id": 1.5, "price": 1}]})",
         c0 + ".id", "expected a 32-bit whole number, found 1.5"},
        {"negative price", configuration("-1e30"), c0 + ".price", "is -1e+30, below 0"},
        {"price beyond a float", configuration("1e39"), c0 + ".price",
         "expected a finite number, found 1e+39"},
        {"price a word", configuration("\"call us\""), c0 + ".price",
         "expected a finite number, found the text \"call us\""},
        {"no options at all", configuration("100", ""), c0 + ".optionIds",
         "expected an object of option groups, found missing"},
        {"no option groups", configuration("100", R"(, "optionIds": {}, "options": {})"),
         c0 + ".optionIds", "has no option groups"},
        {"a group without options",
         configuration("100", R"(, "optionIds": {"Top": 1}, "options": {"Top": []})"),
         c0 + ".options.Top", "is empty"},
        {"a group missing from the options",
         configuration("100", R"(, "optionIds": {"Top": 1, "Leg length": 2},
             "options": {"Top": [{"sku": "OAK"}]})"),
         c0 + ".options[\"Leg length\"]", "expected an array, found missing"},
        {"option without SKU",
         configuration("100",
                       R"(, "optionIds": {"Top": 1}, "options": {"Top": [{"title": "Oak"}]})"),
         c0 + ".options.Top[0].sku", "expected a non-empty text, found missing"},
        {"discount below zero", configuration("100", R"(, "optionIds": {"Top": 1},
             "options": {"Top": [{"sku": "OAK"}, {"sku": "BLK", "price": -1e30}]})"),
         c0 + ".options.Top[1].price", "is -1e+30, which takes the price of 100 below 0"},
        {"option price a word", configuration("100", R"(, "optionIds": {"Top": 1},
             "options": {"Top": [{"sku": "OAK", "price": "free"}]})"),
         c0 + ".options.Top[0].price", "expected a finite number, found the text \"free\""},
        {"two groups one place", configuration("100", R"(, "optionIds": {"Top": 1, "Base": 2},
             "optionSort": {"Top": 1, "Base": 1},
             "options": {"Top": [{"sku": "OAK"}], "Base": [{"sku": "STL"}]})"),
         c0 + ".optionSort.Base", "gives the integer 1 again (as \"Top\")"},
    };
    expectProblems(std::begin(cases), std::end(cases), ValidateConfigurationDocument);
}

TEST(ArticlePrefabDocumentValidation, CustomDocumentsNameTheirFirstProblem) {
    const std::string c0 = "$.configurations[0]";
    EXPECT_FALSE(ValidateCustomDocument(custom(R"({"sku": "ARV-F"})")));
    EXPECT_FALSE(ValidateCustomDocument(custom(R"({"sku": "ARV-F",
        "optionGroupsMapping": [{"id": 0, "mapping": "matTop"}],
        "optionGroups": [{"id": "matTop", "filterExpression": "dilLength.200",
                          "options": ["OAK"]}]})")));
    const Case cases[] = {
        {"an error text", "Service Unavailable", "$",
         "not JSON: starts with 'Service Unavailable'"},
        {"no configurations", R"({"mappings": {}})", "$.configurations",
         "expected an array, found missing"},
        {"entry without SKU", custom(R"({"mapping": "M1"})"), c0 + ".sku",
         "expected a non-empty text, found missing"},
        {"mappings an object", custom(R"({"sku": "A", "optionGroupsMapping": {}})"),
         c0 + ".optionGroupsMapping", "expected an array, found an object"},
        {"mapping without a name",
         custom(R"({"sku": "A", "optionGroupsMapping": [{"id": "0", "mapping": ""}]})"),
         c0 + ".optionGroupsMapping[0].mapping", "expected a non-empty text"},
        {"mapping without a group",
         custom(R"({"sku": "A", "optionGroupsMapping": [{"mapping": "matTop"}]})"),
         c0 + ".optionGroupsMapping[0].id", "expected a group's id, found missing"},
        {"setting without options", custom(R"({"sku": "A", "optionGroups": [{"id": "matTop"}]})"),
         c0 + ".optionGroups[0].options", "expected an array of SKUs, found missing"},
        {"a SKU that is a number",
         custom(R"({"sku": "A", "optionGroups": [{"id": "dilLength", "options": [160]}]})"),
         c0 + ".optionGroups[0].options[0]", "expected a non-empty text, found 160"},
        {"a filter that is not text",
         custom(R"({"sku": "A", "optionGroups": [{"id": "matTop", "filterExpression": true,
                    "options": ["OAK"]}]})"),
         c0 + ".optionGroups[0].filterExpression", "expected a text, found true"},
    };
    expectProblems(std::begin(cases), std::end(cases), ValidateCustomDocument);
}
