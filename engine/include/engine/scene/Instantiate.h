#pragma once
// Instantiation: deep copies of object trees, from templates (ObjectTemplate.h) or live objects.
//
// The copy has the same objects (name, tag, layer, active flag, local pose, children in order)
// and the same registered components with their fields copied through the field tables.
// References that point inside the copied tree (fields, event call targets and their reference
// arguments) are remapped to the copy; references to anything outside stay as they are. Stored
// event calls keep their order and constant arguments.
//
// The copy is built inside a World::BuildScope: its components get onCreate and onEnable inside
// the instantiate call, after every field is set; onStart follows with the next frame step.
// Components of unregistered types cannot be copied; they are left out with a warning.

#include "engine/scene/ComponentRegistry.h"

namespace engine {

class ObjectTemplate;
class Scene;
class SceneObject;
class Transform;

// Each returns the copy's root, or null when there is nothing to copy or the copy's own
// onCreate/onEnable destroyed it at once.

// A copy of the template under parent (its local pose kept), or at the root of the active
// scene.
SceneObject* instantiate(const ObjectTemplate& source, Transform* parent = nullptr,
                         const ComponentRegistry& registry = ComponentRegistry::global());
// A copy of a live object under parent, or at the root of the active scene.
SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr,
                         const ComponentRegistry& registry = ComponentRegistry::global());
// A copy at the root of the given scene.
SceneObject* instantiateInScene(const SceneObject& original, Scene& scene,
                                const ComponentRegistry& registry = ComponentRegistry::global());

} // namespace engine
