#include "ar/Selection/GetSceneObject.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/SceneObject.h"

engine::SceneObject* GetSceneObject::SceneObjectSelected() const {
    ArticleInstance* selected = ArticleInstanceSelected();
    return selected ? &selected->sceneObject() : nullptr;
}

void GetSceneObject::SetSceneObjectSelected(engine::SceneObject* go) {
    SetArticleInstanceSelected(go ? go->getComponentInParent<ArticleInstance>() : nullptr);
}

void GetSceneObject::SetArticleInstanceSelected(ArticleInstance* articleInstance) {
    if (!articleInstance && !SceneObjectSelected()) {
        return;
    }
    if (ArticleInstance* previous = ArticleInstanceSelected()) {
        UnregisterArticleInstance(*previous);
    }
    _articleInstanceSelected = articleInstance;
    if (articleInstance) {
        RegisterArticleInstance(*articleInstance);
    }
    _onSelectionChanged.invoke(*this, SceneObjectSelected());
}

void GetSceneObject::RegisterArticleInstance(ArticleInstance& articleInstance) {
    if (engine::SceneObject* indicator = articleInstance.SelectionIndicator.get()) {
        indicator->setActive(true);
    }
    // One listener at a time: a registration replaces the one before it.
    if (ArticleInstance* registered = _registered.get()) {
        registered->OnDestroyArticle.removeListener(_destroyListener);
    }
    _registered = &articleInstance;
    _destroyListener = articleInstance.OnDestroyArticle.addListener(
        [this](ArticleInstance& destroyed) { HandleAcrticleInstanceDestroyed(destroyed); });
}

void GetSceneObject::UnregisterArticleInstance(ArticleInstance& articleInstance) {
    if (engine::SceneObject* indicator = articleInstance.SelectionIndicator.get()) {
        indicator->setActive(false);
    }
    if (_registered.get() == &articleInstance) {
        articleInstance.OnDestroyArticle.removeListener(_destroyListener);
        _registered.reset();
        _destroyListener = 0;
    }
}

void GetSceneObject::HandleAcrticleInstanceDestroyed(ArticleInstance& articleInstance) {
    if (ArticleInstanceSelected() == &articleInstance) {
        SetArticleInstanceSelected(nullptr);
    }
}

void GetSceneObject::onDestroy() {
    SetArticleInstanceSelected(nullptr);
    // A listener that is still registered would call into a destroyed tracker.
    if (ArticleInstance* registered = _registered.get()) {
        registered->OnDestroyArticle.removeListener(_destroyListener);
        _registered.reset();
    }
}
