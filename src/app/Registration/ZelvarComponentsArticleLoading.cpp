// Registers the component types of the article loaders, manager, spawners and material data.
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabDataHolder.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataOverride.h"
#include "Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/ArticlePrefab/Spawning/AssetBundleReflectionProbeCubemapReplacer.h"
#include "Zelvar/ArticlePrefab/Spawning/UIActivateObjectOnArticleLoad.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataAsset.h"

namespace Brenvik::Zelvar {

void RegisterArticleLoadingComponents(engine::ComponentRegistry& registry) {
    using namespace ArticlePrefab;

    // The model-package loader. The base address is set through SetURI; the credential (_sAuth)
    // is a deployment setting in the scene, never a built-in value.
    registry.add<ArticlePrefabAssetLoader>("ArticlePrefabAssetLoader")
        .field("_sourceLimit", &ArticlePrefabAssetLoader::_sourceLimit)
        .field("_articlePrefabAssetLoaderInfoItems",
               &ArticlePrefabAssetLoader::_articlePrefabAssetLoaderInfoItems)
        .field("LocalLoadingAsync", &ArticlePrefabAssetLoader::LocalLoadingAsync)
        .field("_bRequiresAuth", &ArticlePrefabAssetLoader::_bRequiresAuth)
        .field("_sAuth", &ArticlePrefabAssetLoader::_sAuth)
        .field("_fRequestTimeoutSeconds", &ArticlePrefabAssetLoader::_fRequestTimeoutSeconds)
        .method("SetURI", &ArticlePrefabAssetLoader::SetURI)
        .method("PrintURI", &ArticlePrefabAssetLoader::PrintURI)
        .method("ClearDownloadCache", &ArticlePrefabAssetLoader::ClearDownloadCache);

    registry.add<ArticlePrefabLoader>("ArticlePrefabLoader")
        .field("_articlePrefabAssetLoader", &ArticlePrefabLoader::_articlePrefabAssetLoader)
        .field("_articlePrefabConfigurationLoader",
               &ArticlePrefabLoader::_articlePrefabConfigurationLoader)
        .field("_articlePrefabConfigurationCustomLoader",
               &ArticlePrefabLoader::_articlePrefabConfigurationCustomLoader)
        .method("ClearDownloadCache", &ArticlePrefabLoader::ClearDownloadCache);

    registry.add<ArticlePrefabManager>("ArticlePrefabManager")
        .field("_articlePrefabLoader", &ArticlePrefabManager::_articlePrefabLoader)
        .field("_articlesExclude", &ArticlePrefabManager::_articlesExclude);

    // Material data: the holder on a model's data template, its data asset type, the override
    // of material sets by tags, and the loading indicator.
    registry.add<ArticlePrefabDataHolder>("ArticlePrefabDataHolder")
        .field("_materialData", &ArticlePrefabDataHolder::_materialData);
    engine::DataAssetRegistry::global()
        .add<SOArticlePrefabMaterialData>("SOArticlePrefabMaterialData")
        .field("_article", &SOArticlePrefabMaterialData::_article)
        .field("_items", &SOArticlePrefabMaterialData::_items);
    registry.add<ArticlePrefabMaterialDataOverride>("ArticlePrefabMaterialDataOverride")
        .field("_sTags", &ArticlePrefabMaterialDataOverride::_sTags);
    registry.add<UIActivateObjectOnArticleLoad>("UIActivateObjectOnArticleLoad")
        .field("_go", &UIActivateObjectOnArticleLoad::_go)
        .field("_articlePrefabManager", &UIActivateObjectOnArticleLoad::_articlePrefabManager);
    // Its cube maps are set by code (cube maps are not file data).
    registry
        .add<AssetBundleReflectionProbeCubemapReplacer>("AssetBundleReflectionProbeCubemapReplacer")
        .field("_articlePrefabManager",
               &AssetBundleReflectionProbeCubemapReplacer::_articlePrefabManager);
}

} // namespace Brenvik::Zelvar
