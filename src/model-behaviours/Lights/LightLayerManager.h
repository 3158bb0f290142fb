#pragma once
// Gives every spawned article with lights a scene layer of its own, from the range
// [_iLayerMin, _iLayerMax]: its lights light only that layer and its rendered parts move to it,
// so one lamp's light falls on that lamp alone. Layers are handed out in turn, starting after
// _iLayerMin and wrapping back to it after _iLayerMax (min 20, max 21: 21, 20, 21, ...).
//
// Scene layers are 0 to 31; the range is limited to that when the component is created.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace Brenvik::ModelBehaviours {

class LightLayerManager : public engine::Component {
public:
    using ArticlePrefabManager = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;
    using SpawnResult = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult;

    const char* typeName() const override { return "LightLayerManager"; }

    void HandleArticleSpawned(ArticlePrefabManager& sender, const SpawnResult& spawnResult);

    std::int32_t _iLayerMin = 0;
    std::int32_t _iLayerMax = 31;
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;
    // The layer handed out last.
    std::int32_t _iLayer = 0;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Ref<ArticlePrefabManager> _managerListened;
    engine::ListenerId _spawnListener = 0;
};

} // namespace Brenvik::ModelBehaviours
