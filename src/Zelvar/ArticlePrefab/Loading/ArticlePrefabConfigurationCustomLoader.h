#pragma once
// Fetches an article's custom configuration JSON (the application's own additions to the
// configuration data), one text for all languages. The twin of ArticlePrefabConfigurationLoader,
// with these differences:
//
//     Online      URI with "{0}" replaced by the JSON URL name; no language, no anti-cache query;
//                 a failed request only ends the step (no fallback inside it)
//     LocalCache  <persistent>/LocalCache/<EArticle name>_custom.json
//     Reference   the one built-in text resource of the article
//
// There is no step for ExternalWebData. Exactly one of onLoaded and onError is called per load.
// The Basic-authentication credential (_sAuth) is a deployment setting, never logged.

#include "BFileIO/URIBuilder.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoaderData.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/FieldTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabConfigurationCustomLoader : public engine::Component {
public:
    using DataPtr = std::shared_ptr<ArticlePrefabConfigurationCustomLoaderData>;
    using DelegateArticlePrefabConfigurationDataLoaderDataArgument =
        std::function<void(ArticlePrefabConfigurationCustomLoader& sender, const DataPtr& args)>;

    const char* typeName() const override { return "ArticlePrefabConfigurationCustomLoader"; }

    // --- Set in the scene ---
    struct ArticlePrefabConfigurationCustomLoaderInfo {
        EArticle _article = EArticle::Unset;
        std::string _sJSONURL;
        // Name of the built-in text resource; empty means none.
        std::string _textAssetJSONLocal;
        static const engine::FieldTable<ArticlePrefabConfigurationCustomLoaderInfo>& fieldTable();
    };
    std::vector<ArticlePrefabConfigurationCustomLoaderInfo>
        _articlePrefabConfigurationLoaderInfoItems;
    bool _bRequiresAuth = false;
    // "name:password"; a deployment setting with no built-in value.
    std::string _sAuth;
    EArticlePrefabSource _sourceLimit =
        static_cast<EArticlePrefabSource>(static_cast<int>(EArticlePrefabSource::Online) |
                                          static_cast<int>(EArticlePrefabSource::LocalCache) |
                                          static_cast<int>(EArticlePrefabSource::Reference));
    // Address pattern: "{0}" stands for the article's JSON URL name.
    BFileIO::URIBuilder _uriBuilder;
    double _fRequestTimeoutSeconds = 10.0;

    // --- Properties ---
    const std::vector<ArticlePrefabConfigurationCustomLoaderInfo>&
    ArticlePrefabConfigurationCustomLoaderItems() const {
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
    void
    LoadConfiguartionDataAsync(EArticle article,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);
    EArticlePrefabSource GetArticleAvailableSource(EArticle article) const;
    void
    StoreConfigurationToLocalCache(const ArticlePrefabConfigurationCustomLoaderData& data) const;
    bool ClearDownloadCache();

    static std::string GetLocalCacheConfigurationDirectoryPath();
    static std::string GetLocalCacheConfigurationFilePath(EArticle article);
    static std::string
    GetLocalCacheConfigurationFilePathURL(const ArticlePrefabConfigurationCustomLoaderData& data);

    bool GetArticleConfigurationInfo(EArticle article, std::string& jsonURL) const;
    std::optional<std::string> GetArticleJSONTextAsset(EArticle article) const;
    // The pattern with every "{0}" replaced by the name; a pattern without it is used unchanged.
    static std::string FormatURL(const std::string& pattern, const std::string& jsonURLName);
    void PrintURI() const;

    engine::Routine<>
    LoadConfiguratioData(DataPtr data,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);

private:
    const ArticlePrefabConfigurationCustomLoaderInfo* FindInfo(EArticle article) const;
    engine::Routine<> LoadConfiguratioDataFromWeb(DataPtr data);
    engine::Routine<> LoaConfigurationFromLocalCache(DataPtr data);
    void LoadConfiguratioDataFromReference(ArticlePrefabConfigurationCustomLoaderData& data) const;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
