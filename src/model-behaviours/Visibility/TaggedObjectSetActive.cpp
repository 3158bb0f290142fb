#include "model-behaviours/Visibility/TaggedObjectSetActive.h"

#include "engine/core/SceneObject.h"
#include "model-behaviours/Visibility/TaggedObject.h"

namespace Brenvik::ModelBehaviours {

void TaggedObjectSetActive::onCreate() {
    if (ArticlePrefabManager* manager = _articlePrefabManager.get()) {
        _managerListened = manager;
        _spawnListener = manager->_onArticleSpawned.addListener(
            [this](ArticlePrefabManager& sender, const SpawnResult& spawnResult) {
                HandleArticleSpawned(sender, spawnResult);
            });
    }
}

void TaggedObjectSetActive::onDestroy() {
    if (ArticlePrefabManager* manager = _managerListened.get()) {
        manager->_onArticleSpawned.removeListener(_spawnListener);
    }
    _managerListened.reset();
}

void TaggedObjectSetActive::HandleArticleSpawned(ArticlePrefabManager&,
                                                 const SpawnResult& spawnResult) {
    engine::SceneObject* spawned = spawnResult.ObjectInstance.get();
    if (!spawned || _action == EMatchSceneObjectAction::Unset) {
        return;
    }
    for (TaggedObject* tagged : spawned->getComponentsInChildren<TaggedObject>(true)) {
        if (tagged->Tag() == _sTag) {
            ApplyMatchSceneObjectAction(_action, &tagged->sceneObject());
        }
    }
}

} // namespace Brenvik::ModelBehaviours
