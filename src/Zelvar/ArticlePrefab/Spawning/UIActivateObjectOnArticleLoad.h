#pragma once
// Shows an object (a spinner, a "loading" label) while the article manager loads an article:
// shown when any catalogue item changes to Loading, hidden on any other change. With several
// articles loading at once the last reported change wins.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabCatalogItem.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

class UIActivateObjectOnArticleLoad : public engine::Component {
public:
    const char* typeName() const override { return "UIActivateObjectOnArticleLoad"; }

    // Set in the scene.
    engine::Ref<engine::SceneObject> _go;
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void HandleLoadStateChanged(ArticlePrefabCatalogItem& item, EArticlePrefabLoadState state);

    // Held so the items outlive the subscription even if the manager goes first.
    std::vector<std::pair<std::shared_ptr<ArticlePrefabCatalogItem>, engine::ListenerId>>
        _subscriptions;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
