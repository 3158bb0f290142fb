#pragma once
// Fetches the configuration JSON text of one article in the current language; the shared
// document loader (ArticlePrefabConfigurationDocumentLoader.h) over these documents:
//
//     Online           URI + "/" + <JSON URL name> + "_" + <language> + ".json?p=<14 digits>"
//                      (a failed request is an error and falls back to the built-in text after
//                      the cache was tried, even when Reference is not in the limit)
//     ExternalWebData  the text the host page handed to ArticlePrefabSpawnInfo
//     LocalCache       <persistent>/LocalCache/<EArticle name>_<language>.json
//     Reference        the built-in text resource of the article and language
//
// The language is fixed per load (ArticlePrefabConfigurationDataLoaderData::LanguageID).
//
//     loader.LoadConfiguartionDataAsync(EArticle::LampSvelmo,
//         [](auto& sender, const auto& data) { use(*data->JSON); },
//         [](auto& sender, const auto& data) { showError(); });

#include "BUtilities/Types/Pair.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDataLoaderData.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldTable.h"

#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationLoader;

// (language id, name of the built-in text resource); an empty name means none.
class PairStringTextAsset
    : public BUtilities::Types::DotNetExtended::Pair<std::string, std::string> {
public:
    using Pair::Pair;
    static const engine::FieldTable<PairStringTextAsset>& fieldTable();
};

// Set in the scene, one per article.
struct ArticlePrefabConfigurationLoaderInfo {
    EArticle _article = EArticle::Unset;
    std::string _sJSONURL;
    std::vector<PairStringTextAsset> _textAssetsJSONLocal;
    static const engine::FieldTable<ArticlePrefabConfigurationLoaderInfo>& fieldTable();
};

// What the configuration documents are to the shared document loader.
struct ArticlePrefabConfigurationDocuments {
    using Loader = ArticlePrefabConfigurationLoader;
    using Data = ArticlePrefabConfigurationDataLoaderData;
    using Info = ArticlePrefabConfigurationLoaderInfo;

    // Also the registered type string.
    static constexpr const char* ClassName = "ArticlePrefabConfigurationLoader";
    static constexpr const char* NoInfoMessage = "No configuration info for article ";
    static constexpr bool PerLanguage = true;
    static constexpr bool LoadsExternalWebData = true;
    static constexpr engine::LogLevel WebFailureLevel = engine::LogLevel::Error;
    static constexpr bool WebFailureFallsBack = true;
    static constexpr const char* ProductNotFoundMessage =
        "Load Configuration Data from Web -> Error: product not found";
    // The request's parts and the answer's first characters at the debug level.
    // Whether a downloaded or cached text is usable.
    static constexpr ConfigurationLoading::DocumentValidation Validate =
        ValidateConfigurationDocument;
    static constexpr bool TracesWebRequests = true;

    static std::string WebAddress(const std::string& uri, const Data& data);
    // A language id that is not plain takes the fallback language.
    static std::string CacheFileName(EArticle article, const std::string& languageId);
    // The resource of the first entry for the language (exact, case-sensitive match).
    static std::string BuiltInResource(const Info& info, const std::string& languageId);
};

extern template class ArticlePrefabConfigurationDocumentLoader<ArticlePrefabConfigurationDocuments>;

class ArticlePrefabConfigurationLoader
    : public ArticlePrefabConfigurationDocumentLoader<ArticlePrefabConfigurationDocuments> {
public:
    using PairStringTextAsset = ::Brenvik::Zelvar::ArticlePrefab::PairStringTextAsset;
    using ArticlePrefabConfigurationLoaderInfo =
        ::Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigurationLoaderInfo;

    const std::vector<ArticlePrefabConfigurationLoaderInfo>&
    ArticlePrefabConfigurationLoaderInfoItems() const {
        return _articlePrefabConfigurationLoaderInfoItems;
    }

    // The best source available without network access; never Online.
    EArticlePrefabSource GetArticleAvailableSource(EArticle article,
                                                   const std::string& languageId) const;

    // The file of the article in the current language.
    static std::string GetLocalCacheConfigurationFilePath(EArticle article);
    static std::string GetLocalCacheConfigurationFilePath(EArticle article,
                                                          const std::string& languageId);
    // The built-in text for the article and language (exact, case-sensitive match); none when
    // there is no such resource.
    std::optional<std::string> GetArticleJSONTextAsset(EArticle article,
                                                       const std::string& languageId) const;
    // url + "?p=" + two random numbers from [1000000, 8000000) (fourteen digits); "&p=" when the
    // address already has a query.
    static std::string URLAntiCacheRandomizer(const std::string& url);
};

} // namespace Brenvik::Zelvar::ArticlePrefab
