#pragma once
// Puts the scene's own cube maps into the reflection probes of spawned models: a probe in
// custom mode whose cube map has the name of one of _cubemaps gets that cube map instead, so a
// model packed with its own copy of a showroom cube map reflects the one the scene provides
// (already prefiltered, shared with every other article).
//
//     auto& replacer = scene.addComponent<AssetBundleReflectionProbeCubemapReplacer>();
//     replacer._articlePrefabManager = &manager;   // scene files: {"ref": ...}
//     replacer._cubemaps = {showroom, studio};     // set by code: cube maps are not file data
//
// It listens to the manager's _onArticleSpawned from its start until it is destroyed, and logs
// each replacement. Models without probes, probes not in custom mode and cube maps of other
// names are left alone.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Cubemap;
class SceneObject;
} // namespace engine

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

class AssetBundleReflectionProbeCubemapReplacer : public engine::Component {
public:
    const char* typeName() const override { return "AssetBundleReflectionProbeCubemapReplacer"; }

    engine::Ref<ArticlePrefabManager> _articlePrefabManager;
    std::vector<std::shared_ptr<engine::Cubemap>> _cubemaps;

    // Replaces the cube maps of the probes on and under the instance; returns how many.
    int ReplaceCubemaps(engine::SceneObject& instance) const;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<ArticlePrefabManager> _subscribed;
    std::optional<engine::ListenerId> _listener;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
