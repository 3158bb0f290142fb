#pragma once
// One article of the article manager's catalogue: its load state, the source it was last loaded
// from and the loaded ArticlePrefab. Each setter raises its event (sender: the item) only when
// the value really changes, so article buttons can follow an item without polling.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Spawning/EArticlePrefabLoadState.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/core/Event.h"

#include <functional>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabCatalogItem {
public:
    using DelegateEArticlePrefabLoadStateArgument =
        std::function<void(ArticlePrefabCatalogItem& sender, EArticlePrefabLoadState state)>;
    using DelegateEArticlePrefabSourceArgument =
        std::function<void(ArticlePrefabCatalogItem& sender, EArticlePrefabSource source)>;
    using DelegateArticlePrefabArgument =
        std::function<void(ArticlePrefabCatalogItem& sender, const ArticlePrefabPtr& prefab)>;

    explicit ArticlePrefabCatalogItem(EArticle article) : _article(article) {}

    EArticle Article() const { return _article; }

    EArticlePrefabLoadState LoadState() const { return _loadState; }
    void SetLoadState(EArticlePrefabLoadState state);
    EArticlePrefabSource Source() const { return _source; }
    void SetSource(EArticlePrefabSource source);
    const ArticlePrefabPtr& ArticlePrefab() const { return _articlePrefab; }
    void SetArticlePrefab(ArticlePrefabPtr prefab);

    engine::Event<ArticlePrefabCatalogItem&, EArticlePrefabLoadState> _onLoadStateChanged;
    engine::Event<ArticlePrefabCatalogItem&, EArticlePrefabSource> _onSourceChanged;
    engine::Event<ArticlePrefabCatalogItem&, const ArticlePrefabPtr&> _onArticlePrefabChanged;

private:
    EArticle _article = EArticle::Unset;
    EArticlePrefabLoadState _loadState = EArticlePrefabLoadState::Unset;
    EArticlePrefabSource _source = EArticlePrefabSource::Unset;
    ArticlePrefabPtr _articlePrefab;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
