#pragma once
// What a matched (or unmatched) item does to its scene objects. The value name "Deavtivate" is
// kept as template files write it.

#include "engine/core/Enum.h"

#include <cstdint>

namespace engine {
class SceneObject;
}

namespace Brenvik::ModelBehaviours {

enum class EMatchSceneObjectAction : std::int32_t {
    Unset = 0, // leaves the objects as they are
    Activate = 1,
    Deavtivate = 2, // deactivates
};

ENGINE_REFLECT_ENUM(EMatchSceneObjectAction, Unset, Activate, Deavtivate)

// Sets the object active or inactive as the action says; nothing for Unset or a null object.
void ApplyMatchSceneObjectAction(EMatchSceneObjectAction action, engine::SceneObject* object);

} // namespace Brenvik::ModelBehaviours
