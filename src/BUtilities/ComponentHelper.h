#pragma once
// Removal helpers for components that have done their job.

namespace engine {
class Component;
class Transform;
} // namespace engine

namespace Brenvik::BUtilities {

class ComponentHelper {
public:
    // Removes a one-shot component at the end of the frame: its whole object when the object
    // carries nothing else (fewer than three components, the transform counting as one), else
    // only the component. With onlyDestroyIfChildless nothing happens to an object with children.
    static void DestroyEmptySceneObject(engine::Component* component, bool onlyDestroyIfChildless);

    // Destroys every child object, at once or at the end of the frame.
    static void DestroyChildren(engine::Transform* transform, bool immidiate);
};

} // namespace Brenvik::BUtilities
