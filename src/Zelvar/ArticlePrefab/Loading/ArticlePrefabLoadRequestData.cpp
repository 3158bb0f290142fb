#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestData.h"

#include "Zelvar/ArticlePrefab/Catalogue/ArticlePrefabHelper.h"
#include "engine/scene/ObjectTemplate.h"

#include <array>

namespace Brenvik::Zelvar::ArticlePrefab {

bool ArticlePrefabLoadRequestData::Succeeded() const {
    return Prefab && PrefabData && ArticlePrefabConfigData.IsValid();
}

EArticlePrefabSource ArticlePrefabLoadRequestData::SourceMinimum() const {
    const std::array<EArticlePrefabSource, 3> sources{SourcePrefab, SourceConfiguration,
                                                      SourceConfigurationCustom};
    return ArticlePrefabHelper::GetMinimumSource(sources);
}

} // namespace Brenvik::Zelvar::ArticlePrefab
