#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"

#include "BUtilities/Types/EnumHelper.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

using BUtilities::Types::DotNetExtended::EnumHelper;
namespace loading = ConfigurationLoading;

std::string articleName(EArticle article) {
    return std::string(engine::enumName(article));
}

// The host page's configuration text, when a spawn-info holder has a non-empty one.
std::optional<std::string> externalWebData() {
    ArticlePrefabSpawnInfo* info = ArticlePrefabSpawnInfo::Instance();
    if (!info || !info->ArticlePrefabConfigurationData() ||
        info->ArticlePrefabConfigurationData()->empty()) {
        return std::nullopt;
    }
    return info->ArticlePrefabConfigurationData();
}

} // namespace

const engine::FieldTable<ArticlePrefabConfigurationLoader::PairStringTextAsset>&
ArticlePrefabConfigurationLoader::PairStringTextAsset::fieldTable() {
    static const engine::FieldTable<PairStringTextAsset> table = [] {
        engine::FieldTable<PairStringTextAsset> t(
            "ArticlePrefabConfigurationLoader.PairStringTextAsset");
        t.field("_key", &PairStringTextAsset::_key).field("_value", &PairStringTextAsset::_value);
        return t;
    }();
    return table;
}

const engine::FieldTable<ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo>&
ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo::fieldTable() {
    static const engine::FieldTable<ArticlePrefabConfigurationLoaderInfo> table = [] {
        engine::FieldTable<ArticlePrefabConfigurationLoaderInfo> t(
            "ArticlePrefabConfigurationLoaderInfo");
        t.field("_article", &ArticlePrefabConfigurationLoaderInfo::_article)
            .field("_sJSONURL", &ArticlePrefabConfigurationLoaderInfo::_sJSONURL)
            .field("_textAssetsJSONLocal",
                   &ArticlePrefabConfigurationLoaderInfo::_textAssetsJSONLocal);
        return t;
    }();
    return table;
}

bool ArticlePrefabConfigurationLoader::ContainsSource(EArticlePrefabSource source) const {
    return (static_cast<int>(_sourceLimit) & static_cast<int>(source)) != 0;
}

const ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo*
ArticlePrefabConfigurationLoader::FindInfo(EArticle article) const {
    for (const auto& info : _articlePrefabConfigurationLoaderInfoItems) {
        if (info._article == article) {
            return &info;
        }
    }
    return nullptr;
}

bool ArticlePrefabConfigurationLoader::GetArticleConfigurationInfo(EArticle article,
                                                                   std::string& jsonURL) const {
    const ArticlePrefabConfigurationLoaderInfo* info = FindInfo(article);
    jsonURL = info ? info->_sJSONURL : std::string();
    return info != nullptr;
}

std::optional<std::string>
ArticlePrefabConfigurationLoader::GetArticleJSONTextAsset(EArticle article,
                                                          const std::string& languageId) const {
    const ArticlePrefabConfigurationLoaderInfo* info = FindInfo(article);
    if (!info) {
        return std::nullopt;
    }
    for (const PairStringTextAsset& pair : info->_textAssetsJSONLocal) {
        if (pair.Key() == languageId) {
            if (pair.Value().empty()) {
                return std::nullopt;
            }
            return engine::resources::loadText(pair.Value());
        }
    }
    return std::nullopt;
}

// --- Loading ---

void ArticlePrefabConfigurationLoader::LoadConfiguartionDataAsync(
    EArticle article, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    auto data = std::make_shared<ArticlePrefabConfigurationDataLoaderData>(article);
    if (!GetArticleConfigurationInfo(article, data->JSONURLName)) {
        // Nothing to fetch without the article's name on the server: one error, no load.
        engine::log::error("[ArticlePrefabConfigurationLoader] No configuration info for article " +
                           articleName(article));
        if (onError) {
            onError(*this, data);
        }
        return;
    }
    startRoutine(LoadConfiguratioData(std::move(data), std::move(onLoaded), std::move(onError)));
}

engine::Routine<> ArticlePrefabConfigurationLoader::LoadConfiguratioData(
    DataPtr data, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    engine::log::info("[ArticlePrefabConfigurationLoader.LoadConfiguratioData] article: " +
                      articleName(data->Article) +
                      " sourceLimit: " + EnumHelper::EnumFlagsToString(_sourceLimit));
    if (data->LanguageID.empty()) {
        data->LanguageID = loading::CurrentLanguageID();
    }
    const auto finish =
        [&](const DelegateArticlePrefabConfigurationDataLoaderDataArgument& callback) {
            if (callback) {
                callback(*this, data);
            }
        };
    // A failed web request falls back to the built-in text, but only after the cache: an earlier
    // download is fresher than the built-in text, and the built-in text is never cached.
    bool webFailed = false;
    if (ContainsSource(EArticlePrefabSource::Online)) {
        webFailed = co_await LoadConfiguratioDataFromWeb(data);
        if (data->HasJSON()) {
            StoreConfigurationToLocalCache(*data);
            finish(onLoaded);
            co_return;
        }
    }
    if (ContainsSource(EArticlePrefabSource::ExternalWebData)) {
        LoaConfigurationFromExternalWebData(*data);
        if (data->HasJSON()) {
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
    if (webFailed) {
        engine::log::error("Start Loading from Reference");
    }
    if (webFailed || ContainsSource(EArticlePrefabSource::Reference)) {
        LoadConfiguratioDataFromReference(*data, data->LanguageID);
    }
    finish(data->HasJSON() ? onLoaded : onError);
}

engine::Routine<bool> ArticlePrefabConfigurationLoader::LoadConfiguratioDataFromWeb(DataPtr data) {
    const std::string languageId = data->LanguageID;
    engine::log::error("Load Configuration Data from Web -> jsonURLName = " + data->JSONURLName);
    engine::log::error("Load Configuration Data from Web -> language ID = " + languageId);
    const std::string url =
        URLAntiCacheRandomizer(URI() + "/" + data->JSONURLName + "_" + languageId + ".json");
    engine::log::error("Load Configuration Data from Web -> url = " + url);

    const std::shared_ptr<engine::HttpOperation> request = engine::HttpClient::instance().send(
        loading::MakeRequest(url, _bRequiresAuth, _sAuth, _fRequestTimeoutSeconds));
    co_await engine::waitFor(request);

    if (!request->error().empty()) {
        engine::log::error("Error: " + request->error() + "\nURL: " + request->url());
        co_return true;
    }
    if (!request->isDone()) {
        co_return false;
    }
    if (request->text().find("\"error\":") != std::string::npos &&
        request->text().find("\"Product not found\"") != std::string::npos) {
        engine::log::error("Load Configuration Data from Web -> Error: product not found");
        co_return true;
    }
    data->JSON = request->text();
    data->Source = EArticlePrefabSource::Online;
    engine::log::error("Load Configuration Data from Web -> www.isDone!  www.text = " +
                       request->text());
    co_return false;
}

void ArticlePrefabConfigurationLoader::LoaConfigurationFromExternalWebData(
    ArticlePrefabConfigurationDataLoaderData& data) const {
    engine::log::info("[ArticlePrefabConfigurationLoader] LoaConfigurationFromExternalWebData: " +
                      articleName(data.Article));
    const std::optional<std::string> text = externalWebData();
    if (!text) {
        engine::log::error(
            "[ArticlePrefabConfigurationLoader] LoaConfigurationFromExternalWebData: "
            "failed, no data available");
        return;
    }
    data.JSON = text;
    engine::log::info(
        "[ArticlePrefabConfigurationLoader] LoaConfigurationFromExternalWebData: success, JSON:\n" +
        *text);
    if (data.HasJSON()) {
        data.Source = EArticlePrefabSource::ExternalWebData;
    }
}

engine::Routine<> ArticlePrefabConfigurationLoader::LoaConfigurationFromLocalCache(DataPtr data) {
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

void ArticlePrefabConfigurationLoader::LoadConfiguratioDataFromReference(
    ArticlePrefabConfigurationDataLoaderData& data, const std::string& languageId) const {
    if (std::optional<std::string> text = GetArticleJSONTextAsset(data.Article, languageId)) {
        data.JSON = std::move(text);
        data.Source = EArticlePrefabSource::Reference;
    }
}

// --- Cache ---

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationDirectoryPath() {
    return loading::LocalCacheFolder();
}

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(EArticle article) {
    return GetLocalCacheConfigurationFilePath(article, loading::CurrentLanguageID());
}

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(
    EArticle article, const std::string& languageId) {
    // The language ends up in a file name: only plain ids may, anything else takes the fallback.
    const std::string language = loading::IsPlainLanguageID(languageId) ? languageId : "en";
    return GetLocalCacheConfigurationDirectoryPath() + "/" + articleName(article) + "_" + language +
           ".json";
}

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePathURL(
    const ArticlePrefabConfigurationDataLoaderData& data) {
    const std::string language =
        data.LanguageID.empty() ? loading::CurrentLanguageID() : data.LanguageID;
    return loading::FileURL(GetLocalCacheConfigurationFilePath(data.Article, language));
}

void ArticlePrefabConfigurationLoader::StoreConfigurationToLocalCache(
    const ArticlePrefabConfigurationDataLoaderData& data) const {
    if (!data.JSON || data.JSON->empty()) {
        return;
    }
    const std::string language =
        data.LanguageID.empty() ? loading::CurrentLanguageID() : data.LanguageID;
    loading::StoreInLocalCache("[ArticlePrefabConfigurationLoader]",
                               GetLocalCacheConfigurationFilePath(data.Article, language),
                               *data.JSON);
}

bool ArticlePrefabConfigurationLoader::ClearDownloadCache() {
    // If the folder stays, remove at least this loader's files of the current language.
    const std::string language = loading::CurrentLanguageID();
    return loading::ClearLocalCache("[ArticlePrefabConfigurationLoader]", [&](EArticle article) {
        return GetLocalCacheConfigurationFilePath(article, language);
    });
}

EArticlePrefabSource
ArticlePrefabConfigurationLoader::GetArticleAvailableSource(EArticle article,
                                                            const std::string& languageId) const {
    if (ContainsSource(EArticlePrefabSource::ExternalWebData) && externalWebData()) {
        return EArticlePrefabSource::ExternalWebData;
    }
    if (ContainsSource(EArticlePrefabSource::LocalCache) &&
        engine::files::isFile(GetLocalCacheConfigurationFilePath(article))) {
        return EArticlePrefabSource::LocalCache;
    }
    if (ContainsSource(EArticlePrefabSource::Reference)) {
        const std::optional<std::string> text = GetArticleJSONTextAsset(article, languageId);
        if (text && !text->empty()) {
            return EArticlePrefabSource::Reference;
        }
    }
    return EArticlePrefabSource::Unset;
}

std::string ArticlePrefabConfigurationLoader::URLAntiCacheRandomizer(const std::string& url) {
    const char* separator = url.find('?') == std::string::npos ? "?p=" : "&p=";
    return url + separator + std::to_string(engine::random::integer(1000000, 8000000)) +
           std::to_string(engine::random::integer(1000000, 8000000));
}

void ArticlePrefabConfigurationLoader::PrintURI() const {
    engine::log::info("[ArticlePrefabConfigurationLoader] URI: " + URI() +
                      " Sources: " + EnumHelper::EnumFlagsToString(_sourceLimit));
}

} // namespace Brenvik::Zelvar::ArticlePrefab
