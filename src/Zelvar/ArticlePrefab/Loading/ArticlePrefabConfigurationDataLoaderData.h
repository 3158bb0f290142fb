#pragma once
// The record of one configuration data load: what was asked for, what was fetched and from
// where. Created per request and handed to the callbacks, which may keep it.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"

#include <optional>
#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationDataLoaderData {
public:
    explicit ArticlePrefabConfigurationDataLoaderData(EArticle article) : Article(article) {}

    EArticle Article = EArticle::Unset;
    // The text last fetched; none before any step read one.
    std::optional<std::string> JSON;
    // The article's name on the server; empty when the article has no info entry.
    std::string JSONURLName;
    // Where JSON came from; Unset until a step succeeds.
    EArticlePrefabSource Source = EArticlePrefabSource::Unset;
    // The language the load was started for: fixed per load, so the file written is the one the
    // text belongs to even if the language changes meanwhile.
    std::string LanguageID;

    // The first problem of the text (ArticlePrefabDocumentValidation.h), none when it is usable;
    // parsed anew on each call, and nothing is logged.
    std::optional<DocumentProblem> JSONProblem() const {
        return ConfigurationLoading::DocumentProblemOf(JSON, ValidateConfigurationDocument);
    }
    bool HasJSON() const { return !JSONProblem(); }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
