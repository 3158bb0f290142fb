#include "model-behaviours/Lights/LightLayerManager.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace Brenvik::ModelBehaviours {

namespace {
constexpr std::int32_t kLastLayer = 31;
}

void LightLayerManager::onCreate() {
    // A layer outside 0..31 has no culling-mask bit; the lower end is kept there too.
    _iLayerMax = std::clamp(_iLayerMax, 0, kLastLayer);
    _iLayerMin = std::clamp(_iLayerMin, 0, _iLayerMax);
    _iLayer = _iLayerMin;
    if (ArticlePrefabManager* manager = _articlePrefabManager.get()) {
        _managerListened = manager;
        _spawnListener = manager->_onArticleSpawned.addListener(
            [this](ArticlePrefabManager& sender, const SpawnResult& spawnResult) {
                HandleArticleSpawned(sender, spawnResult);
            });
    }
}

void LightLayerManager::onDestroy() {
    if (ArticlePrefabManager* manager = _managerListened.get()) {
        manager->_onArticleSpawned.removeListener(_spawnListener);
    }
    _managerListened.reset();
}

void LightLayerManager::HandleArticleSpawned(ArticlePrefabManager&,
                                             const SpawnResult& spawnResult) {
    ++_iLayer;
    if (_iLayer > _iLayerMax) {
        _iLayer = _iLayerMin;
    }
    engine::SceneObject* spawned = spawnResult.ObjectInstance.get();
    if (!spawned) {
        return;
    }
    const std::vector<engine::Light*> lights =
        spawned->getComponentsInChildren<engine::Light>(true);
    if (lights.empty()) {
        return;
    }
    const std::uint32_t mask = 1u << _iLayer;
    for (engine::Light* light : lights) {
        light->cullingMask = mask;
    }
    for (engine::MeshRenderer* renderer :
         spawned->getComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->sceneObject().setLayer(_iLayer);
    }
}

} // namespace Brenvik::ModelBehaviours
