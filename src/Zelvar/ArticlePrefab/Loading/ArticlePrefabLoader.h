#pragma once
// Loads one complete article: starts its three part loads side by side (model package,
// configuration JSON, custom configuration JSON), collects their results, and once all three
// have reported converts the two documents into the article's configuration group and hands one
// ArticlePrefab to everyone who asked for the article.
//
//     loader.LoadArticleAsync(EArticle::TableArvelund,
//         [](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult& r) { use(r.ArticlePrefab);
//         },
//         [](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult&) { showError(); });
//
// Requests for an article whose load is running join it: one load, every caller told in the
// order it asked, all sharing the one ArticlePrefab. An article loads only when all three parts
// succeed and the documents convert; otherwise every caller gets its error callback. The loader
// keeps nothing once a load completes, so the next request loads everything again.

#include "BPreferences/DownloadCacheClearer.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequest.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestData.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestResult.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabAssetLoader;
class ArticlePrefabAssetLoaderData;
class ArticlePrefabConfigurationLoader;
class ArticlePrefabConfigurationDataLoaderData;
class ArticlePrefabConfigurationCustomLoader;
class ArticlePrefabConfigurationCustomLoaderData;

class ArticlePrefabLoader : public BPreferences::DownloadCacheClearer {
public:
    using LoadRequestMap = std::map<EArticle, std::shared_ptr<ArticlePrefabLoadRequest>>;

    const char* typeName() const override { return "ArticlePrefabLoader"; }

    // --- Set in the scene ---
    engine::Ref<ArticlePrefabAssetLoader> _articlePrefabAssetLoader;
    engine::Ref<ArticlePrefabConfigurationLoader> _articlePrefabConfigurationLoader;
    engine::Ref<ArticlePrefabConfigurationCustomLoader> _articlePrefabConfigurationCustomLoader;

    // --- Operations ---
    // Loads the article or joins its running load; returns at once. Later exactly one of the
    // callbacks that are set is called, once.
    void LoadArticleAsync(EArticle article, DelegateArticlePrefabLoadRequestResultArgument onLoaded,
                          DelegateArticlePrefabLoadRequestResultArgument onError);
    // The stalest of the three loaders' offline sources (no network is asked).
    EArticlePrefabSource GetArticleAvailableSource(EArticle article) const;
    // Clears the three loaders' caches; the model-package loader's result counts.
    bool ClearDownloadCache() override;
    // The articles whose load is running.
    const LoadRequestMap& LoadRequests() const { return _loadRequests; }

    // --- What the three loaders report to ---
    void
    HandleAssetBundleLoadingSuccesful(ArticlePrefabAssetLoader& sender,
                                      const std::shared_ptr<ArticlePrefabAssetLoaderData>& args);
    void HandleAssetBundleLoadingError(ArticlePrefabAssetLoader& sender,
                                       const std::shared_ptr<ArticlePrefabAssetLoaderData>& args);
    void HandleConfigurationDataLoadingSuccesful(
        ArticlePrefabConfigurationLoader& sender,
        const std::shared_ptr<ArticlePrefabConfigurationDataLoaderData>& args);
    void HandleConfigurationDataLoadingError(
        ArticlePrefabConfigurationLoader& sender,
        const std::shared_ptr<ArticlePrefabConfigurationDataLoaderData>& args);
    void HandleConfigurationCustomDataLoadingSuccesful(
        ArticlePrefabConfigurationCustomLoader& sender,
        const std::shared_ptr<ArticlePrefabConfigurationCustomLoaderData>& args);
    void HandleConfigurationCustomDataLoadingError(
        ArticlePrefabConfigurationCustomLoader& sender,
        const std::shared_ptr<ArticlePrefabConfigurationCustomLoaderData>& args);

private:
    // The collector of the article's running load, or null (logged as not requested).
    ArticlePrefabLoadRequestData* FindCollector(EArticle article);
    void FinalizeLoading(ArticlePrefabLoadRequestData& collector);
    void LoadArticleAsyncSuccess(ArticlePrefabLoadRequestData& collector);
    void LoadArticleAsyncError(ArticlePrefabLoadRequestData& collector);
    // Removes and returns the article's request; null when there is none.
    std::shared_ptr<ArticlePrefabLoadRequest> TakeRequest(EArticle article);

    LoadRequestMap _loadRequests;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
