/*
 * Places a mesh at an article's x and z and attaches it to that article. Configuration changes end
 * in ArticleChanged just as a new selection does, and it relies on the rotation saved by onStart.
 */
#include "rendering/SelectionIndicator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Brenvik::Rendering {

void SelectionIndicator::onStart() {
    if (SelectionIndicatorMesh) {
        // Saved before the base starts, so an article change raised during that start already
        // finds the right rotation.
        SelectionIndicatorDefaultRotation = SelectionIndicatorMesh->transform().rotation();
    }
    ArticleSelectionVisualisation::onStart();
}

void SelectionIndicator::ArticleChanged(Zelvar::ArticleInstance* articleInstance) {
    engine::SceneObject* mesh = SelectionIndicatorMesh.get();
    if (!mesh) {
        return;
    }
    if (!articleInstance) {
        mesh->setActive(false);
        return;
    }
    const glm::vec3 at = articleInstance->transform().position();
    engine::Transform& ring = mesh->transform();
    // The world pose is set before re-parenting, which preserves it: an article at (2, 0.4, 3) and
    // a ring at height 0.01 give (2, 0.01, 3).
    ring.setPosition({at.x, ring.position().y, at.z});
    ring.setRotation(SelectionIndicatorDefaultRotation);
    mesh->setActive(true);
    ring.setParent(&articleInstance->transform(), true);
}

void SelectionIndicator::HandleArticleInstanceConfigurationChanged(
    Zelvar::ArticleInstance& instance) {
    if (_temporaryArticleInstance) {
        sameInstance = _temporaryArticleInstance.get() == &instance;
    } else {
        _temporaryArticleInstance = engine::Ref<Zelvar::ArticleInstance>(&instance);
    }
    ArticleChanged(&instance);
}

void SelectionIndicator::UnParentIndicator() {
    if (SelectionIndicatorMesh) {
        SelectionIndicatorMesh->transform().setParent(nullptr, true);
    }
}

} // namespace Brenvik::Rendering
