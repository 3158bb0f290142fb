#include "rendering/ArticleSelectionVisualisationOutline.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "rendering/OutlineObjects.h"

namespace Brenvik::Rendering {

namespace {

void Collect(engine::Transform& t, std::vector<engine::Ref<engine::SceneObject>>& found) {
    engine::SceneObject& object = t.sceneObject();
    if (!object.activeSelf() || object.tag() == "Shadowplane") {
        return;
    }
    for (engine::Transform* child : t.children()) {
        Collect(*child, found);
    }
    if (object.getComponent<engine::MeshRenderer>()) {
        found.emplace_back(&object);
    }
}

} // namespace

std::vector<engine::Ref<engine::SceneObject>> CollectOutlineObjects(engine::Transform& root) {
    std::vector<engine::Ref<engine::SceneObject>> found;
    Collect(root, found);
    return found;
}

OutlineObjects* ArticleSelectionVisualisationOutline::Effect() {
    if (!_bSearched) {
        _bSearched = true;
        for (const engine::Ref<engine::Camera>& camera : _cameras) {
            if (!camera || !camera->sceneObject().activeInHierarchy()) {
                continue;
            }
            if (OutlineObjects* effect = camera->sceneObject().getComponent<OutlineObjects>()) {
                _outlineObjects = engine::Ref<OutlineObjects>(effect);
                break;
            }
        }
    }
    return _outlineObjects.get();
}

void ArticleSelectionVisualisationOutline::SetActive(bool active) {
    if (!active) {
        if (OutlineObjects* effect = Effect()) {
            effect->OutlineObjectsList().clear();
        }
    }
}

void ArticleSelectionVisualisationOutline::ArticleChanged(
    Zelvar::ArticleInstance* articleInstance) {
    if (OutlineObjects* effect = Effect()) {
        effect->OutlineObjectsList() = articleInstance
                                           ? CollectOutlineObjects(articleInstance->transform())
                                           : std::vector<engine::Ref<engine::SceneObject>>{};
    }
}

void ArticleSelectionVisualisationOutline::HandleArticleInstanceConfigurationChanged(
    Zelvar::ArticleInstance& instance) {
    ArticleChanged(&instance);
}

} // namespace Brenvik::Rendering
