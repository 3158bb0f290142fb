#include "Zelvar/ArticlePrefab/Catalogue/ArticlePrefabHelper.h"

namespace Brenvik::Zelvar::ArticlePrefab {

EArticlePrefabSource
ArticlePrefabHelper::GetMinimumSource(std::span<const EArticlePrefabSource> sources) {
    EArticlePrefabSource minimum = EArticlePrefabSource::Online;
    for (const EArticlePrefabSource source : sources) {
        if (static_cast<int>(source) < static_cast<int>(minimum)) {
            minimum = source;
        }
    }
    return minimum;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
