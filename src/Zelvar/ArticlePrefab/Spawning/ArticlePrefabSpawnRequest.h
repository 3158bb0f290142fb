#pragma once
// The spawns waiting for one article's load: one spawn callback per listener (each gets its own
// instance) and the error callbacks of all of them.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabSpawnRequest {
public:
    explicit ArticlePrefabSpawnRequest(EArticle article) : Article(article) {}

    // Appends each callback that is set.
    void AddListener(DelegateArticlePrefabSpawnRequestResultArgument onSpawned,
                     DelegateArticlePrefabSpawnRequestResultArgument onError) {
        if (onSpawned) {
            OnSpawnedList.push_back(std::move(onSpawned));
        }
        if (onError) {
            _onError.push_back(std::move(onError));
        }
    }

    EArticle Article = EArticle::Unset;
    std::vector<DelegateArticlePrefabSpawnRequestResultArgument> OnSpawnedList;
    std::vector<DelegateArticlePrefabSpawnRequestResultArgument> _onError;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
