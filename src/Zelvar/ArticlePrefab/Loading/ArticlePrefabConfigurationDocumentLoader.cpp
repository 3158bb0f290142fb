#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoader.h"

#include "BUtilities/Logging/UILog.h"
#include "BUtilities/Types/EnumHelper.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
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

// "[ClassName]", the start of a kind's log lines.
template <class Documents>
std::string logPrefix() {
    return "[" + std::string(Documents::ClassName) + "]";
}

// The developers' trace of a kind's web requests; nothing for a kind that keeps none.
template <class Documents>
void traceWeb(const std::string& message) {
    if constexpr (Documents::TracesWebRequests) {
        engine::log::debug(message);
    }
}

} // namespace

template <class Documents>
const typename Documents::Info*
ArticlePrefabConfigurationDocumentLoader<Documents>::FindInfo(EArticle article) const {
    for (const Info& info : _articlePrefabConfigurationLoaderInfoItems) {
        if (info._article == article) {
            return &info;
        }
    }
    return nullptr;
}

template <class Documents>
bool ArticlePrefabConfigurationDocumentLoader<Documents>::GetArticleConfigurationInfo(
    EArticle article, std::string& jsonURL) const {
    const Info* info = FindInfo(article);
    jsonURL = info ? info->_sJSONURL : std::string();
    return info != nullptr;
}

template <class Documents>
std::optional<std::string> ArticlePrefabConfigurationDocumentLoader<Documents>::BuiltInText(
    EArticle article, const std::string& languageId) const {
    const Info* info = FindInfo(article);
    if (!info) {
        return std::nullopt;
    }
    const std::string resource = Documents::BuiltInResource(*info, languageId);
    if (resource.empty()) {
        return std::nullopt;
    }
    return engine::resources::loadText(resource);
}

template <class Documents>
std::string ArticlePrefabConfigurationDocumentLoader<Documents>::LanguageOf(const Data& data) {
    if constexpr (Documents::PerLanguage) {
        return data.LanguageID.empty() ? loading::CurrentLanguageID() : data.LanguageID;
    } else {
        return {};
    }
}

template <class Documents>
std::string ArticlePrefabConfigurationDocumentLoader<Documents>::CurrentLanguage() {
    if constexpr (Documents::PerLanguage) {
        return loading::CurrentLanguageID();
    } else {
        return {};
    }
}

// --- Loading ---

template <class Documents>
void ArticlePrefabConfigurationDocumentLoader<Documents>::LoadConfiguartionDataAsync(
    EArticle article, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    auto data = std::make_shared<Data>(article);
    if (!GetArticleConfigurationInfo(article, data->JSONURLName)) {
        // Nothing to fetch without the article's name on the server: one error, no load.
        engine::log::error("[" + std::string(Documents::ClassName) + "] " +
                           Documents::NoInfoMessage + articleName(article));
        if (onError) {
            onError(static_cast<Loader&>(*this), data);
        }
        return;
    }
    startRoutine(LoadConfiguratioData(std::move(data), std::move(onLoaded), std::move(onError)));
}

template <class Documents>
engine::Routine<> ArticlePrefabConfigurationDocumentLoader<Documents>::LoadConfiguratioData(
    DataPtr data, DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
    DelegateArticlePrefabConfigurationDataLoaderDataArgument onError) {
    engine::log::info("[" + std::string(Documents::ClassName) +
                      ".LoadConfiguratioData] article: " + articleName(data->Article) +
                      " sourceLimit: " + EnumHelper::EnumFlagsToString(_sourceLimit));
    if constexpr (Documents::PerLanguage) {
        // Fixed for the whole load: the file written is the one the text belongs to.
        if (data->LanguageID.empty()) {
            data->LanguageID = loading::CurrentLanguageID();
        }
    }
    const auto finish =
        [&](const DelegateArticlePrefabConfigurationDataLoaderDataArgument& callback) {
            if (callback) {
                callback(static_cast<Loader&>(*this), data);
            }
        };
    // Where a failed web request falls back to the built-in text, it does so only after the
    // cache: an earlier download is fresher than the built-in text, which is never cached.
    bool webFailed = false;
    if (ContainsSource(EArticlePrefabSource::Online)) {
        webFailed = co_await LoadConfiguratioDataFromWeb(data);
        if (data->HasJSON()) {
            StoreConfigurationToLocalCache(*data);
            finish(onLoaded);
            co_return;
        }
    }
    if (Documents::LoadsExternalWebData && ContainsSource(EArticlePrefabSource::ExternalWebData)) {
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
    const bool fallBack = webFailed && Documents::WebFailureFallsBack;
    if (fallBack) {
        // The failure itself was logged as an error; falling back is the recovery from it.
        engine::log::info("Start Loading from Reference");
    }
    if (fallBack || ContainsSource(EArticlePrefabSource::Reference)) {
        LoadConfiguratioDataFromReference(*data);
    }
    finish(data->HasJSON() ? onLoaded : onError);
}

template <class Documents>
engine::Routine<bool>
ArticlePrefabConfigurationDocumentLoader<Documents>::LoadConfiguratioDataFromWeb(DataPtr data) {
    traceWeb<Documents>("Load Configuration Data from Web -> jsonURLName = " + data->JSONURLName);
    if constexpr (Documents::PerLanguage) {
        traceWeb<Documents>("Load Configuration Data from Web -> language ID = " +
                            data->LanguageID);
    }
    const std::string url = Documents::WebAddress(URI(), *data);
    traceWeb<Documents>("Load Configuration Data from Web -> url = " + url);
    if (!ShouldAskServer(url)) {
        co_return true;
    }

    const std::shared_ptr<engine::HttpOperation> request = engine::HttpClient::instance().send(
        loading::MakeRequest(url, _bRequiresAuth, _sAuth, _fRequestTimeoutSeconds));
    co_await engine::waitFor(request);

    if (!request->error().empty()) {
        engine::log::write(Documents::WebFailureLevel,
                           "Error: " + request->error() + "\nURL: " + request->url());
        NoteUnansweredRequest(url, request->timedOut(), "'" + url + "': " + request->error());
        co_return true;
    }
    if (!request->isDone()) {
        co_return false;
    }
    if (request->text().find("\"error\":") != std::string::npos &&
        request->text().find("\"Product not found\"") != std::string::npos) {
        engine::log::write(Documents::WebFailureLevel, Documents::ProductNotFoundMessage);
        co_return true;
    }
    // Checked before it is used or cached: a bad download must not replace a good earlier one.
    if (const std::optional<DocumentProblem> problem = Documents::Validate(request->text())) {
        engine::log::warning(logPrefix<Documents>() + " Not using " + request->url() + ": " +
                             problem->ToString());
        co_return true;
    }
    data->JSON = request->text();
    data->Source = EArticlePrefabSource::Online;
    traceWeb<Documents>("Load Configuration Data from Web -> www.isDone!  www.text = " +
                        engine::log::excerpt(request->text(), 300));
    co_return false;
}

template <class Documents>
void ArticlePrefabConfigurationDocumentLoader<Documents>::LoaConfigurationFromExternalWebData(
    Data& data) const {
    const std::string logName = "[" + std::string(Documents::ClassName) + "]";
    engine::log::info(logName +
                      " LoaConfigurationFromExternalWebData: " + articleName(data.Article));
    const std::optional<std::string> text = externalWebData();
    if (!text) {
        engine::log::error(logName +
                           " LoaConfigurationFromExternalWebData: failed, no data available");
        return;
    }
    data.JSON = text;
    if (const std::optional<DocumentProblem> problem = data.JSONProblem()) {
        engine::log::warning(logName +
                             " The host page's configuration is unusable: " + problem->ToString());
        return;
    }
    engine::log::debug(logName + " LoaConfigurationFromExternalWebData: success, JSON:\n" +
                       engine::log::excerpt(*text, 300));
    data.Source = EArticlePrefabSource::ExternalWebData;
}

template <class Documents>
engine::Routine<>
ArticlePrefabConfigurationDocumentLoader<Documents>::LoaConfigurationFromLocalCache(DataPtr data) {
    const std::string url = GetLocalCacheConfigurationFilePathURL(*data);
    engine::log::info("url cache: " + url);
    const std::shared_ptr<engine::HttpOperation> request = engine::HttpClient::instance().get(url);
    co_await engine::waitFor(request);
    if (request->error().empty()) {
        data->JSON = request->text();
        // Older versions cached what they downloaded unchecked.
        if (const std::optional<DocumentProblem> problem = data->JSONProblem()) {
            engine::log::warning(logPrefix<Documents>() + " The cached " + url +
                                 " is unusable: " + problem->ToString());
        } else {
            data->Source = EArticlePrefabSource::LocalCache;
        }
    } else {
        engine::log::info(request->error());
    }
}

template <class Documents>
void ArticlePrefabConfigurationDocumentLoader<Documents>::LoadConfiguratioDataFromReference(
    Data& data) const {
    if (std::optional<std::string> text = BuiltInText(data.Article, LanguageOf(data))) {
        data.JSON = std::move(text);
        data.Source = EArticlePrefabSource::Reference;
        if (const std::optional<DocumentProblem> problem = data.JSONProblem()) {
            engine::log::error(logPrefix<Documents>() + " The built-in text of " +
                               articleName(data.Article) + " is unusable: " + problem->ToString());
        }
    }
}

// --- Cache ---

template <class Documents>
std::string
ArticlePrefabConfigurationDocumentLoader<Documents>::GetLocalCacheConfigurationDirectoryPath() {
    return loading::LocalCacheFolder();
}

template <class Documents>
std::string
ArticlePrefabConfigurationDocumentLoader<Documents>::CacheFilePath(EArticle article,
                                                                   const std::string& languageId) {
    return GetLocalCacheConfigurationDirectoryPath() + "/" +
           Documents::CacheFileName(article, languageId);
}

template <class Documents>
std::string
ArticlePrefabConfigurationDocumentLoader<Documents>::GetLocalCacheConfigurationFilePathURL(
    const Data& data) {
    return loading::FileURL(CacheFilePath(data.Article, LanguageOf(data)));
}

template <class Documents>
void ArticlePrefabConfigurationDocumentLoader<Documents>::StoreConfigurationToLocalCache(
    const Data& data) const {
    if (!data.JSON || data.JSON->empty()) {
        return;
    }
    loading::StoreInLocalCache("[" + std::string(Documents::ClassName) + "]",
                               CacheFilePath(data.Article, LanguageOf(data)), *data.JSON);
}

template <class Documents>
bool ArticlePrefabConfigurationDocumentLoader<Documents>::ClearDownloadCache() {
    // If the folder stays, remove at least this kind's files (of the current language).
    const std::string language = CurrentLanguage();
    return loading::ClearLocalCache(
        "[" + std::string(Documents::ClassName) + "]",
        [&](EArticle article) { return CacheFilePath(article, language); });
}

template <class Documents>
EArticlePrefabSource ArticlePrefabConfigurationDocumentLoader<Documents>::AvailableSource(
    EArticle article, const std::string& languageId) const {
    if (ContainsSource(EArticlePrefabSource::ExternalWebData) && externalWebData()) {
        return EArticlePrefabSource::ExternalWebData;
    }
    if (ContainsSource(EArticlePrefabSource::LocalCache) &&
        engine::files::isFile(CacheFilePath(article, CurrentLanguage()))) {
        return EArticlePrefabSource::LocalCache;
    }
    if (ContainsSource(EArticlePrefabSource::Reference)) {
        const std::optional<std::string> text = BuiltInText(article, languageId);
        if (text && !text->empty()) {
            return EArticlePrefabSource::Reference;
        }
    }
    return EArticlePrefabSource::Unset;
}

template <class Documents>
void ArticlePrefabConfigurationDocumentLoader<Documents>::PrintURI() const {
    const std::string line = "[" + std::string(Documents::ClassName) + "] URI: " + URI() +
                             " Sources: " + EnumHelper::EnumFlagsToString(_sourceLimit);
    engine::log::info(line);
    BUtilities::Logging::UILog::Write(line);
}

template class ArticlePrefabConfigurationDocumentLoader<ArticlePrefabConfigurationDocuments>;
template class ArticlePrefabConfigurationDocumentLoader<ArticlePrefabConfigurationCustomDocuments>;

} // namespace Brenvik::Zelvar::ArticlePrefab
