#pragma once
// Lets the orbit camera follow the camera preset of the selected article: listens to the
// selection tracker, finds the selected article's preset holder (on the article's object, else
// the first among its children), glides the camera to the holder's current preset at once and
// again whenever the holder's preset changes. Selecting nothing leaves the camera where it is
// and stops listening to the old holder. Only an orbit camera follows presets.

#include "BCamera/CameraOrbitPresetHolder.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::BCamera {

class SetCameraOrbitPreset : public engine::Component {
public:
    const char* typeName() const override { return "SetCameraOrbitPreset"; }

    void HandleArticleSelected(AR::GetSceneObject& sender, engine::SceneObject* go);
    // For an article manager's spawned event: registers the spawned article like a selection.
    void HandleArticleSpawned(engine::SceneObject* spawned);
    void RegisterArticleInstance(Zelvar::ArticleInstance* articleInstance);
    void HandleCameraOrbitPresetChanged(CameraOrbitPresetHolder* sender,
                                        CameraOrbit::CameraOrbitPreset* preset);

    engine::Ref<AR::GetSceneObject> _getSceneObject;
    engine::Ref<CameraOrbitPresetHolder> _presetHolderTmp;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void unsubscribeHolder();

    engine::ListenerId _selectionListener = 0;
    engine::ListenerId _holderListener = 0;
};

} // namespace Brenvik::BCamera
