#pragma once
// Fetches an article's custom configuration JSON (the application's own additions to the
// configuration data), one text for all languages; the shared document loader
// (ArticlePrefabConfigurationDocumentLoader.h) over these documents:
//
//     Online      URI with "{0}" replaced by the JSON URL name; no language, no anti-cache query;
//                 a failed request is logged as information and only ends the step (no fallback)
//     LocalCache  <persistent>/LocalCache/<EArticle name>_custom.json
//     Reference   the one built-in text resource of the article
//
// There is no step for ExternalWebData; host-page data is only reported as available.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoaderData.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldTable.h"

#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationCustomLoader;

// Set in the scene, one per article.
struct ArticlePrefabConfigurationCustomLoaderInfo {
    EArticle _article = EArticle::Unset;
    std::string _sJSONURL;
    // Name of the built-in text resource; empty means none.
    std::string _textAssetJSONLocal;
    static const engine::FieldTable<ArticlePrefabConfigurationCustomLoaderInfo>& fieldTable();
};

// What the custom configuration documents are to the shared document loader.
struct ArticlePrefabConfigurationCustomDocuments {
    using Loader = ArticlePrefabConfigurationCustomLoader;
    using Data = ArticlePrefabConfigurationCustomLoaderData;
    using Info = ArticlePrefabConfigurationCustomLoaderInfo;

    // Also the registered type string.
    static constexpr const char* ClassName = "ArticlePrefabConfigurationCustomLoader";
    static constexpr const char* NoInfoMessage = "No custom configuration info for article ";
    static constexpr bool PerLanguage = false;
    static constexpr bool LoadsExternalWebData = false;
    static constexpr engine::LogLevel WebFailureLevel = engine::LogLevel::Info;
    static constexpr bool WebFailureFallsBack = false;
    static constexpr const char* ProductNotFoundMessage = "Error: product not found";
    // Whether a downloaded or cached text is usable.
    static constexpr ConfigurationLoading::DocumentValidation Validate = ValidateCustomDocument;
    static constexpr bool TracesWebRequests = false;

    static std::string WebAddress(const std::string& uri, const Data& data);
    static std::string CacheFileName(EArticle article, const std::string& languageId);
    static std::string BuiltInResource(const Info& info, const std::string& languageId);
};

extern template class ArticlePrefabConfigurationDocumentLoader<
    ArticlePrefabConfigurationCustomDocuments>;

class ArticlePrefabConfigurationCustomLoader
    : public ArticlePrefabConfigurationDocumentLoader<ArticlePrefabConfigurationCustomDocuments> {
public:
    using ArticlePrefabConfigurationCustomLoaderInfo =
        ::Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigurationCustomLoaderInfo;

    const std::vector<ArticlePrefabConfigurationCustomLoaderInfo>&
    ArticlePrefabConfigurationCustomLoaderItems() const {
        return _articlePrefabConfigurationLoaderInfoItems;
    }

    // The best source available without network access; never Online.
    EArticlePrefabSource GetArticleAvailableSource(EArticle article) const;

    static std::string GetLocalCacheConfigurationFilePath(EArticle article);
    std::optional<std::string> GetArticleJSONTextAsset(EArticle article) const;
    // The pattern with every "{0}" replaced by the name; a pattern without it is used unchanged.
    static std::string FormatURL(const std::string& pattern, const std::string& jsonURLName);
};

} // namespace Brenvik::Zelvar::ArticlePrefab
