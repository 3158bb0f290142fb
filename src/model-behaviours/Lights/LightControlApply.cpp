#include "model-behaviours/Lights/LightControlApply.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

void LightControlApply::onCreate() {
    if (AR::GetSceneObject* tracker = _getSceneObject.get()) {
        _trackerListened = tracker;
        _selectionListener = tracker->_onSelectionChanged.addListener(
            [this](AR::GetSceneObject& sender, engine::SceneObject* selected) {
                HandleArticleSelected(sender, selected);
            });
    }
}

void LightControlApply::onDestroy() {
    if (AR::GetSceneObject* tracker = _trackerListened.get()) {
        tracker->_onSelectionChanged.removeListener(_selectionListener);
    }
    _trackerListened.reset();
    StopFollowing();
}

void LightControlApply::StopFollowing() {
    if (LightControl* control = _controlListened.get()) {
        control->_onChanged.removeListener(_controlListener);
    }
    _controlListened.reset();
    _controlListener = 0;
}

void LightControlApply::RegisterArticleInstance(Zelvar::ArticleInstance* articleInstance) {
    StopFollowing();
    if (articleInstance) {
        _lightControl = GetLightControl(&articleInstance->sceneObject(), _sTag);
    }
    LightControl* control = _lightControl.get();
    if (!control) {
        Apply(_itemDefault);
        return;
    }
    _controlListened = control;
    _controlListener =
        control->_onChanged.addListener([this](LightControl& sender, const LightControlItem& item) {
            HandleLightControlChanged(sender, item);
        });
    Apply(control->Item());
}

void LightControlApply::HandleArticleSelected(AR::GetSceneObject&, engine::SceneObject* selected) {
    RegisterArticleInstance(selected ? selected->getComponent<Zelvar::ArticleInstance>() : nullptr);
}

void LightControlApply::HandleArticleSpawned(
    Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager&,
    const Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& spawnResult) {
    engine::SceneObject* spawned = spawnResult.ObjectInstance.get();
    RegisterArticleInstance(spawned ? spawned->getComponent<Zelvar::ArticleInstance>() : nullptr);
}

void LightControlApply::HandleLightControlChanged(LightControl&, const LightControlItem& item) {
    Apply(item);
}

LightControl* LightControlApply::GetLightControl(engine::SceneObject* t, std::string_view tag) {
    if (!t) {
        return nullptr;
    }
    for (LightControl* control : t->getComponents<LightControl>()) {
        if (control->Tag() == tag) {
            return control;
        }
    }
    for (LightControl* control : t->getComponentsInChildren<LightControl>()) {
        if (control->Tag() == tag) {
            return control;
        }
    }
    return nullptr;
}

void LightControlApply::Apply(const LightControlItem& item) {
    engine::Light* light = _light.get();
    if (!light) {
        return;
    }
    light->intensity = item._fIntensity;
    light->transform().rotate(item._v3Angle);
}

} // namespace Brenvik::ModelBehaviours
