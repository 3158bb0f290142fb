#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabDataHolder.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "rendering/Lightmaps/LightmapParams.h"

#include <algorithm>

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

std::string articleName(EArticle article) {
    return std::string(engine::enumName(article));
}

void linkMaterialData(ArticleConfigurationOptionCollection& collection,
                      const SOArticlePrefabMaterialData& materialData) {
    for (const auto& option : collection.Options()) {
        if (option) {
            option->SetMaterialData(materialData.GetItem(option->SKU()));
        }
    }
}

} // namespace

// --- Catalogue ---

const ArticlePrefabManager::Catalog& ArticlePrefabManager::ArticleCatalog() {
    if (!_catalogBuilt) {
        _catalogBuilt = true;
        for (const auto& entry : engine::enumEntries<EArticle>()) {
            if (std::find(_articlesExclude.begin(), _articlesExclude.end(), entry.value) ==
                _articlesExclude.end()) {
                _articleCatalog.emplace(entry.value,
                                        std::make_shared<ArticlePrefabCatalogItem>(entry.value));
            }
        }
    }
    return _articleCatalog;
}

std::shared_ptr<ArticlePrefabCatalogItem>
ArticlePrefabManager::GetArticlePrefabCatalogItem(EArticle article) {
    const Catalog& catalog = ArticleCatalog();
    const auto it = catalog.find(article);
    return it == catalog.end() ? nullptr : it->second;
}

bool ArticlePrefabManager::ArticlePrefabAvailable(EArticle article) {
    const auto item = GetArticlePrefabCatalogItem(article);
    return item && item->ArticlePrefab();
}

void ArticlePrefabManager::SetArticlePrefabCatalogItemLoadState(EArticle article,
                                                                EArticlePrefabLoadState loadState) {
    if (const auto item = GetArticlePrefabCatalogItem(article)) {
        item->SetLoadState(loadState);
    }
}

EArticlePrefabSource ArticlePrefabManager::GetArticleAvailableSource(EArticle article) {
    const auto item = GetArticlePrefabCatalogItem(article);
    if (item && item->ArticlePrefab()) {
        return item->Source();
    }
    if (ArticlePrefabLoader* loader = _articlePrefabLoader.get()) {
        return loader->GetArticleAvailableSource(article);
    }
    return EArticlePrefabSource::Unset;
}

// --- Loading ---

bool ArticlePrefabManager::LoadArticleAsync(
    EArticle article, DelegateArticlePrefabManagerLoadRequestResultArgument onLoaded,
    DelegateArticlePrefabManagerLoadRequestResultArgument onError) {
    if (article == EArticle::Unset) {
        if (onError) {
            onError(*this, {EArticle::Unset, nullptr});
        }
        return true;
    }
    const auto item = GetArticlePrefabCatalogItem(article);
    if (item && item->ArticlePrefab() && item->Source() == EArticlePrefabSource::Online) {
        if (onLoaded) {
            onLoaded(*this, {article, item->ArticlePrefab()});
        }
        return true;
    }
    if (const auto running = _loadRequests.find(article); running != _loadRequests.end()) {
        running->second->AddListener(std::move(onLoaded), std::move(onError));
        return false;
    }
    auto request = std::make_shared<ArticlePrefabManagerLoadRequest>(article);
    request->AddListener(std::move(onLoaded), std::move(onError));
    _loadRequests.emplace(article, request);
    if (item) {
        item->SetLoadState(EArticlePrefabLoadState::Loading);
    }
    ArticlePrefabLoader* loader = _articlePrefabLoader.get();
    if (!loader) {
        // A scene set up without a loader: fail the request rather than leave it waiting.
        engine::log::error("[ArticlePrefabManager] No article loader set; cannot load article " +
                           articleName(article));
        LoadArticleAsyncError({article, nullptr, EArticlePrefabSource::Unset});
        return false;
    }
    const engine::Ref<ArticlePrefabManager> self(this);
    loader->LoadArticleAsync(
        article,
        [self](ArticlePrefabLoader&, const ArticlePrefabLoaderResult& result) {
            if (ArticlePrefabManager* manager = self.get()) {
                manager->LoadArticleAsyncSuccess(result);
            }
        },
        [self](ArticlePrefabLoader&, const ArticlePrefabLoaderResult& result) {
            if (ArticlePrefabManager* manager = self.get()) {
                manager->LoadArticleAsyncError(result);
            }
        });
    return false;
}

void ArticlePrefabManager::LoadArticleAsyncSuccess(const ArticlePrefabLoaderResult& result) {
    const auto it = _loadRequests.find(result.Article);
    if (it == _loadRequests.end()) {
        return;
    }
    const std::shared_ptr<ArticlePrefabManagerLoadRequest> request = it->second;
    _loadRequests.erase(it);

    if (result.ArticlePrefab) {
        CollectMaterialData(*result.ArticlePrefab);
    }
    if (const auto item = GetArticlePrefabCatalogItem(result.Article)) {
        item->SetArticlePrefab(result.ArticlePrefab);
        item->SetLoadState(EArticlePrefabLoadState::Loaded);
        item->SetSource(result.Source);
    }
    const ArticlePrefabManagerLoadRequestResult loaded{result.Article, result.ArticlePrefab};
    for (const auto& onLoaded : request->_onLoaded) {
        onLoaded(*this, loaded);
    }
    _onArticleLoaded.invoke(*this, loaded);
}

void ArticlePrefabManager::LoadArticleAsyncError(const ArticlePrefabLoaderResult& result) {
    const auto it = _loadRequests.find(result.Article);
    if (it == _loadRequests.end()) {
        return;
    }
    const std::shared_ptr<ArticlePrefabManagerLoadRequest> request = it->second;
    _loadRequests.erase(it);
    if (const auto item = GetArticlePrefabCatalogItem(result.Article)) {
        item->SetLoadState(EArticlePrefabLoadState::LoadError);
    }
    const ArticlePrefabManagerLoadRequestResult failed{result.Article, nullptr};
    for (const auto& onError : request->_onError) {
        onError(*this, failed);
    }
}

// --- Spawning ---

bool ArticlePrefabManager::SpawnArticleAsync(
    EArticle article, DelegateArticlePrefabSpawnRequestResultArgument onSpawned,
    DelegateArticlePrefabSpawnRequestResultArgument onError, EArticleQueueAddRequestMode addMode) {
    if (article == EArticle::Unset) {
        if (onError) {
            onError(*this, {EArticle::Unset, {}});
        }
        return true;
    }
    const auto item = GetArticlePrefabCatalogItem(article);
    if (item && item->ArticlePrefab() && item->Source() == EArticlePrefabSource::Online) {
        SpawnArticle(item->ArticlePrefab(), onSpawned);
        return true;
    }
    if (const auto waiting = _spawnRequests.find(article); waiting != _spawnRequests.end()) {
        if (addMode != EArticleQueueAddRequestMode::CancelIfAlreadyInQueue) {
            waiting->second->AddListener(std::move(onSpawned), std::move(onError));
        }
        return false;
    }
    auto request = std::make_shared<ArticlePrefabSpawnRequest>(article);
    request->AddListener(std::move(onSpawned), std::move(onError));
    _spawnRequests.emplace(article, std::move(request));
    return LoadArticleAsync(
        article,
        [](ArticlePrefabManager& manager, const ArticlePrefabManagerLoadRequestResult& result) {
            manager.SpawnArticleAsyncLoadSuccess(result);
        },
        [](ArticlePrefabManager& manager, const ArticlePrefabManagerLoadRequestResult& result) {
            manager.SpawnArticleAsyncLoadError(result);
        });
}

void ArticlePrefabManager::SpawnArticleAsyncLoadSuccess(
    const ArticlePrefabManagerLoadRequestResult& result) {
    const auto it = _spawnRequests.find(result.Article);
    if (it == _spawnRequests.end()) {
        return;
    }
    const std::shared_ptr<ArticlePrefabSpawnRequest> request = it->second;
    _spawnRequests.erase(it);
    for (const auto& onSpawned : request->OnSpawnedList) {
        SpawnArticle(result.ArticlePrefab, onSpawned);
    }
}

void ArticlePrefabManager::SpawnArticleAsyncLoadError(
    const ArticlePrefabManagerLoadRequestResult& result) {
    const auto it = _spawnRequests.find(result.Article);
    if (it == _spawnRequests.end()) {
        return;
    }
    const std::shared_ptr<ArticlePrefabSpawnRequest> request = it->second;
    _spawnRequests.erase(it);
    const ArticlePrefabSpawnRequestResult failed{result.Article, {}};
    for (const auto& onError : request->_onError) {
        onError(*this, failed);
    }
}

void ArticlePrefabManager::SpawnArticle(
    const ArticlePrefabPtr& articlePrefab,
    const DelegateArticlePrefabSpawnRequestResultArgument& onSpawned) {
    if (!articlePrefab) {
        return;
    }
    engine::SceneObject* instance = nullptr;
    if (const auto& objectTemplate = articlePrefab->ArticlePrefabTemplate()) {
        instance = engine::instantiate(*objectTemplate);
    } else if (engine::SceneObject* original = articlePrefab->ArticlePrefabObject().get()) {
        instance = engine::instantiate(*original);
    }
    if (!instance) {
        return;
    }
    // The lightmaps the model was baked with join the scene's list (records kept, parts not
    // marked static).
    Rendering::LightmapParams::SetLightmapData(*instance, false, false);
    if (auto* articleInstance = instance->getComponent<ArticleInstance>()) {
        articleInstance->Article = articlePrefab->Article();
        articleInstance->SetArticleConfigurationGroup(articlePrefab->ArticleConfigurationGroup());
    }
    const engine::Ref<engine::SceneObject> spawned(instance);
    if (onSpawned) {
        onSpawned(*this, {articlePrefab->Article(), spawned});
    }
    _onArticleSpawned.invoke(*this, {articlePrefab->Article(), spawned});
}

// --- Material data ---

void ArticlePrefabManager::CollectMaterialData(const ArticlePrefab& articlePrefab) {
    engine::SceneObject* dataObject = articlePrefab.ArticlePrefabDataObject().get();
    const ArticlePrefabDataHolder* holder =
        dataObject ? dataObject->getComponent<ArticlePrefabDataHolder>() : nullptr;
    if (!holder) {
        return;
    }
    const auto& group = articlePrefab.ArticleConfigurationGroup();
    const auto& materialData = holder->MaterialData();
    if (!group || !materialData) {
        return;
    }
    using OptionType = ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;
    for (const auto& configuration : group->ArticleConfigurations()) {
        if (!configuration) {
            continue;
        }
        for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
            if (!optionGroup || optionGroup->Type() != OptionType::Material) {
                continue;
            }
            if (const auto defaults = optionGroup->OptionCollectionsDefault()) {
                linkMaterialData(*defaults, *materialData);
            }
            for (const auto& [filter, collection] : optionGroup->OptionCollectionsFiltered()) {
                if (collection) {
                    linkMaterialData(*collection, *materialData);
                }
            }
        }
    }
}

} // namespace Brenvik::Zelvar::ArticlePrefab
