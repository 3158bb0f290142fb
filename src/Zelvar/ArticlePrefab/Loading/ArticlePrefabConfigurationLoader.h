#pragma once
// Fetches the configuration JSON text of one article in the current language, trying the sources
// of its source limit from the freshest to the built-in one:
//
//     Online           URI + "/" + <JSON URL name> + "_" + <language> + ".json?p=<14 digits>"
//                      (a failed request falls back to the built-in text after the cache was
//                      tried, even when Reference is not in the limit)
//     ExternalWebData  the text the host page handed to ArticlePrefabSpawnInfo
//     LocalCache       <persistent>/LocalCache/<EArticle name>_<language>.json
//     Reference        the built-in text resource of the article and language
//
// A text counts only when it is usable (ArticlePrefabConfigurationDataLoaderData::HasJSON). A
// usable web result is written to the cache; the built-in text never is. Exactly one of onLoaded
// and onError is called per load, from a routine that waits over frames and never holds up the
// frame loop.
//
//     loader.LoadConfiguartionDataAsync(EArticle::LampSvelmo,
//         [](auto& sender, const auto& data) { use(*data->JSON); },
//         [](auto& sender, const auto& data) { showError(); });
//
// The Basic-authentication credential (_sAuth) is a deployment setting; it is sent only in the
// Authorization header and never logged.

#include "BFileIO/URIBuilder.h"
#include "BUtilities/Types/Pair.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDataLoaderData.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/FieldTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationLoader : public engine::Component {
public:
    // (language id, name of the built-in text resource); an empty name means none.
    class PairStringTextAsset
        : public BUtilities::Types::DotNetExtended::Pair<std::string, std::string> {
    public:
        using Pair::Pair;
        static const engine::FieldTable<PairStringTextAsset>& fieldTable();
    };

    using DataPtr = std::shared_ptr<ArticlePrefabConfigurationDataLoaderData>;
    using DelegateArticlePrefabConfigurationDataLoaderDataArgument =
        std::function<void(ArticlePrefabConfigurationLoader& sender, const DataPtr& args)>;

    const char* typeName() const override { return "ArticlePrefabConfigurationLoader"; }

    // --- Set in the scene ---
    struct ArticlePrefabConfigurationLoaderInfo {
        EArticle _article = EArticle::Unset;
        std::string _sJSONURL;
        std::vector<PairStringTextAsset> _textAssetsJSONLocal;
        static const engine::FieldTable<ArticlePrefabConfigurationLoaderInfo>& fieldTable();
    };
    // The first entry of an article counts.
    std::vector<ArticlePrefabConfigurationLoaderInfo> _articlePrefabConfigurationLoaderInfoItems;
    bool _bRequiresAuth = false;
    // "name:password"; a deployment setting with no built-in value.
    std::string _sAuth;
    EArticlePrefabSource _sourceLimit =
        static_cast<EArticlePrefabSource>(static_cast<int>(EArticlePrefabSource::Online) |
                                          static_cast<int>(EArticlePrefabSource::LocalCache) |
                                          static_cast<int>(EArticlePrefabSource::Reference));
    BFileIO::URIBuilder _uriBuilder;
    // Time-out of each web request in seconds; 0 takes the HTTP client's setting.
    double _fRequestTimeoutSeconds = 10.0;

    // --- Properties ---
    const std::vector<ArticlePrefabConfigurationLoaderInfo>&
    ArticlePrefabConfigurationLoaderInfoItems() const {
        return _articlePrefabConfigurationLoaderInfoItems;
    }
    EArticlePrefabSource SourceLimit() const { return _sourceLimit; }
    void SetSourceLimit(EArticlePrefabSource limit) { _sourceLimit = limit; }
    std::string URI() const { return _uriBuilder.URI(); }
    void SetURI(const std::string& uri) { _uriBuilder.Parse(uri); }
    bool RequiresAuth() const { return _bRequiresAuth; }
    const std::string& Auth() const { return _sAuth; }
    bool ContainsSource(EArticlePrefabSource source) const;

    // --- Operations ---
    // Starts one load and returns at once. An article without an info entry gets onError at
    // once and nothing is fetched.
    void
    LoadConfiguartionDataAsync(EArticle article,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);
    // The best source available without network access; never Online.
    EArticlePrefabSource GetArticleAvailableSource(EArticle article,
                                                   const std::string& languageId) const;
    // Writes the record's JSON to its cache file; a failure is logged and changes nothing else.
    void StoreConfigurationToLocalCache(const ArticlePrefabConfigurationDataLoaderData& data) const;
    // Deletes the cache folder (shared with the custom configuration loader). False, with a
    // logged cause, when cache files remain.
    bool ClearDownloadCache();

    static std::string GetLocalCacheConfigurationDirectoryPath();
    // The file of the article in the current language.
    static std::string GetLocalCacheConfigurationFilePath(EArticle article);
    static std::string GetLocalCacheConfigurationFilePath(EArticle article,
                                                          const std::string& languageId);
    static std::string
    GetLocalCacheConfigurationFilePathURL(const ArticlePrefabConfigurationDataLoaderData& data);

    bool GetArticleConfigurationInfo(EArticle article, std::string& jsonURL) const;
    // The built-in text for the article and language (exact, case-sensitive match); none when
    // there is no such resource.
    std::optional<std::string> GetArticleJSONTextAsset(EArticle article,
                                                       const std::string& languageId) const;
    // url + "?p=" + two random numbers from [1000000, 8000000) (fourteen digits); "&p=" when the
    // address already has a query.
    static std::string URLAntiCacheRandomizer(const std::string& url);
    void PrintURI() const;

    // The load itself, for callers that run it inside their own routine.
    engine::Routine<>
    LoadConfiguratioData(DataPtr data,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);

private:
    const ArticlePrefabConfigurationLoaderInfo* FindInfo(EArticle article) const;
    // True when the request failed or the server does not have the article.
    engine::Routine<bool> LoadConfiguratioDataFromWeb(DataPtr data);
    void LoaConfigurationFromExternalWebData(ArticlePrefabConfigurationDataLoaderData& data) const;
    engine::Routine<> LoaConfigurationFromLocalCache(DataPtr data);
    void LoadConfiguratioDataFromReference(ArticlePrefabConfigurationDataLoaderData& data,
                                           const std::string& languageId) const;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
