#pragma once
// The record of one custom configuration load; the same meanings as the configuration data
// loader's record, without a language.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"

#include <optional>
#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationCustomLoaderData {
public:
    explicit ArticlePrefabConfigurationCustomLoaderData(EArticle article) : Article(article) {}

    EArticle Article = EArticle::Unset;
    std::optional<std::string> JSON;
    std::string JSONURLName;
    EArticlePrefabSource Source = EArticlePrefabSource::Unset;

    std::optional<DocumentProblem> JSONProblem() const {
        return ConfigurationLoading::DocumentProblemOf(JSON, ValidateCustomDocument);
    }
    bool HasJSON() const { return !JSONProblem(); }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
