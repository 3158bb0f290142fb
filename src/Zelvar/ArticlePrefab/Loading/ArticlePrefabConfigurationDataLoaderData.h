#pragma once
// The record of one configuration data load: what was asked for, what was fetched and from
// where. Created per request and handed to the callbacks, which may keep it.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"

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

    // Parses the text anew on each call; logs why it is not usable.
    bool HasJSON() const { return ConfigurationLoading::HasUsableConfigurationJSON(JSON); }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
