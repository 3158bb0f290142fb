#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"

#include "BUtilities/Types/EnumHelper.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Resources.h"

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

using BUtilities::Types::DotNetExtended::EnumHelper;
namespace loading = ConfigurationLoading;

std::string articleName(EArticle article) {
    return std::string(engine::enumName(article));
}

} // namespace

const engine::FieldTable<
    ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo>&
ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo::fieldTable() {
    static const engine::FieldTable<ArticlePrefabConfigurationCustomLoaderInfo> table = [] {
        engine::FieldTable<ArticlePrefabConfigurationCustomLoaderInfo> t(
            "ArticlePrefabConfigurationCustomLoaderInfo");
        t.field("_article", &ArticlePrefabConfigurationCustomLoaderInfo::_article)
            .field("_sJSONURL", &ArticlePrefabConfigurationCustomLoaderInfo::_sJSONURL)
            .field("_textAssetJSONLocal",
                   &ArticlePrefabConfigurationCustomLoaderInfo::_textAssetJSONLocal);
        return t;
    }();
    return table;
}

bool ArticlePrefabConfigurationCustomLoader::ContainsSource(EArticlePrefabSource source) const {
    return (static_cast<int>(_sourceLimit) & static_cast<int>(source)) != 0;
}

const ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo*
ArticlePrefabConfigurationCustomLoader::FindInfo(EArticle article) const {
    for (const auto& info : _articlePrefabConfigurationLoaderInfoItems) {
        if (info._article == article) {
            return &info;
        }
    }
    return nullptr;
}

bool ArticlePrefabConfigurationCustomLoader::GetArticleConfigurationInfo(
    EArticle article, std::string& jsonURL) const {
    const ArticlePrefabConfigurationCustomLoaderInfo* info = FindInfo(article);
    jsonURL = info ? info->_sJSONURL : std::string();
    return info != nullptr;
}

std::optional<std::string>
ArticlePrefabConfigurationCustomLoader::GetArticleJSONTextAsset(EArticle article) const {
    const ArticlePrefabConfigurationCustomLoaderInfo* info = FindInfo(article);
    if (!info || info->_textAssetJSONLocal.empty()) {
        return std::nullopt;
    }
    return engine::resources::loadText(info->_textAssetJSONLocal);
}

std::string ArticlePrefabConfigurationCustomLoader::FormatURL(const std::string& pattern,
                                                              const std::string& jsonURLName) {
    static constexpr std::string_view placeholder = "{0}";
    std::string url;
    std::size_t from = 0;
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, from)) {
        url.append(pattern, from, at - from).append(jsonURLName);
        from = at + placeholder.size();
    }
    return url.append(pattern, from, std::string::npos);
}

// --- Loading ---

void ArticlePrefabConfigurationCustomLoader::LoadConfiguartionDataAsync(
    EArticle article, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    auto data = std::make_shared<ArticlePrefabConfigurationCustomLoaderData>(article);
    if (!GetArticleConfigurationInfo(article, data->JSONURLName)) {
        engine::log::error(
            "[ArticlePrefabConfigurationCustomLoader] No custom configuration info for article " +
            articleName(article));
        if (onError) {
            onError(*this, data);
        }
        return;
    }
    startRoutine(LoadConfiguratioData(std::move(data), std::move(onLoaded), std::move(onError)));
}

engine::Routine<> ArticlePrefabConfigurationCustomLoader::LoadConfiguratioData(
    DataPtr data, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    engine::log::info("[ArticlePrefabConfigurationCustomLoader.LoadConfiguratioData] article: " +
                      articleName(data->Article) +
                      " sourceLimit: " + EnumHelper::EnumFlagsToString(_sourceLimit));
    const auto finish =
        [&](const DelegateArticlePrefabConfigurationDataLoaderDataArgument& callback) {
            if (callback) {
                callback(*this, data);
            }
        };
    if (ContainsSource(EArticlePrefabSource::Online)) {
        co_await LoadConfiguratioDataFromWeb(data);
        if (data->HasJSON()) {
            StoreConfigurationToLocalCache(*data);
            finish(onLoaded);
            co_return;
        }
    }
    if (ContainsSource(EArticlePrefabSource::LocalCache)) {
        co_await LoaConfigurationFromLocalCache(data);
        if (data->HasJSON()) {
            finish(onLoaded);
            co_return;
        }
    }
    if (ContainsSource(EArticlePrefabSource::Reference)) {
        LoadConfiguratioDataFromReference(*data);
    }
    finish(data->HasJSON() ? onLoaded : onError);
}

engine::Routine<>
ArticlePrefabConfigurationCustomLoader::LoadConfiguratioDataFromWeb(DataPtr data) {
    const std::string url = FormatURL(URI(), data->JSONURLName);
    const std::shared_ptr<engine::HttpOperation> request = engine::HttpClient::instance().send(
        loading::MakeRequest(url, _bRequiresAuth, _sAuth, _fRequestTimeoutSeconds));
    co_await engine::waitFor(request);

    if (!request->error().empty()) {
        engine::log::info("Error: " + request->error() + "\nURL: " + request->url());
        co_return;
    }
    if (!request->isDone()) {
        co_return;
    }
    if (request->text().find("\"error\":") != std::string::npos &&
        request->text().find("\"Product not found\"") != std::string::npos) {
        engine::log::info("Error: product not found");
        co_return;
    }
    data->JSON = request->text();
    data->Source = EArticlePrefabSource::Online;
}

engine::Routine<>
ArticlePrefabConfigurationCustomLoader::LoaConfigurationFromLocalCache(DataPtr data) {
    const std::string url = GetLocalCacheConfigurationFilePathURL(*data);
    engine::log::info("url cache: " + url);
    const std::shared_ptr<engine::HttpOperation> request = engine::HttpClient::instance().get(url);
    co_await engine::waitFor(request);
    if (request->error().empty()) {
        data->JSON = request->text();
        if (data->HasJSON()) {
            data->Source = EArticlePrefabSource::LocalCache;
        }
    } else {
        engine::log::info(request->error());
    }
}

void ArticlePrefabConfigurationCustomLoader::LoadConfiguratioDataFromReference(
    ArticlePrefabConfigurationCustomLoaderData& data) const {
    if (std::optional<std::string> text = GetArticleJSONTextAsset(data.Article)) {
        data.JSON = std::move(text);
        data.Source = EArticlePrefabSource::Reference;
    }
}

// --- Cache ---

std::string ArticlePrefabConfigurationCustomLoader::GetLocalCacheConfigurationDirectoryPath() {
    return loading::LocalCacheFolder();
}

std::string
ArticlePrefabConfigurationCustomLoader::GetLocalCacheConfigurationFilePath(EArticle article) {
    return GetLocalCacheConfigurationDirectoryPath() + "/" + articleName(article) + "_custom.json";
}

std::string ArticlePrefabConfigurationCustomLoader::GetLocalCacheConfigurationFilePathURL(
    const ArticlePrefabConfigurationCustomLoaderData& data) {
    return loading::FileURL(GetLocalCacheConfigurationFilePath(data.Article));
}

void ArticlePrefabConfigurationCustomLoader::StoreConfigurationToLocalCache(
    const ArticlePrefabConfigurationCustomLoaderData& data) const {
    if (!data.JSON || data.JSON->empty()) {
        return;
    }
    loading::StoreInLocalCache("[ArticlePrefabConfigurationCustomLoader]",
                               GetLocalCacheConfigurationFilePath(data.Article), *data.JSON);
}

bool ArticlePrefabConfigurationCustomLoader::ClearDownloadCache() {
    return loading::ClearLocalCache(
        "[ArticlePrefabConfigurationCustomLoader]",
        [](EArticle article) { return GetLocalCacheConfigurationFilePath(article); });
}

EArticlePrefabSource
ArticlePrefabConfigurationCustomLoader::GetArticleAvailableSource(EArticle article) const {
    if (ContainsSource(EArticlePrefabSource::ExternalWebData)) {
        ArticlePrefabSpawnInfo* info = ArticlePrefabSpawnInfo::Instance();
        if (info && info->ArticlePrefabConfigurationData() &&
            !info->ArticlePrefabConfigurationData()->empty()) {
            return EArticlePrefabSource::ExternalWebData;
        }
    }
    if (ContainsSource(EArticlePrefabSource::LocalCache) &&
        engine::files::isFile(GetLocalCacheConfigurationFilePath(article))) {
        return EArticlePrefabSource::LocalCache;
    }
    if (ContainsSource(EArticlePrefabSource::Reference)) {
        const std::optional<std::string> text = GetArticleJSONTextAsset(article);
        if (text && !text->empty()) {
            return EArticlePrefabSource::Reference;
        }
    }
    return EArticlePrefabSource::Unset;
}

void ArticlePrefabConfigurationCustomLoader::PrintURI() const {
    engine::log::info("[ArticlePrefabConfigurationCustomLoader] URI: " + URI() +
                      " Sources: " + EnumHelper::EnumFlagsToString(_sourceLimit));
}

} // namespace Brenvik::Zelvar::ArticlePrefab
