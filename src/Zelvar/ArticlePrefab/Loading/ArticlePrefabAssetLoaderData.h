#pragma once
// The record of one model-package load: what was asked for, the two templates obtained and the
// source they came from. Created per request and handed to the callbacks, which may keep it.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/scene/ObjectTemplate.h"

#include <memory>
#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabAssetLoaderData {
public:
    ArticlePrefabAssetLoaderData(EArticle article, std::string assetName, std::string assetNameData,
                                 std::string assetBundleName)
        : Article(article), AssetName(std::move(assetName)),
          AssetNameData(std::move(assetNameData)), AssetBundleName(std::move(assetBundleName)) {}

    EArticle Article = EArticle::Unset;
    // Empty when the article has no info entry.
    std::string AssetName;
    std::string AssetNameData;
    std::string AssetBundleName;
    std::shared_ptr<engine::ObjectTemplate> Prefab;
    std::shared_ptr<engine::ObjectTemplate> PrefabData;
    // Where both templates came from; Unset until a step delivered both.
    EArticlePrefabSource Source = EArticlePrefabSource::Unset;

    bool HasPrefab() const { return Prefab != nullptr; }
    bool HasPrefabData() const { return PrefabData != nullptr; }
    bool LoadedSuccesful() const { return HasPrefab() && HasPrefabData(); }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
