#include "Zelvar/ArticlePrefab/Spawning/UIActivateObjectOnArticleLoad.h"

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::Zelvar::ArticlePrefab {

void UIActivateObjectOnArticleLoad::onStart() {
    if (engine::SceneObject* go = _go.get()) {
        go->setActive(false);
    }
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    if (!manager) {
        return;
    }
    const engine::Ref<UIActivateObjectOnArticleLoad> self(this);
    for (const auto& [article, item] : manager->ArticleCatalog()) {
        const engine::ListenerId id = item->_onLoadStateChanged.addListener(
            [self](ArticlePrefabCatalogItem& sender, EArticlePrefabLoadState state) {
                if (UIActivateObjectOnArticleLoad* indicator = self.get()) {
                    indicator->HandleLoadStateChanged(sender, state);
                }
            });
        _subscriptions.emplace_back(item, id);
    }
}

void UIActivateObjectOnArticleLoad::onDestroy() {
    for (const auto& [item, id] : _subscriptions) {
        item->_onLoadStateChanged.removeListener(id);
    }
    _subscriptions.clear();
}

void UIActivateObjectOnArticleLoad::HandleLoadStateChanged(ArticlePrefabCatalogItem&,
                                                           EArticlePrefabLoadState state) {
    if (engine::SceneObject* go = _go.get()) {
        go->setActive(state == EArticlePrefabLoadState::Loading);
    }
}

} // namespace Brenvik::Zelvar::ArticlePrefab
