#pragma once
// Obtains the two object templates of an article's 3D model, the model and its companion data
// object, which live in one model package per article. It tries the sources of its source limit
// from the freshest to the built-in one and stops at the first that delivers both:
//
//     Online      the package server, through the asset-bundle manager: the manifest at
//                 URI/<platform>/<platform>, then the package at URI/<platform>/<package>;
//                 a download records its hash under "BrenvikAssetBundleVersion" + package name
//     LocalCache  the download cache, at that address and the recorded hash
//     Local       the package file shipped in <shipped data>/AssetBundles/<platform>/<package>
//     Reference   the templates built into the application (_goPrefabLocal, _goPrefabDataLocal)
//
// <platform> is engine::platformName(). Exactly one of onLoaded and onError is called per load,
// from a routine that waits over frames and never holds up the frame loop.
//
// The URI is the package server's base address; the authentication and the time-out
// (ArticlePrefabPartLoader) apply to the manifest request. The manifest is fetched once per start
// for all articles (AssetBundleManager::loadManifestAsync); a failure is reported once and every
// article falls back to its offline sources. Packages are held to the HTTP client's package limit.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoaderData.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoaderInfo.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabPartLoader.h"
#include "Zelvar/ArticlePrefab/Loading/RoutineResult.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ManifestLoadOperation;
class ObjectTemplate;
class Package;
} // namespace engine

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabAssetLoader : public ArticlePrefabPartLoader {
public:
    using DataPtr = std::shared_ptr<ArticlePrefabAssetLoaderData>;
    using DelegateArticlePrefabAssetLoaderDataArgument =
        std::function<void(ArticlePrefabAssetLoader& sender, const DataPtr& args)>;

    const char* typeName() const override { return "ArticlePrefabAssetLoader"; }

    ArticlePrefabAssetLoader();

    // --- Set in the scene ---
    // The first entry of an article counts.
    std::vector<ArticlePrefabAssetLoaderInfo> _articlePrefabAssetLoaderInfoItems;
    // Open the shipped package file over frames instead of at once.
    bool LocalLoadingAsync = true;

    // --- Properties ---
    const std::vector<ArticlePrefabAssetLoaderInfo>& ArticlePrefabAssetLoaderInfoItems() const {
        return _articlePrefabAssetLoaderInfoItems;
    }

    // --- Operations ---
    // Starts one load and returns at once. An article without an info entry gets onError at
    // once and nothing is loaded.
    void LoadArticleAsync(EArticle article, DelegateArticlePrefabAssetLoaderDataArgument onLoaded,
                          DelegateArticlePrefabAssetLoaderDataArgument onError);
    // The best source available without network access; never Online. Local and Reference are
    // both judged by the built-in templates (the shipped file is not opened).
    EArticlePrefabSource GetArticleAvailableSource(EArticle article) const;
    // Clears the download cache and every article's version key; false when the cache could not
    // be cleared.
    bool ClearDownloadCache();
    // Records the version of a package the asset-bundle manager loaded, then unloads it there
    // (the templates taken from it stay usable).
    void StoreAsset(const ArticlePrefabAssetLoaderData& loadingData);

    bool GetArticleAssetBundleNameInfo(EArticle article, std::string& assetName,
                                       std::string& assetNameData,
                                       std::string& assetBundleName) const;
    // The built-in model template, or none.
    std::shared_ptr<engine::ObjectTemplate> GetArticleAssetBundleNamePrefab(EArticle article) const;
    // Both built-in templates (none when the article has no entry).
    void GetArticleAssetBundleNamePrefab(EArticle article,
                                         std::shared_ptr<engine::ObjectTemplate>& prefab,
                                         std::shared_ptr<engine::ObjectTemplate>& prefabData) const;
    void PrintURI() const;

    // "BrenvikAssetBundleVersion" + package name.
    static std::string VersionKey(const std::string& assetBundleName);
    // Where a package downloaded from this loader's server sits in the download cache.
    std::string CacheAddress(const std::string& assetBundleName) const;
    // The folder of shipped packages: <shipped data>/AssetBundles/<platform>.
    static std::string StreamingAssetsFolder();

    // The load itself, for callers that run it inside their own routine.
    engine::Routine<> StartLoading(DataPtr data,
                                   DelegateArticlePrefabAssetLoaderDataArgument onLoaded,
                                   DelegateArticlePrefabAssetLoaderDataArgument onError);

private:
    const ArticlePrefabAssetLoaderInfo* FindInfo(EArticle article) const;
    engine::Routine<> InitializeAssetBundleManager(RoutineResult& result);
    engine::Routine<> LoadAssetBundleFromAssetBundleManager(DataPtr data);
    engine::Routine<> LoadAssetBundleFromCache(DataPtr data);
    void LoadAssetBundleFromStreamingAssets(ArticlePrefabAssetLoaderData& data);
    engine::Routine<> LoadAssetBundleFromStreamingAssetsAsync(DataPtr data);
    void LoadAssetBundleFromReference(ArticlePrefabAssetLoaderData& data) const;
    // Both templates from an opened package; the record takes the source when both are there.
    void TakeTemplatesFromPackage(const engine::Package& package,
                                  ArticlePrefabAssetLoaderData& data, EArticlePrefabSource source);
    std::shared_ptr<engine::ObjectTemplate> LoadTemplate(const engine::Package& package,
                                                         const std::string& name);
    bool CachedVersion(const std::string& assetBundleName, std::string& storedText) const;

    // The failed manifest fetch already reported, so that it is reported once.
    std::shared_ptr<const engine::ManifestLoadOperation> _reportedManifest;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
