#pragma once
// A small pop-up that follows the selected article on screen for a moment and then goes away:
// each time it is enabled it puts its rectangle on the article's screen point every frame and
// deactivates its own object after animDuration seconds.
//
//     auto& popup = hint.addComponent<AnimOnEnable>();
//     popup.parentTransform = &hintRect;
//     popup.objectSelectionScript = &selectionTracker;
//     hint.setActive(true);                 // shows it for a second, over the selected article
//
// The camera is the current one (the camera manager's lens, else the scene's first camera).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::UI {

class AnimOnEnable : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> parentTransform;
    engine::Ref<AR::GetSceneObject> objectSelectionScript;
    engine::Ref<engine::Animator> anim; // found on this object when not set
    float animDuration = 1.0f;          // seconds

    const char* typeName() const override { return "AnimOnEnable"; }

protected:
    void onStart() override;
    void onEnable() override;

private:
    engine::Routine<> follow();
    engine::Routine<> hideLater();
    void place();
};

} // namespace Brenvik::UI
