#pragma once
// Shared pieces of the ways to reach a manager's one instance.

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Brenvik::BUtilities {

// The first active component of type T in the loaded scenes of the current world, or null.
template <class T>
T* FindFirstActiveInScenes() {
    engine::World* world = engine::World::current();
    return world ? world->findFirst<T>() : nullptr;
}

// The scene-lookup accessor of a manager that keeps its own static reference: the cached
// instance while its object exists, else the first active one in the loaded scenes.
template <class T>
T* LookUpInstance(engine::Ref<T>& cached) {
    if (!cached) {
        cached = FindFirstActiveInScenes<T>();
    }
    return cached.get();
}

} // namespace Brenvik::BUtilities
