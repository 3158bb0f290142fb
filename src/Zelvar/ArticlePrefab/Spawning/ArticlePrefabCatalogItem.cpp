#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabCatalogItem.h"

namespace Brenvik::Zelvar::ArticlePrefab {

void ArticlePrefabCatalogItem::SetLoadState(EArticlePrefabLoadState state) {
    if (state == _loadState) {
        return;
    }
    _loadState = state;
    _onLoadStateChanged.invoke(*this, state);
}

void ArticlePrefabCatalogItem::SetSource(EArticlePrefabSource source) {
    if (source == _source) {
        return;
    }
    _source = source;
    _onSourceChanged.invoke(*this, source);
}

void ArticlePrefabCatalogItem::SetArticlePrefab(ArticlePrefabPtr prefab) {
    if (prefab == _articlePrefab) {
        return;
    }
    _articlePrefab = std::move(prefab);
    _onArticlePrefabChanged.invoke(*this, _articlePrefab);
}

} // namespace Brenvik::Zelvar::ArticlePrefab
