#pragma once
// The scene component through which the rest of the application obtains articles. It keeps a
// catalogue with one item per article (load state, source, loaded ArticlePrefab), queues load
// and spawn requests per article so that concurrent requests share one load, and spawns
// articles: it instantiates the model template at the scene root and gives the model's
// ArticleInstance its article and configuration group.
//
//     manager.SpawnArticleAsync(EArticle::LampSvelmo,
//         [](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& r) { place(r); },
//         [](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&) { showError(); },
//         EArticleQueueAddRequestMode::AlwaysAdd);
//
// An article loaded from Online is reused for as long as the manager exists; one from any other
// source is loaded again on every request, in the hope of a fresher source. A failed reload keeps
// the item's earlier ArticlePrefab and source.
//
// Order of notifications after a load requested for spawning: the item's events (ArticlePrefab,
// LoadState, Source, each only on change), the load callbacks (among them the spawns, each
// followed by _onArticleSpawned), then _onArticleLoaded. Everything is called with the manager as
// sender, except the items' events.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabCatalogItem.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManagerLoadRequest.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManagerLoadRequestResult.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequest.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Spawning/EArticlePrefabLoadState.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "Zelvar/ArticlePrefab/Spawning/EArticleQueueAddRequestMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabLoader;
struct ArticlePrefabLoadRequestResult;
// The article loader's result, under a name the manager's own result type does not hide.
using ArticlePrefabLoaderResult = ArticlePrefabLoadRequestResult;

class ArticlePrefabManager : public engine::Component {
public:
    using ArticlePrefabLoadRequest = ArticlePrefabManagerLoadRequest;
    using ArticlePrefabLoadRequestResult = ArticlePrefabManagerLoadRequestResult;
    using DelegateArticlePrefabLoadRequestResultArgument =
        DelegateArticlePrefabManagerLoadRequestResultArgument;
    using Catalog = std::map<EArticle, std::shared_ptr<ArticlePrefabCatalogItem>>;

    const char* typeName() const override { return "ArticlePrefabManager"; }

    // --- Set in the scene ---
    engine::Ref<ArticlePrefabLoader> _articlePrefabLoader;
    // Articles the catalogue leaves out (they load and spawn, but nothing is recorded).
    std::vector<EArticle> _articlesExclude;

    // --- Events ---
    // After every completed load (not when an Online article is handed out again).
    engine::Event<ArticlePrefabManager&, const ArticlePrefabManagerLoadRequestResult&>
        _onArticleLoaded;
    // After every spawned instance.
    engine::Event<ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&> _onArticleSpawned;

    // --- Operations ---
    // True when answered at once (a callback was already called), false while a load runs.
    bool LoadArticleAsync(EArticle article,
                          DelegateArticlePrefabManagerLoadRequestResultArgument onLoaded,
                          DelegateArticlePrefabManagerLoadRequestResultArgument onError);
    // True when answered at once, false when the spawn waits for a load.
    bool SpawnArticleAsync(EArticle article,
                           DelegateArticlePrefabSpawnRequestResultArgument onSpawned,
                           DelegateArticlePrefabSpawnRequestResultArgument onError,
                           EArticleQueueAddRequestMode addMode = EArticleQueueAddRequestMode::None);

    bool ArticlePrefabAvailable(EArticle article);
    // Null for an excluded article.
    std::shared_ptr<ArticlePrefabCatalogItem> GetArticlePrefabCatalogItem(EArticle article);
    void SetArticlePrefabCatalogItemLoadState(EArticle article, EArticlePrefabLoadState loadState);
    // The recorded source of a loaded article, otherwise what the loaders can offer offline.
    EArticlePrefabSource GetArticleAvailableSource(EArticle article);

    // Built on first read: every EArticle (Unset included) not in _articlesExclude.
    const Catalog& ArticleCatalog();
    const std::map<EArticle, std::shared_ptr<ArticlePrefabManagerLoadRequest>>&
    LoadRequests() const {
        return _loadRequests;
    }
    const std::map<EArticle, std::shared_ptr<ArticlePrefabSpawnRequest>>& SpawnRequests() const {
        return _spawnRequests;
    }

    // Instantiates the article's model at the scene root and initialises its ArticleInstance;
    // nothing is called when instantiation gives nothing.
    void SpawnArticle(const ArticlePrefabPtr& articlePrefab,
                      const DelegateArticlePrefabSpawnRequestResultArgument& onSpawned);
    // Links every material option of the prefab's configuration group to its material data.
    static void CollectMaterialData(const ArticlePrefab& articlePrefab);

private:
    void LoadArticleAsyncSuccess(const ArticlePrefabLoaderResult& result);
    void LoadArticleAsyncError(const ArticlePrefabLoaderResult& result);
    void SpawnArticleAsyncLoadSuccess(const ArticlePrefabManagerLoadRequestResult& result);
    void SpawnArticleAsyncLoadError(const ArticlePrefabManagerLoadRequestResult& result);

    Catalog _articleCatalog;
    bool _catalogBuilt = false;
    std::map<EArticle, std::shared_ptr<ArticlePrefabManagerLoadRequest>> _loadRequests;
    std::map<EArticle, std::shared_ptr<ArticlePrefabSpawnRequest>> _spawnRequests;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
