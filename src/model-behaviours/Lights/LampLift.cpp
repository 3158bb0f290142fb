#include "model-behaviours/Lights/LampLift.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace Brenvik::ModelBehaviours {

void LampLift::onCreate() {
    if (AR::GetSceneObject* tracker = selectionScript.get()) {
        _trackerListened = tracker;
        _selectionListener = tracker->_onSelectionChanged.addListener(
            [this](AR::GetSceneObject& sender, engine::SceneObject* selected) {
                HandleArticleSelected(sender, selected);
            });
    }
}

void LampLift::onDestroy() {
    // The listener holds this component; it must not outlive it.
    if (AR::GetSceneObject* tracker = _trackerListened.get()) {
        tracker->_onSelectionChanged.removeListener(_selectionListener);
    }
    _trackerListened.reset();
}

void LampLift::HandleArticleSelected(AR::GetSceneObject&, engine::SceneObject* selected) {
    lampTransform = selected;
}

void LampLift::OnMoveUp() {
    MoveY(_moveYStep);
}

void LampLift::OnMoveDown() {
    MoveY(-_moveYStep);
}

void LampLift::MoveY(float distance) {
    engine::SceneObject* lamp = lampTransform.get();
    if (!lamp) {
        return;
    }
    glm::vec3 position = lamp->transform().position();
    position.y = std::clamp(position.y + world().time().deltaTime * distance, _translateYClampMin,
                            _translateYClampMax);
    lamp->transform().setPosition(position);
}

} // namespace Brenvik::ModelBehaviours
