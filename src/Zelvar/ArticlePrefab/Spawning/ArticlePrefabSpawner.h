#pragma once
// A developer's tool for trying articles out: spawns an article on request, puts it near the
// origin and logs what the spawned article does (configuration and option changes, each line
// with the frame number and whether a change is in progress). It does nothing by itself.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

class ArticlePrefabSpawner : public engine::Component {
public:
    const char* typeName() const override { return "ArticlePrefabSpawner"; }

    // --- Set in the scene ---
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;
    EArticle _article = EArticle::Unset; // what SpawnConfiguredArticle spawns

    // The last spawned instance, or null.
    ArticleInstance* ArticleInstanceLast() const { return _articleInstance.get(); }

    // Spawns the article (AlwaysAdd), whatever is waiting already.
    void SpawnArticle(EArticle article);
    // Spawns _article.
    void SpawnConfiguredArticle() { SpawnArticle(_article); }
    // Any catalogue value, Unset included (which fails).
    void SpawnArticleRandom();
    // Clears the engine's download cache and logs whether it worked.
    void ClearCache();
    // Logs, per article, the source the manager would load it from.
    void PrintAvailableSource();

private:
    void HandleArticleSpawnedSuccess(const ArticlePrefabSpawnRequestResult& result);
    void HandleArticleSpawnedError(const ArticlePrefabSpawnRequestResult& result);

    engine::Ref<ArticleInstance> _articleInstance;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
