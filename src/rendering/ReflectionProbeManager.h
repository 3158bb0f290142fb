#pragma once
// Shares reflection probes between spawned articles: the probe baked into each spawned model is
// switched off, and the model's renderers reflect a shared probe instead, one per distinct cube
// map and intensity, placed out of view under _reflectionProbeParent.
//
//     auto& probes = scene.addComponent<ReflectionProbeManager>();
//     probes._articlePrefabManager = &manager;     // in a scene file: {"ref": ...}
//     probes._reflectionProbeParent = &probeRoot;
//     // from the start on (or the creation, when a scene file sets the fields) every spawn of
//     // the manager is handled (HandleArticleSpawned)
//
// Shared probes are made at (s, -100, 0), s being the sum of (x size + 1) of the shared probes
// made before, named after the cube map, in custom mode with the model probe's cube map and
// intensity and the size (1, 1, 1). A model without a probe, or whose probe has no cube map of
// its own (not custom or none set), is left as it is.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class ReflectionProbe;
class SceneObject;
class Transform;
} // namespace engine

namespace Brenvik::Rendering {

class ReflectionProbeManager : public engine::Component {
public:
    struct ReflectionProbeInfo {
        engine::Ref<engine::ReflectionProbe> Probe;
        std::vector<engine::Ref<engine::SceneObject>> References;
    };

    engine::Ref<Zelvar::ArticlePrefab::ArticlePrefabManager> _articlePrefabManager;
    engine::Ref<engine::SceneObject> _reflectionProbeParent;
    std::vector<ReflectionProbeInfo> _reflectionProbeMap;

    const char* typeName() const override { return "ReflectionProbeManager"; }

    void HandleArticleSpawned(Zelvar::ArticlePrefab::ArticlePrefabManager& sender,
                              const Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& result);

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    // Listens to the article manager set in _articlePrefabManager (once); false without one.
    bool Subscribe();
    engine::ReflectionProbe& CreateSharedProbe(const engine::ReflectionProbe& model);

    engine::Ref<Zelvar::ArticlePrefab::ArticlePrefabManager> _subscribed;
    std::optional<engine::ListenerId> _listener;
};

} // namespace Brenvik::Rendering
