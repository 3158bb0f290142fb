#include "BCamera/Selection/SetCameraOrbitPreset.h"

#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::BCamera {

void SetCameraOrbitPreset::onCreate() {
    if (AR::GetSceneObject* tracker = _getSceneObject.get()) {
        _selectionListener = tracker->_onSelectionChanged.addListener(
            [this](AR::GetSceneObject& sender, engine::SceneObject* go) {
                HandleArticleSelected(sender, go);
            });
    }
}

void SetCameraOrbitPreset::onDestroy() {
    if (AR::GetSceneObject* tracker = _getSceneObject.get()) {
        tracker->_onSelectionChanged.removeListener(_selectionListener);
    }
    unsubscribeHolder();
}

void SetCameraOrbitPreset::unsubscribeHolder() {
    if (CameraOrbitPresetHolder* holder = _presetHolderTmp.get()) {
        holder->_onPresetChanged.removeListener(_holderListener);
    }
    _holderListener = 0;
}

void SetCameraOrbitPreset::HandleArticleSelected(AR::GetSceneObject&, engine::SceneObject* go) {
    RegisterArticleInstance(go ? go->getComponent<Zelvar::ArticleInstance>() : nullptr);
}

void SetCameraOrbitPreset::HandleArticleSpawned(engine::SceneObject* spawned) {
    RegisterArticleInstance(spawned ? spawned->getComponent<Zelvar::ArticleInstance>() : nullptr);
}

void SetCameraOrbitPreset::RegisterArticleInstance(Zelvar::ArticleInstance* articleInstance) {
    unsubscribeHolder();
    if (!articleInstance) {
        return;
    }
    engine::SceneObject& article = articleInstance->sceneObject();
    CameraOrbitPresetHolder* holder = article.getComponent<CameraOrbitPresetHolder>();
    if (!holder) {
        holder = article.getComponentInChildren<CameraOrbitPresetHolder>();
    }
    _presetHolderTmp = engine::Ref<CameraOrbitPresetHolder>(holder);
    if (!holder) {
        return;
    }
    _holderListener = holder->_onPresetChanged.addListener(
        [this](CameraOrbitPresetHolder& sender, CameraOrbit::CameraOrbitPreset* preset) {
            HandleCameraOrbitPresetChanged(&sender, preset);
        });
    HandleCameraOrbitPresetChanged(nullptr, holder->CameraOrbitPresetCurrent());
}

void SetCameraOrbitPreset::HandleCameraOrbitPresetChanged(CameraOrbitPresetHolder*,
                                                          CameraOrbit::CameraOrbitPreset* preset) {
    auto* orbit = dynamic_cast<CameraOrbit::CameraOrbit*>(CameraManager::CurrentCameraController());
    if (!orbit || !preset) {
        return;
    }
    engine::log::info("CameraOrbitPreset has changed to: " + preset->sceneObject().name(), preset);
    orbit->SetOrbitPreset(preset, true);
}

} // namespace Brenvik::BCamera
