#pragma once
// The article string tables as the application ships them: one JSON resource
// ("ArticleStrings", in the shipped resources) with per article and language the texts that
// replace the menus' default headers.
//
//     {"additionalLanguages": [],
//      "articles": {"SofaTavnesby": {"en": {"#Article_Name": "Tavnesby", ...},
//                                    "de": {"#Article_Name": "Tavnesby", ...}}}}
//
// Every table starts from the default header texts of its language (ArticleStringTableBundle::
// SetToDefault), then takes the file's texts in file order. A fault (not JSON, an unknown
// article, a text that is not a string) is one message naming the file and the JSON path; the
// rest of the file still counts.
//
//     std::vector<std::string> problems;
//     auto bundle = ReadArticleStringTables(text, "ArticleStrings.json", problems);
//     auto shipped = LoadShippedArticleStringTables();   // logs its problems

#include "Zelvar/Model/ArticleStringTableBundle.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

std::shared_ptr<ArticleStringTableBundle>
ReadArticleStringTables(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& problems);

// The shipped resource, its problems logged as errors; an empty bundle (every key shows as
// itself) when the resource is missing.
std::shared_ptr<ArticleStringTableBundle> LoadShippedArticleStringTables();

} // namespace Brenvik::Zelvar
