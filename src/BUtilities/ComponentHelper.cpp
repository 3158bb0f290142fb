#include "BUtilities/ComponentHelper.h"

#include "engine/core/World.h"

#include <vector>

namespace Brenvik::BUtilities {

void ComponentHelper::DestroyEmptySceneObject(engine::Component* component,
                                              bool onlyDestroyIfChildless) {
    if (!component || !component->isAlive()) {
        return;
    }
    engine::SceneObject& object = component->sceneObject();
    if (onlyDestroyIfChildless && object.transform().childCount() > 0) {
        return;
    }
    if (object.componentCount() < 3) {
        object.world().destroy(object);
    } else {
        object.world().destroy(*component);
    }
}

void ComponentHelper::DestroyChildren(engine::Transform* transform, bool immidiate) {
    if (!transform) {
        return;
    }
    // Collect first: destroying at once changes the child list.
    std::vector<engine::Ref<engine::SceneObject>> children;
    for (engine::Transform* child : transform->children()) {
        children.emplace_back(&child->sceneObject());
    }
    engine::World& world = transform->sceneObject().world();
    for (const auto& child : children) {
        if (engine::SceneObject* object = child.get()) {
            if (immidiate) {
                world.destroyImmediate(*object);
            } else {
                world.destroy(*object);
            }
        }
    }
}

} // namespace Brenvik::BUtilities
