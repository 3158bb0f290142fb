#pragma once
// The spawner of a configurator scene that shows one article. One frame after it starts it asks
// the article manager for the article the spawn info names (or, without a spawn info, its own
// stand-alone article), applies the SKU handed over, makes the new instance the selected one and
// tells the scene through _onSpawnSuccess or _onSpawnError (a loading indicator, an error panel).
//
// It owns what it spawned: destroying the spawner destroys the spawned model with all its parts.
// A spawn that arrives after the spawner is gone is destroyed at once for the same reason.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/BoundEvent.h"

#include <vector>

namespace Brenvik::Zelvar {
class ArticleInstance;
}
namespace Brenvik::Zelvar {
class ArticleSKU;
}
namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

class ArticlePrefabSpawnerSingleView : public engine::Component {
public:
    const char* typeName() const override { return "ArticlePrefabSpawnerSingleView"; }

    // --- Set in the scene ---
    bool _bStartAutonomous = true;                 // spawn by itself when it starts
    EArticle _articleStandalone = EArticle::Unset; // spawned when there is no spawn info
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;
    engine::Ref<AR::GetSceneObject> _getSceneObject; // receives the spawned instance as selected
    engine::BoundEvent<> _onSpawnSuccess;
    engine::BoundEvent<> _onSpawnError;

    // --- State ---
    // The spawned object and every object below it, parents before children.
    const std::vector<engine::Ref<engine::SceneObject>>& GosSpawned() const { return _gosSpawned; }

    // --- Operations ---
    // Spawns now. A second call spawns a second instance, and only the latest is owned.
    void Initialize();
    // Spawns after the next frame; the wait is one frame whatever delayFrames says.
    void InitializeDelayed(int delayFrames);
    void InitializeSuccess(ArticlePrefabManager& sender,
                           const ArticlePrefabSpawnRequestResult& result);
    void InitializeError(ArticlePrefabManager& sender,
                         const ArticlePrefabSpawnRequestResult& result);

    // Puts the option SKUs of a handed-over SKU, in its own sort order, under the option-group
    // IDs of its configuration, in the configuration's SKU order: values beyond the shorter of
    // the two lists are dropped, groups beyond it get no entry. A SKU without a sort order, or
    // whose configuration SKU names no configuration of the instance's group, stays unchanged.
    static void FixArticleSKU(const ArticleInstance& articleInstance, ArticleSKU& articleSKU);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine<> InitializeAfterOneFrame();

    std::vector<engine::Ref<engine::SceneObject>> _gosSpawned;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
