#pragma once
// Whether a configuration document or a custom configuration document, as it came from a server
// or a cache, is fit to be used and kept: it is JSON of the expected shape and holds nothing the
// configurator would turn into a nonsense article (no options, a negative or endless price, a SKU
// that is not text). The loaders check a download before they cache it; a document that fails is
// not used.
//
//     if (std::optional<DocumentProblem> problem = ValidateConfigurationDocument(text)) {
//         log::warning("Not using " + url + ": " + problem->ToString());
//     }
//
// Only the first problem is returned, with the JSON path of the member at fault
// ("$.configurations[0].options.Top[3].price"). The rules are those of a usable article, stricter
// than the lenient reading of ArticlePrefabConfigData where that reading would hide a fault:
//
//     configuration document   "configurations": a non-empty array of objects, each with a
//                              non-empty text "sku", a 32-bit whole "id", a finite "price" of at
//                              least 0, an "optionIds" object with at least one group, and per
//                              group a non-empty array "options.<group>" of objects with a
//                              non-empty text "sku" and, if given, a finite "price" that does not
//                              take the configuration's price below 0 (a discount may lower it);
//                              an "optionSort", if given, an object that gives no two groups the
//                              same integer
//     custom document          "configurations": a non-empty array of objects, each with a
//                              non-empty text "sku"; "optionGroupsMapping", if given, an array of
//                              objects with an "id" and a non-empty text "mapping";
//                              "optionGroups", if given, an array of objects with a non-empty text
//                              "id", an array "options" of non-empty texts and, if given, a text
//                              "filterExpression"
//
// A text that is not JSON is described in one line (engine::describeNotJson), never dumped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar::ArticlePrefab {

struct DocumentProblem {
    std::string path;  // "$" for the document as a whole
    std::string cause; // "not JSON: starts with '<!DOCTYPE html>…'", "is -1e+30, below 0"

    // "$.configurations[0].price: is -1e+30, below 0".
    std::string ToString() const { return path + ": " + cause; }
};

std::optional<DocumentProblem> ValidateConfigurationDocument(std::string_view text);
std::optional<DocumentProblem> ValidateCustomDocument(std::string_view text);

// The JSON paths problems are named by: path + ".name", or path + "[\"odd name\"]" for a name
// that is not a plain identifier; path + "[index]".
std::string JsonMemberPath(const std::string& path, std::string_view name);
std::string JsonElementPath(const std::string& path, std::size_t index);

} // namespace Brenvik::Zelvar::ArticlePrefab
