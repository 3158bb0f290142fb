#include "app/Startup/FetchFinishLoadScene.h"

#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "app/Startup/SceneLoader.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::App {

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;

void FetchFinishLoadScene::LoadScene(std::int32_t delay) {
    sceneObject().setActive(true);
    startRoutine(LoadSceneDelayed(delay));
}

engine::Routine<> FetchFinishLoadScene::LoadSceneDelayed(std::int32_t delay) {
    co_await engine::waitFrames(delay);
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        co_return;
    }
    const ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
    if (spawnInfo && spawnInfo->HasArticle() && spawnInfo->HasArticleSKU()) {
        loader->SetArticleDisplayScene();
    } else {
        loader->SetArticleSelectScene();
    }
}

} // namespace Brenvik::App
