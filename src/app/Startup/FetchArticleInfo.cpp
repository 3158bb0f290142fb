#include "app/Startup/FetchArticleInfo.h"

#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"

namespace Brenvik::App {

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;

engine::Routine<> FetchArticleInfo::FetchSettingsRoutine() {
    Request();
    co_await engine::nextFrame();
}

void FetchArticleInfo::Request() {
    if (ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance()) {
        spawnInfo->Reset();
        spawnInfo->SetArticleInstanceConfiguration(std::nullopt);
    }
}

} // namespace Brenvik::App
