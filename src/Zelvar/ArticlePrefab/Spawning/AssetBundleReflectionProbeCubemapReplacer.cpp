#include "Zelvar/ArticlePrefab/Spawning/AssetBundleReflectionProbeCubemapReplacer.h"

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ReflectionProbe.h"

namespace Brenvik::Zelvar::ArticlePrefab {

void AssetBundleReflectionProbeCubemapReplacer::onStart() {
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    if (!manager) {
        engine::log::error("[AssetBundleReflectionProbeCubemapReplacer] " + sceneObject().name() +
                           ": no article manager set; nothing is replaced");
        return;
    }
    _subscribed = manager;
    _listener = manager->_onArticleSpawned.addListener(
        [this](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            if (engine::SceneObject* instance = result.ObjectInstance.get()) {
                ReplaceCubemaps(*instance);
            }
        });
}

void AssetBundleReflectionProbeCubemapReplacer::onDestroy() {
    if (ArticlePrefabManager* manager = _subscribed.get(); manager && _listener) {
        manager->_onArticleSpawned.removeListener(*_listener);
    }
    _listener.reset();
}

int AssetBundleReflectionProbeCubemapReplacer::ReplaceCubemaps(
    engine::SceneObject& instance) const {
    int replaced = 0;
    // The root's own probe is among those of the hierarchy.
    for (engine::ReflectionProbe* probe :
         instance.getComponentsInChildren<engine::ReflectionProbe>(true)) {
        if (probe->mode != engine::ReflectionProbeMode::Custom || !probe->customBakedTexture) {
            continue;
        }
        for (const std::shared_ptr<engine::Cubemap>& cubemap : _cubemaps) {
            if (cubemap && cubemap->name() == probe->customBakedTexture->name()) {
                engine::log::info("[AssetBundleReflectionProbeCubemapReplacer] Replaced cubemap " +
                                  cubemap->name() + " on probe " + probe->sceneObject().name());
                probe->customBakedTexture = cubemap;
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
