/*
 * Reacts to an article manager's spawn event by pointing the new model's renderers at a probe kept
 * in _reflectionProbeMap. Subscribe ties the component to one manager at a time and may be called
 * repeatedly. HandleArticleSpawned looks for a matching entry and calls CreateSharedProbe when
 * there is none, so models with equal probes end up on the same one.
 */
#include "rendering/ReflectionProbeManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"

namespace Brenvik::Rendering {

using Zelvar::ArticlePrefab::ArticlePrefabManager;
using Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult;

void ReflectionProbeManager::onCreate() {
    // The manager field may still be empty here when code fills it in after adding the component;
    // onStart tries again and reports a failure.
    Subscribe();
}

void ReflectionProbeManager::onStart() {
    if (!Subscribe()) {
        engine::log::error("[ReflectionProbeManager] " + sceneObject().name() +
                           ": no article manager set; spawned articles keep their own probes");
    }
}

bool ReflectionProbeManager::Subscribe() {
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    // An existing subscription to this manager counts as success, so the call from onStart adds no
    // second listener after the one from onCreate.
    if (!manager || _subscribed.get() == manager) {
        return manager != nullptr;
    }
    // When the field names another manager, the old listener is removed first, or spawns of the
    // previous manager would still arrive.
    if (ArticlePrefabManager* previous = _subscribed.get(); previous && _listener) {
        previous->_onArticleSpawned.removeListener(*_listener);
    }
    _subscribed = manager;
    _listener = manager->_onArticleSpawned.addListener(
        [this](ArticlePrefabManager& sender, const ArticlePrefabSpawnRequestResult& result) {
            HandleArticleSpawned(sender, result);
        });
    return true;
}

void ReflectionProbeManager::onDestroy() {
    if (ArticlePrefabManager* manager = _subscribed.get(); manager && _listener) {
        // The listener captures this, so it must be removed before the component is gone.
        manager->_onArticleSpawned.removeListener(*_listener);
    }
    _listener.reset();
}

void ReflectionProbeManager::HandleArticleSpawned(ArticlePrefabManager&,
                                                  const ArticlePrefabSpawnRequestResult& result) {
    engine::SceneObject* spawned = result.ObjectInstance.get();
    if (!spawned) {
        return;
    }
    auto* own = spawned->getComponentInChildren<engine::ReflectionProbe>(true);
    // Tested before anything is changed, so a model that does not qualify keeps its probe. It also
    // guarantees the texture that CreateSharedProbe dereferences for the new object's name.
    if (!own || own->mode != engine::ReflectionProbeMode::Custom || !own->customBakedTexture) {
        return;
    }
    own->setEnabled(false);

    engine::ReflectionProbe* shared = nullptr;
    ReflectionProbeInfo* info = nullptr;
    for (ReflectionProbeInfo& entry : _reflectionProbeMap) {
        engine::ReflectionProbe* probe = entry.Probe.get();
        // Intensities are compared exactly: one cube map used at 1.0 and at 1.1 gets two shared
        // probes.
        if (probe && probe->customBakedTexture == own->customBakedTexture &&
            probe->intensity == own->intensity) {
            shared = probe;
            info = &entry;
            break;
        }
    }
    if (!shared) {
        shared = &CreateSharedProbe(*own);
        _reflectionProbeMap.push_back({shared, {}});
        // Taken only after push_back, which may reallocate the vector and move its entries.
        info = &_reflectionProbeMap.back();
    }
    info->References.emplace_back(spawned);
    for (engine::MeshRenderer* renderer :
         spawned->getComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->probeAnchor = &shared->sceneObject();
    }
}

engine::ReflectionProbe&
ReflectionProbeManager::CreateSharedProbe(const engine::ReflectionProbe& model) {
    float x = 0.0f;
    for (const ReflectionProbeInfo& entry : _reflectionProbeMap) {
        if (const engine::ReflectionProbe* probe = entry.Probe.get()) {
            // With two live shared probes of x size 1, the next one lands at x = 2 + 2 = 4, a gap
            // of 1 beyond each size.
            x += probe->size.x + 1.0f;
        }
    }
    engine::SceneObject& object = world().createObject(model.customBakedTexture->name());
    object.transform().setPosition({x, -100.0f, 0.0f});
    if (engine::SceneObject* parent = _reflectionProbeParent.get()) {
        // The position was set in world space before this; passing true keeps it there whatever
        // the parent's own transform is.
        object.transform().setParent(&parent->transform(), true);
    }
    auto& probe = object.addComponent<engine::ReflectionProbe>();
    probe.mode = engine::ReflectionProbeMode::Custom;
    probe.customBakedTexture = model.customBakedTexture;
    probe.intensity = model.intensity;
    probe.size = glm::vec3(1.0f);
    return probe;
}

} // namespace Brenvik::Rendering
