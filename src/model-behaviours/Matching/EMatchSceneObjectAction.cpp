#include "model-behaviours/Matching/EMatchSceneObjectAction.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

void ApplyMatchSceneObjectAction(EMatchSceneObjectAction action, engine::SceneObject* object) {
    if (!object) {
        return;
    }
    switch (action) {
    case EMatchSceneObjectAction::Activate:
        object->setActive(true);
        break;
    case EMatchSceneObjectAction::Deavtivate:
        object->setActive(false);
        break;
    default:
        break;
    }
}

} // namespace Brenvik::ModelBehaviours
