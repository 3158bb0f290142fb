#include "ar/Placement/ToolSelectArticleInstance.h"

#include "BInput/InputProcessor.h"
#include "BUI/UIRaycaster.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace Brenvik::AR {

namespace {
ToolSelectArticleInstance*& selectToolSlot() {
    static ToolSelectArticleInstance* tool = nullptr;
    return tool;
}
} // namespace

ToolSelectArticleInstance::~ToolSelectArticleInstance() {
    if (selectToolSlot() == this) {
        selectToolSlot() = nullptr;
    }
}

ToolSelectArticleInstance* ToolSelectArticleInstance::Instance() {
    return selectToolSlot();
}

void ToolSelectArticleInstance::onStart() {
    selectToolSlot() = this;
    if (_bActivateOnStart) {
        Activate();
    }
}

void ToolSelectArticleInstance::onDestroy() {
    if (enabled()) {
        Deactivate();
    }
    if (selectToolSlot() == this) {
        selectToolSlot() = nullptr;
    }
}

void ToolSelectArticleInstance::SetActive(bool value) {
    if (value && !enabled()) {
        Activate();
    } else if (!value && enabled()) {
        Deactivate();
    }
}

void ToolSelectArticleInstance::Activate() {
    setEnabled(true);
    if (_listening) {
        return;
    }
    if (auto* processor =
            BUtilities::SingletonComponentNullableInconstant<BInput::InputProcessor>::Instance()) {
        _processor = processor;
        _listening = true;
        processor->RegisterPointerUp(
            this, [this](BInput::InputProcessor&, const BInput::PointerUpEventArgs& e) {
                if (!e.IsClick() || !enabled()) {
                    return;
                }
                if (const FurniturePlacer* placer = FurniturePlacer::Instance();
                    placer && placer->TapBelongsToPlacement()) {
                    return; // the tap puts an article down
                }
                if (BUI::UIRaycaster* ui = world().findFirst<BUI::UIRaycaster>();
                    ui && ui->PointerOverAnyUI(e.PositionPointer())) {
                    return;
                }
                DoSelectionRaycast(e.PositionPointer());
            });
    }
}

void ToolSelectArticleInstance::Deactivate() {
    if (BInput::InputProcessor* processor = _processor.get(); processor && _listening) {
        processor->UnregisterPointerUp(this);
    }
    _listening = false;
    setEnabled(false);
}

Zelvar::ArticleInstance*
ToolSelectArticleInstance::GetArticleInstanceOnSceneObject(engine::SceneObject* go) {
    return go ? go->getComponentInParent<Zelvar::ArticleInstance>() : nullptr;
}

void ToolSelectArticleInstance::DoSelectionRaycast(glm::vec2 pointerScreenPosition) {
    GetSceneObject* selection = _getSceneObject.get();
    engine::Camera* camera = arCamera.get() ? arCamera.get() : world().findFirst<engine::Camera>();
    if (!selection || !camera) {
        return;
    }
    const std::vector<engine::RaycastHit> hits = engine::Physics::raycastAll(
        world(), camera->screenPointToRay(pointerScreenPosition), 200.0f, _layerMask);
    if (hits.empty()) {
        selection->SetArticleInstanceSelected(nullptr);
        return;
    }
    auto articleOf = [](const engine::RaycastHit& hit) {
        return GetArticleInstanceOnSceneObject(&hit.collider->sceneObject());
    };
    Zelvar::ArticleInstance* selected = selection->ArticleInstanceSelected();
    for (std::size_t i = 0; selected && i < hits.size(); ++i) {
        if (articleOf(hits[i]) == selected) {
            // Passed on to the article behind; a stack of hits of one article counts once.
            for (std::size_t j = i + 1; j < hits.size(); ++j) {
                if (articleOf(hits[j]) != selected) {
                    selection->SetArticleInstanceSelected(articleOf(hits[j]));
                    return;
                }
            }
            selection->SetArticleInstanceSelected(nullptr);
            return;
        }
    }
    selection->SetArticleInstanceSelected(articleOf(hits[0]));
}

} // namespace Brenvik::AR
