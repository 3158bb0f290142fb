#include "ar/Selection/GetSceneObject.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::AR {

engine::SceneObject* GetSceneObject::SceneObjectSelected() const {
    Zelvar::ArticleInstance* selected = ArticleInstanceSelected();
    return selected ? &selected->sceneObject() : nullptr;
}

void GetSceneObject::SetSceneObjectSelected(engine::SceneObject* go) {
    SetArticleInstanceSelected(go ? go->getComponentInParent<Zelvar::ArticleInstance>() : nullptr);
}

void GetSceneObject::SetArticleInstanceSelected(Zelvar::ArticleInstance* articleInstance) {
    if (!articleInstance && !SceneObjectSelected()) {
        return;
    }
    if (Zelvar::ArticleInstance* previous = ArticleInstanceSelected()) {
        UnregisterArticleInstance(*previous);
    }
    _articleInstanceSelected = articleInstance;
    if (articleInstance) {
        RegisterArticleInstance(*articleInstance);
    }
    _onSelectionChanged.invoke(*this, SceneObjectSelected());
}

void GetSceneObject::RegisterArticleInstance(Zelvar::ArticleInstance& articleInstance) {
    if (engine::SceneObject* indicator = articleInstance.SelectionIndicator.get()) {
        indicator->setActive(true);
    }
    // One listener at a time: a registration replaces the one before it.
    if (Zelvar::ArticleInstance* registered = _registered.get()) {
        registered->OnDestroyArticle.removeListener(_destroyListener);
    }
    _registered = &articleInstance;
    _destroyListener = articleInstance.OnDestroyArticle.addListener(
        [this](Zelvar::ArticleInstance& destroyed) { HandleAcrticleInstanceDestroyed(destroyed); });
}

void GetSceneObject::UnregisterArticleInstance(Zelvar::ArticleInstance& articleInstance) {
    if (engine::SceneObject* indicator = articleInstance.SelectionIndicator.get()) {
        indicator->setActive(false);
    }
    if (_registered.get() == &articleInstance) {
        articleInstance.OnDestroyArticle.removeListener(_destroyListener);
        _registered.reset();
        _destroyListener = 0;
    }
}

void GetSceneObject::HandleAcrticleInstanceDestroyed(Zelvar::ArticleInstance& articleInstance) {
    if (ArticleInstanceSelected() == &articleInstance) {
        SetArticleInstanceSelected(nullptr);
    }
}

void GetSceneObject::onDestroy() {
    SetArticleInstanceSelected(nullptr);
    // A listener that is still registered would call into a destroyed tracker.
    if (Zelvar::ArticleInstance* registered = _registered.get()) {
        registered->OnDestroyArticle.removeListener(_destroyListener);
        _registered.reset();
    }
}

} // namespace Brenvik::AR
