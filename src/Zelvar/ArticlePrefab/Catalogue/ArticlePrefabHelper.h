#pragma once
// Source arithmetic for articles assembled from several loads.

#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"

#include <span>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabHelper {
public:
    // The stalest of the sources, starting from Online: no sources give Online, any Unset part
    // gives Unset.
    static EArticlePrefabSource GetMinimumSource(std::span<const EArticlePrefabSource> sources);
};

} // namespace Brenvik::Zelvar::ArticlePrefab
