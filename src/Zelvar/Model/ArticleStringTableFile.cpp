#include "Zelvar/Model/ArticleStringTableFile.h"

#include "Zelvar/Model/ArticleStringTable.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"

namespace Brenvik::Zelvar {

namespace {

// The JSON path of a member, as the messages write it.
std::string Path(std::string_view parent, std::string_view name) {
    return std::string(parent) + "[\"" + std::string(name) + "\"]";
}

} // namespace

std::shared_ptr<ArticleStringTableBundle>
ReadArticleStringTables(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& problems) {
    auto bundle = std::make_shared<ArticleStringTableBundle>();
    const engine::JsonParseResult document = engine::parseJson(text);
    if (!document.ok()) {
        problems.push_back(fileName + ": not JSON: " + document.error->message);
        return bundle;
    }
    const engine::JsonNode root = document.root();
    if (!root.isObject()) {
        problems.push_back(fileName + ": $: expected an object");
        return bundle;
    }
    const engine::JsonNode languages = root["additionalLanguages"];
    for (std::size_t i = 0; i < languages.count(); ++i) {
        if (auto id = languages[i].text(); id && languages[i].isString() && !id->empty()) {
            bundle->AddLanguage(*id);
        } else {
            problems.push_back(fileName + ": $[\"additionalLanguages\"][" + std::to_string(i) +
                               "]: expected a language code");
        }
    }
    const engine::JsonNode articles = root["articles"];
    if (!articles.isObject()) {
        problems.push_back(fileName + ": $[\"articles\"]: expected an object of articles");
        return bundle;
    }
    for (const engine::JsonMember& article : articles.members()) {
        const std::string articlePath = Path("$[\"articles\"]", article.name);
        const auto id = engine::enumFromName<ArticlePrefab::EArticle>(article.name);
        if (!id || *id == ArticlePrefab::EArticle::Unset) {
            problems.push_back(fileName + ": " + articlePath + ": no such article");
            continue;
        }
        if (!article.value.isObject()) {
            problems.push_back(fileName + ": " + articlePath + ": expected an object of languages");
            continue;
        }
        for (const engine::JsonMember& language : article.value.members()) {
            const std::string languagePath = Path(articlePath, language.name);
            if (!language.value.isObject()) {
                problems.push_back(fileName + ": " + languagePath +
                                   ": expected an object of texts");
                continue;
            }
            auto table = std::make_shared<ArticleStringTable>(*id, std::string(language.name));
            ArticleStringTableBundle::SetToDefault(*table);
            for (const engine::JsonMember& entry : language.value.members()) {
                if (!entry.value.isString()) {
                    problems.push_back(fileName + ": " + Path(languagePath, entry.name) +
                                       ": expected a text");
                    continue;
                }
                table->UpdateEntry(std::string(entry.name), *entry.value.text(), true);
            }
            bundle->AddArticleStringTable(std::move(table));
        }
    }
    return bundle;
}

std::shared_ptr<ArticleStringTableBundle> LoadShippedArticleStringTables() {
    const std::optional<std::string> text = engine::resources::loadText("ArticleStrings");
    if (!text) {
        engine::log::error("[ArticleStringTables] No shipped resource ArticleStrings; menu headers "
                           "show their keys");
        return std::make_shared<ArticleStringTableBundle>();
    }
    std::vector<std::string> problems;
    auto bundle = ReadArticleStringTables(*text, "ArticleStrings.json", problems);
    for (const std::string& problem : problems) {
        engine::log::error("[ArticleStringTables] " + problem);
    }
    return bundle;
}

} // namespace Brenvik::Zelvar
