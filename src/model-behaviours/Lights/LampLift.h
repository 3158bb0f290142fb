#pragma once
// Raises and lowers the selected lamp (a pendant's hanging height) from UI buttons. Each press
// frame moves the selected article's world height by frame time × step, kept within
// [_translateYClampMin, _translateYClampMax].

#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Brenvik::ModelBehaviours {

class LampLift : public engine::Component {
public:
    const char* typeName() const override { return "LampLift"; }

    // Bound to UI controls: MoveY(+_moveYStep) and MoveY(-_moveYStep).
    void OnMoveUp();
    void OnMoveDown();
    // Nothing while no lamp is selected.
    void MoveY(float distance);

    void HandleArticleSelected(AR::GetSceneObject& sender, engine::SceneObject* selected);

    engine::Ref<AR::GetSceneObject> selectionScript;
    float _moveYStep = 0.1f;
    float _translateYClampMin = 0.0f;
    float _translateYClampMax = 4.0f;
    // The selected article, or none.
    engine::Ref<engine::SceneObject> lampTransform;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Ref<AR::GetSceneObject> _trackerListened;
    engine::ListenerId _selectionListener = 0;
};

} // namespace Brenvik::ModelBehaviours
