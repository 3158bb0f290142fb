#pragma once
// Applies the selected lamp's light setting to a scene light. It follows the LightControl with
// its own tag on the selected (or just spawned) article: the light takes the item's intensity
// and turns by the item's angles about its own axes, on selection and on every change of the
// control. The turn adds to the light's current orientation, so selecting the same lamp again
// turns it again.
//
// An article without such a control applies _itemDefault. Deselecting keeps following the
// control followed last and applies its item again.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "model-behaviours/Lights/LightControl.h"

#include <string>
#include <string_view>

namespace Brenvik::Zelvar {
class ArticleInstance;
} // namespace Brenvik::Zelvar

namespace Brenvik::Zelvar::ArticlePrefab {
class ArticlePrefabManager;
}

namespace Brenvik::ModelBehaviours {

class LightControlApply : public engine::Component {
public:
    using LightControlItem = LightControl::LightControlItem;

    const char* typeName() const override { return "LightControlApply"; }

    // Follows the instance's control (none keeps the current one) and applies its item.
    void RegisterArticleInstance(Zelvar::ArticleInstance* articleInstance);
    void HandleArticleSelected(AR::GetSceneObject& sender, engine::SceneObject* selected);
    void HandleArticleSpawned(
        Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager& sender,
        const Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& spawnResult);
    void HandleLightControlChanged(LightControl& sender, const LightControlItem& item);

    // The control with that tag on t itself, else the first among t's active descendants
    // (t included); null when there is none.
    static LightControl* GetLightControl(engine::SceneObject* t, std::string_view tag);

    engine::Ref<engine::Light> _light;
    engine::Ref<AR::GetSceneObject> _getSceneObject;
    LightControlItem _itemDefault;
    std::string _sTag;
    engine::Ref<LightControl> _lightControl;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void Apply(const LightControlItem& item);
    void StopFollowing();

    engine::Ref<AR::GetSceneObject> _trackerListened;
    engine::ListenerId _selectionListener = 0;
    engine::Ref<LightControl> _controlListened;
    engine::ListenerId _controlListener = 0;
};

} // namespace Brenvik::ModelBehaviours
