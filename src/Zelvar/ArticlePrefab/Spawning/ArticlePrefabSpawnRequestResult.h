#pragma once
// What a spawn requester receives: the article and the scene object spawned for it (empty when
// the spawn failed).

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <functional>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

struct ArticlePrefabSpawnRequestResult {
    EArticle Article = EArticle::Unset;
    engine::Ref<engine::SceneObject> ObjectInstance;
};

using DelegateArticlePrefabSpawnRequestResultArgument =
    std::function<void(ArticlePrefabManager& sender, const ArticlePrefabSpawnRequestResult& args)>;

} // namespace Brenvik::Zelvar::ArticlePrefab
