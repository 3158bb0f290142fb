#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"

#include "Zelvar/ArticlePrefab/Catalogue/ArticlePrefabHelper.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"

#include <array>

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

std::string articleName(EArticle article) {
    return std::string(engine::enumName(article));
}

std::string sourceName(EArticlePrefabSource source) {
    return std::string(engine::enumName(source));
}

} // namespace

// --- Requesting ---

void ArticlePrefabLoader::LoadArticleAsync(EArticle article,
                                           DelegateArticlePrefabLoadRequestResultArgument onLoaded,
                                           DelegateArticlePrefabLoadRequestResultArgument onError) {
    if (const auto running = _loadRequests.find(article); running != _loadRequests.end()) {
        running->second->AddListener(std::move(onLoaded), std::move(onError));
        return;
    }
    auto collector = std::make_shared<ArticlePrefabLoadRequestData>(article);
    collector->OnLoaded = [](ArticlePrefabLoader& loader, ArticlePrefabLoadRequestData& data) {
        loader.LoadArticleAsyncSuccess(data);
    };
    collector->OnError = [](ArticlePrefabLoader& loader, ArticlePrefabLoadRequestData& data) {
        loader.LoadArticleAsyncError(data);
    };
    _loadRequests.emplace(article, std::make_shared<ArticlePrefabLoadRequest>(
                                       collector, std::move(onLoaded), std::move(onError)));

    // A part loader may report before its call returns (an early error); the request is
    // registered by then. A missing loader fails its part, so the request cannot wait forever.
    const engine::Ref<ArticlePrefabLoader> self(this);
    if (ArticlePrefabAssetLoader* assets = _articlePrefabAssetLoader.get()) {
        assets->LoadArticleAsync(
            article,
            [self](ArticlePrefabAssetLoader& sender, const auto& data) {
                if (self) {
                    self->HandleAssetBundleLoadingSuccesful(sender, data);
                }
            },
            [self](ArticlePrefabAssetLoader& sender, const auto& data) {
                if (self) {
                    self->HandleAssetBundleLoadingError(sender, data);
                }
            });
    } else {
        engine::log::error("[ArticlePrefabLoader] No asset bundle loader set");
        if (ArticlePrefabLoadRequestData* data = FindCollector(article)) {
            data->LoadCodeGo = ArticlePrefabLoadRequestData::Failed;
            FinalizeLoading(*data);
        }
    }
    if (ArticlePrefabConfigurationLoader* configuration = _articlePrefabConfigurationLoader.get()) {
        configuration->LoadConfiguartionDataAsync(
            article,
            [self](ArticlePrefabConfigurationLoader& sender, const auto& data) {
                if (self) {
                    self->HandleConfigurationDataLoadingSuccesful(sender, data);
                }
            },
            [self](ArticlePrefabConfigurationLoader& sender, const auto& data) {
                if (self) {
                    self->HandleConfigurationDataLoadingError(sender, data);
                }
            });
    } else {
        engine::log::error("[ArticlePrefabLoader] No configuration loader set");
        if (ArticlePrefabLoadRequestData* data = FindCollector(article)) {
            data->LoadCodeConfigurationData = ArticlePrefabLoadRequestData::Failed;
            FinalizeLoading(*data);
        }
    }
    if (ArticlePrefabConfigurationCustomLoader* custom =
            _articlePrefabConfigurationCustomLoader.get()) {
        custom->LoadConfiguartionDataAsync(
            article,
            [self](ArticlePrefabConfigurationCustomLoader& sender, const auto& data) {
                if (self) {
                    self->HandleConfigurationCustomDataLoadingSuccesful(sender, data);
                }
            },
            [self](ArticlePrefabConfigurationCustomLoader& sender, const auto& data) {
                if (self) {
                    self->HandleConfigurationCustomDataLoadingError(sender, data);
                }
            });
    } else {
        engine::log::error("[ArticlePrefabLoader] No custom configuration loader set");
        if (ArticlePrefabLoadRequestData* data = FindCollector(article)) {
            data->LoadCodeConfigurationCustomData = ArticlePrefabLoadRequestData::Failed;
            FinalizeLoading(*data);
        }
    }
}

// --- Part results ---

ArticlePrefabLoadRequestData* ArticlePrefabLoader::FindCollector(EArticle article) {
    const auto it = _loadRequests.find(article);
    if (it == _loadRequests.end()) {
        engine::log::warning("Article " + articleName(article) + " loaded but was not requested");
        return nullptr;
    }
    return it->second->ArticlePrefabLoadRequestData.get();
}

void ArticlePrefabLoader::HandleAssetBundleLoadingSuccesful(
    ArticlePrefabAssetLoader&, const std::shared_ptr<ArticlePrefabAssetLoaderData>& args) {
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->Prefab = args->Prefab;
        data->PrefabData = args->PrefabData;
        data->LoadCodeGo = ArticlePrefabLoadRequestData::Loaded;
        data->SourcePrefab = args->Source;
        FinalizeLoading(*data);
    }
}

void ArticlePrefabLoader::HandleAssetBundleLoadingError(
    ArticlePrefabAssetLoader&, const std::shared_ptr<ArticlePrefabAssetLoaderData>& args) {
    engine::log::error("[ArticlePrefabLoader] HandleAssetBundleLoadingError: article: " +
                       articleName(args->Article));
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->LoadCodeGo = ArticlePrefabLoadRequestData::Failed;
        data->SourcePrefab = EArticlePrefabSource::Unset;
        FinalizeLoading(*data);
    }
}

void ArticlePrefabLoader::HandleConfigurationDataLoadingSuccesful(
    ArticlePrefabConfigurationLoader&,
    const std::shared_ptr<ArticlePrefabConfigurationDataLoaderData>& args) {
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->ArticlePrefabConfigData.SetJSONData(args->JSON);
        data->LoadCodeConfigurationData = ArticlePrefabLoadRequestData::Loaded;
        data->SourceConfiguration = args->Source;
        FinalizeLoading(*data);
    }
}

void ArticlePrefabLoader::HandleConfigurationDataLoadingError(
    ArticlePrefabConfigurationLoader&,
    const std::shared_ptr<ArticlePrefabConfigurationDataLoaderData>& args) {
    engine::log::error("[ArticlePrefabLoader] HandleConfigurationDataLoadingError: article: " +
                       articleName(args->Article));
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->LoadCodeConfigurationData = ArticlePrefabLoadRequestData::Failed;
        FinalizeLoading(*data);
    }
}

void ArticlePrefabLoader::HandleConfigurationCustomDataLoadingSuccesful(
    ArticlePrefabConfigurationCustomLoader&,
    const std::shared_ptr<ArticlePrefabConfigurationCustomLoaderData>& args) {
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->ArticlePrefabConfigData.SetJSONDataCustom(args->JSON);
        data->LoadCodeConfigurationCustomData = ArticlePrefabLoadRequestData::Loaded;
        data->SourceConfigurationCustom = args->Source;
        FinalizeLoading(*data);
    }
}

void ArticlePrefabLoader::HandleConfigurationCustomDataLoadingError(
    ArticlePrefabConfigurationCustomLoader&,
    const std::shared_ptr<ArticlePrefabConfigurationCustomLoaderData>& args) {
    engine::log::error(
        "[ArticlePrefabLoader] HandleConfigurationCustomDataLoadingError: article: " +
        articleName(args->Article));
    if (ArticlePrefabLoadRequestData* data = FindCollector(args->Article)) {
        data->LoadCodeConfigurationCustomData = ArticlePrefabLoadRequestData::Failed;
        FinalizeLoading(*data);
    }
}

// --- Completion ---

void ArticlePrefabLoader::FinalizeLoading(ArticlePrefabLoadRequestData& collector) {
    if (!collector.Done()) {
        return;
    }
    // A copy: completing removes the request, and with it the collector that holds the handler.
    const DelegateArticlePrefabLoadRequestDataArgument handler =
        collector.Succeeded() ? collector.OnLoaded : collector.OnError;
    if (handler) {
        handler(*this, collector);
    }
}

std::shared_ptr<ArticlePrefabLoadRequest> ArticlePrefabLoader::TakeRequest(EArticle article) {
    const auto it = _loadRequests.find(article);
    if (it == _loadRequests.end()) {
        return nullptr;
    }
    std::shared_ptr<ArticlePrefabLoadRequest> request = it->second;
    _loadRequests.erase(it);
    return request;
}

void ArticlePrefabLoader::LoadArticleAsyncSuccess(ArticlePrefabLoadRequestData& collector) {
    const std::shared_ptr<ArticlePrefabLoadRequest> request = TakeRequest(collector.Article);
    if (!request) {
        return;
    }
    engine::log::info(
        articleName(collector.Article) + " SourcePrefab: " + sourceName(collector.SourcePrefab) +
        " SourceConfiguration: " + sourceName(collector.SourceConfiguration) +
        " SourceConfigurationCustom: " + sourceName(collector.SourceConfigurationCustom) +
        " SourceMinimum: " + sourceName(collector.SourceMinimum()));
    if (request->_onLoaded.empty()) {
        return;
    }
    std::string cause;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> group =
        collector.ArticlePrefabConfigData.ConvertConfigData(&cause);
    if (!group) {
        engine::log::error("[ArticlePrefabLoader] The configuration of " +
                           articleName(collector.Article) + " could not be converted: " + cause);
        const ArticlePrefabLoadRequestResult failed{collector.Article, nullptr,
                                                    collector.SourceMinimum()};
        for (const auto& onError : request->_onError) {
            onError(*this, failed);
        }
        return;
    }
    const ArticlePrefabLoadRequestResult loaded{
        collector.Article,
        std::make_shared<ArticlePrefab>(collector.Article, collector.Prefab, collector.PrefabData,
                                        std::move(group)),
        collector.SourceMinimum()};
    for (const auto& onLoaded : request->_onLoaded) {
        onLoaded(*this, loaded);
    }
}

void ArticlePrefabLoader::LoadArticleAsyncError(ArticlePrefabLoadRequestData& collector) {
    const std::shared_ptr<ArticlePrefabLoadRequest> request = TakeRequest(collector.Article);
    if (!request) {
        return;
    }
    const ArticlePrefabLoadRequestResult failed{collector.Article, nullptr,
                                                collector.SourceMinimum()};
    for (const auto& onError : request->_onError) {
        onError(*this, failed);
    }
}

// --- Offline availability and clearing ---

EArticlePrefabSource ArticlePrefabLoader::GetArticleAvailableSource(EArticle article) const {
    const ArticlePrefabAssetLoader* assets = _articlePrefabAssetLoader.get();
    const ArticlePrefabConfigurationLoader* configuration = _articlePrefabConfigurationLoader.get();
    const ArticlePrefabConfigurationCustomLoader* custom =
        _articlePrefabConfigurationCustomLoader.get();
    const EArticlePrefabSource a =
        assets ? assets->GetArticleAvailableSource(article) : EArticlePrefabSource::Unset;
    const EArticlePrefabSource c = configuration
                                       ? configuration->GetArticleAvailableSource(
                                             article, ConfigurationLoading::CurrentLanguageID())
                                       : EArticlePrefabSource::Unset;
    const EArticlePrefabSource d =
        custom ? custom->GetArticleAvailableSource(article) : EArticlePrefabSource::Unset;
    engine::log::info("article: " + articleName(article) + " sourceAsset: " + sourceName(a) +
                      " sourceConfiguration: " + sourceName(c));
    const std::array<EArticlePrefabSource, 3> sources{a, c, d};
    return ArticlePrefabHelper::GetMinimumSource(sources);
}

bool ArticlePrefabLoader::ClearDownloadCache() {
    bool cleared = false;
    if (ArticlePrefabAssetLoader* assets = _articlePrefabAssetLoader.get()) {
        cleared = assets->ClearDownloadCache();
    }
    if (ArticlePrefabConfigurationLoader* configuration = _articlePrefabConfigurationLoader.get()) {
        configuration->ClearDownloadCache();
    }
    if (ArticlePrefabConfigurationCustomLoader* custom =
            _articlePrefabConfigurationCustomLoader.get()) {
        custom->ClearDownloadCache();
    }
    if (cleared) {
        engine::log::info("[ArticlePrefabLoader] ClearDownloadCache. Success");
    } else {
        engine::log::warning("[ArticlePrefabLoader] ClearDownloadCache. Fail");
    }
    return cleared;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
