#pragma once
// Shows or hides the tagged parts of every article the manager spawns: each TaggedObject with
// _sTag in the spawned hierarchy, inactive ones included, gets _action (Unset changes nothing).
// A scene can so switch off, say, every light effect of lamps in a view that cannot show them.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "model-behaviours/Matching/EMatchSceneObjectAction.h"

#include <string>

namespace Brenvik::ModelBehaviours {

class TaggedObjectSetActive : public engine::Component {
public:
    using ArticlePrefabManager = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;
    using SpawnResult = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult;

    const char* typeName() const override { return "TaggedObjectSetActive"; }

    void HandleArticleSpawned(ArticlePrefabManager& sender, const SpawnResult& spawnResult);

    std::string _sTag;
    EMatchSceneObjectAction _action = EMatchSceneObjectAction::Unset;
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Ref<ArticlePrefabManager> _managerListened;
    engine::ListenerId _spawnListener = 0;
};

} // namespace Brenvik::ModelBehaviours
