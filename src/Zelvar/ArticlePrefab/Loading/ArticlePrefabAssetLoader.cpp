#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"

#include "BPreferences/PreferenceHelper.h"
#include "BUtilities/Logging/UILog.h"
#include "BUtilities/Types/EnumHelper.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/package/AssetBundleManager.h"
#include "engine/package/Package.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

using BPreferences::PreferenceHelper;
using BUtilities::Types::DotNetExtended::EnumHelper;

std::string articleName(EArticle article) {
    return std::string(engine::enumName(article));
}

std::string sourceName(EArticlePrefabSource source) {
    return std::string(engine::enumName(source));
}

const char* truth(bool value) {
    return value ? "True" : "False";
}

// One "/" between folder and name, unless the folder already ends in one.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// Written at once: a download whose version key is lost cannot be found offline.
void flushPreferences() {
    engine::PreferenceStore::shared().flush();
}

} // namespace

const engine::FieldTable<ArticlePrefabAssetLoaderInfo>& ArticlePrefabAssetLoaderInfo::fieldTable() {
    static const engine::FieldTable<ArticlePrefabAssetLoaderInfo> table = [] {
        engine::FieldTable<ArticlePrefabAssetLoaderInfo> t("ArticlePrefabAssetLoaderInfo");
        t.field("_article", &ArticlePrefabAssetLoaderInfo::_article)
            .field("_sAssetBundleName", &ArticlePrefabAssetLoaderInfo::_sAssetBundleName)
            .field("_sAssetName", &ArticlePrefabAssetLoaderInfo::_sAssetName)
            .field("_sAssetNameData", &ArticlePrefabAssetLoaderInfo::_sAssetNameData)
            .field("_goPrefabLocal", &ArticlePrefabAssetLoaderInfo::_goPrefabLocal)
            .field("_goPrefabDataLocal", &ArticlePrefabAssetLoaderInfo::_goPrefabDataLocal);
        return t;
    }();
    return table;
}

// --- Settings and lookups ---

ArticlePrefabAssetLoader::ArticlePrefabAssetLoader()
    : ArticlePrefabPartLoader(
          AllOf({EArticlePrefabSource::Online, EArticlePrefabSource::LocalCache,
                 EArticlePrefabSource::Local, EArticlePrefabSource::Reference})) {}

const ArticlePrefabAssetLoaderInfo* ArticlePrefabAssetLoader::FindInfo(EArticle article) const {
    for (const auto& info : _articlePrefabAssetLoaderInfoItems) {
        if (info._article == article) {
            return &info;
        }
    }
    return nullptr;
}

bool ArticlePrefabAssetLoader::GetArticleAssetBundleNameInfo(EArticle article,
                                                             std::string& assetName,
                                                             std::string& assetNameData,
                                                             std::string& assetBundleName) const {
    const ArticlePrefabAssetLoaderInfo* info = FindInfo(article);
    assetName = info ? info->_sAssetName : std::string();
    assetNameData = info ? info->_sAssetNameData : std::string();
    assetBundleName = info ? info->_sAssetBundleName : std::string();
    return info != nullptr;
}

std::shared_ptr<engine::ObjectTemplate>
ArticlePrefabAssetLoader::GetArticleAssetBundleNamePrefab(EArticle article) const {
    const ArticlePrefabAssetLoaderInfo* info = FindInfo(article);
    return info ? info->_goPrefabLocal.get() : nullptr;
}

void ArticlePrefabAssetLoader::GetArticleAssetBundleNamePrefab(
    EArticle article, std::shared_ptr<engine::ObjectTemplate>& prefab,
    std::shared_ptr<engine::ObjectTemplate>& prefabData) const {
    const ArticlePrefabAssetLoaderInfo* info = FindInfo(article);
    prefab = info ? info->_goPrefabLocal.get() : nullptr;
    prefabData = info ? info->_goPrefabDataLocal.get() : nullptr;
}

std::string ArticlePrefabAssetLoader::VersionKey(const std::string& assetBundleName) {
    return "BrenvikAssetBundleVersion" + assetBundleName;
}

std::string ArticlePrefabAssetLoader::CacheAddress(const std::string& assetBundleName) const {
    // The address the asset-bundle manager downloads the package from, which is what the
    // download cache keys it by.
    std::string base = URI();
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/" + std::string(engine::platformName()) + "/" + assetBundleName;
}

std::string ArticlePrefabAssetLoader::StreamingAssetsFolder() {
    return engine::folders::shippedData() + "/AssetBundles/" + std::string(engine::platformName());
}

bool ArticlePrefabAssetLoader::CachedVersion(const std::string& assetBundleName,
                                             std::string& storedText) const {
    return PreferenceHelper::FetchString(VersionKey(assetBundleName), storedText);
}

void ArticlePrefabAssetLoader::PrintURI() const {
    const std::string line = "[ArticlePrefabAssetLoader] URI: " + URI() +
                             " Limit: " + EnumHelper::EnumFlagsToString(_sourceLimit);
    engine::log::info(line);
    BUtilities::Logging::UILog::Write(line);
}

// --- Loading ---

void ArticlePrefabAssetLoader::LoadArticleAsync(
    EArticle article, DelegateArticlePrefabAssetLoaderDataArgument onLoaded,
    DelegateArticlePrefabAssetLoaderDataArgument onError) {
    const ArticlePrefabAssetLoaderInfo* info = FindInfo(article);
    if (!info) {
        // Nothing to look for without the package's name: one error, no load.
        engine::log::error("[ArticlePrefabAssetLoader] No asset bundle info for article " +
                           articleName(article));
        if (onError) {
            onError(*this, std::make_shared<ArticlePrefabAssetLoaderData>(article, "", "", ""));
        }
        return;
    }
    auto data = std::make_shared<ArticlePrefabAssetLoaderData>(
        article, info->_sAssetName, info->_sAssetNameData, info->_sAssetBundleName);
    startRoutine(StartLoading(std::move(data), std::move(onLoaded), std::move(onError)));
}

engine::Routine<>
ArticlePrefabAssetLoader::StartLoading(DataPtr data,
                                       DelegateArticlePrefabAssetLoaderDataArgument onLoaded,
                                       DelegateArticlePrefabAssetLoaderDataArgument onError) {
    engine::log::info(
        "[ArticlePrefabAssetLoader] StartLoading: article: " + articleName(data->Article) +
        " assetbundleName: " + data->AssetBundleName + " assetName: " + data->AssetName +
        " assetNameData: " + data->AssetNameData + " hasPrefab: " + truth(data->HasPrefab()) +
        " hasPrefabData: " + truth(data->HasPrefabData()) + " source: " + sourceName(data->Source));
    const auto finish = [&](const DelegateArticlePrefabAssetLoaderDataArgument& callback) {
        if (callback) {
            callback(*this, data);
        }
    };

    if (ContainsSource(EArticlePrefabSource::Online)) {
        engine::log::info("Start downloading from online source.");
        RoutineResult initialised;
        co_await InitializeAssetBundleManager(initialised);
        if (initialised.Succeeded) {
            co_await LoadAssetBundleFromAssetBundleManager(data);
            if (data->LoadedSuccesful()) {
                StoreAsset(*data);
                finish(onLoaded);
                co_return;
            }
        }
    }
    if (ContainsSource(EArticlePrefabSource::LocalCache)) {
        engine::log::info("Start downloading from local cache source.");
        co_await LoadAssetBundleFromCache(data);
        if (data->LoadedSuccesful()) {
            finish(onLoaded);
            co_return;
        }
    }
    if (ContainsSource(EArticlePrefabSource::Local)) {
        engine::log::info("Start downloading from local Streaming Assets Folder.");
        if (LocalLoadingAsync) {
            co_await LoadAssetBundleFromStreamingAssetsAsync(data);
        } else {
            LoadAssetBundleFromStreamingAssets(*data);
        }
        if (data->LoadedSuccesful()) {
            finish(onLoaded);
            co_return;
        }
    }
    if (ContainsSource(EArticlePrefabSource::Reference)) {
        engine::log::info("Start downloading from reference source.");
        LoadAssetBundleFromReference(*data);
    }
    finish(data->LoadedSuccesful() ? onLoaded : onError);
}

engine::Routine<> ArticlePrefabAssetLoader::InitializeAssetBundleManager(RoutineResult& result) {
    result.Succeeded = false;
    engine::AssetBundleManager& bundles = engine::AssetBundleManager::instance();
    bundles.setLogMode(engine::AssetBundleManager::LogMode::ErrorsOnly);
    bundles.setBaseDownloadingURL(URI());

    const std::string url = bundles.manifestAddress();
    if (!ShouldAskServer(url)) {
        co_return;
    }
    // Fetched once per start and shared by every article's load, whatever came of it.
    const std::shared_ptr<engine::ManifestLoadOperation> manifest = bundles.loadManifestAsync(
        ConfigurationLoading::MakeRequest(url, _bRequiresAuth, _sAuth, _fRequestTimeoutSeconds));
    co_await engine::waitFor(manifest);

    if (!manifest->succeeded()) {
        // Reported by the first load that waited on it; the others fall back in silence.
        if (_reportedManifest != manifest) {
            _reportedManifest = manifest;
            if (manifest->unusable()) {
                engine::log::warning("[ArticlePrefabAssetLoader] The manifest is unusable: " +
                                     manifest->error());
            } else {
                engine::log::warning("Manifest download error\nURL: " + url +
                                     "\nError: " + manifest->error());
                NoteUnansweredRequest(url, manifest->timedOut(),
                                      "'" + url + "': " + manifest->error());
            }
        }
        co_return;
    }
    result.Succeeded = bundles.hasManifest();
}

engine::Routine<> ArticlePrefabAssetLoader::LoadAssetBundleFromAssetBundleManager(DataPtr data) {
    engine::AssetBundleManager& bundles = engine::AssetBundleManager::instance();
    const std::string address = bundles.packageAddress(data->AssetBundleName);
    if (!ShouldAskServer(address)) {
        co_return;
    }
    const std::shared_ptr<engine::AssetLoadOperation> model =
        bundles.loadAssetAsync(data->AssetBundleName, data->AssetName);
    if (!model) {
        co_return;
    }
    co_await engine::waitFor(model);
    NoteUnansweredRequest(address, model->timedOut(), model->error());
    if (!model->result()) {
        co_return; // the data template is in the same package: it would fail again
    }
    const std::shared_ptr<engine::AssetLoadOperation> modelData =
        bundles.loadAssetAsync(data->AssetBundleName, data->AssetNameData);
    if (!modelData) {
        co_return;
    }
    co_await engine::waitFor(modelData);

    data->Prefab = model->result();
    data->PrefabData = modelData->result();
    if (data->LoadedSuccesful()) {
        data->Source = EArticlePrefabSource::Online;
    }
    engine::log::info("[ArticlePrefabAssetLoader] LoadAssetBundleFromAssetBundleManager: Source: " +
                      sourceName(data->Source));
}

void ArticlePrefabAssetLoader::StoreAsset(const ArticlePrefabAssetLoaderData& loadingData) {
    engine::AssetBundleManager& bundles = engine::AssetBundleManager::instance();
    const engine::AssetBundleManager::LoadedPackage* loaded =
        bundles.loadedPackage(loadingData.AssetBundleName);
    if (!loaded) {
        return;
    }
    PreferenceHelper::PutString(VersionKey(loadingData.AssetBundleName), loaded->hash.toText());
    flushPreferences();
    bundles.unloadPackage(loadingData.AssetBundleName);
}

engine::Routine<> ArticlePrefabAssetLoader::LoadAssetBundleFromCache(DataPtr data) {
    engine::log::info("[ArticlePrefabAssetLoader] LoadAssetBundleFromCache: " +
                      articleName(data->Article));
    std::string stored;
    if (!CachedVersion(data->AssetBundleName, stored)) {
        co_return;
    }
    const std::string address = CacheAddress(data->AssetBundleName);
    const std::optional<engine::ContentHash> hash = engine::ContentHash::parse(stored);
    if (!hash) {
        engine::log::warning("[ArticlePrefabAssetLoader] The stored version of " +
                             data->AssetBundleName + " is not a hash: " + stored);
        co_return;
    }
    if (!engine::downloadcache::isCached(address, *hash)) {
        co_return;
    }
    engine::log::info("Start download or load from cache. Url: " + address + " hash: " + stored);
    const std::shared_ptr<engine::PackageDownloadOperation> request =
        engine::loadFromCacheOrDownload(address, *hash);
    co_await engine::waitFor(request);
    if (!request->error().empty()) {
        engine::log::info(request->error());
    }
    if (const std::shared_ptr<engine::Package> package = request->package()) {
        TakeTemplatesFromPackage(*package, *data, EArticlePrefabSource::LocalCache);
    }
    engine::log::info("[ArticlePrefabAssetLoader] LoadAssetBundleFromCache: Source: " +
                      sourceName(data->Source));
}

void ArticlePrefabAssetLoader::LoadAssetBundleFromStreamingAssets(
    ArticlePrefabAssetLoaderData& data) {
    engine::log::info("[ArticlePrefabAssetLoader] LoadAssetBundleFromStreamingAssets: " +
                      articleName(data.Article));
    const std::string path = joinPath(StreamingAssetsFolder(), data.AssetBundleName);
    const engine::PackageOpenResult opened = engine::Package::openFile(path);
    if (!opened) {
        engine::log::error("Failed to load AssetBundle!");
        engine::log::info("[ArticlePrefabAssetLoader] " + opened.error);
        return;
    }
    TakeTemplatesFromPackage(*opened.package, data, EArticlePrefabSource::Local);
}

engine::Routine<> ArticlePrefabAssetLoader::LoadAssetBundleFromStreamingAssetsAsync(DataPtr data) {
    engine::log::info("[ArticlePrefabAssetLoader] LoadAssetBundleFromStreamingAssets: " +
                      articleName(data->Article));
    const std::string path = joinPath(StreamingAssetsFolder(), data->AssetBundleName);
    const std::shared_ptr<engine::PackageOpenOperation> opening =
        engine::openPackageFileAsync(path);
    co_await engine::waitFor(opening);
    const engine::PackageOpenResult& opened = opening->result();
    if (!opened) {
        engine::log::error("Failed to load AssetBundle!");
        engine::log::info("[ArticlePrefabAssetLoader] " + opened.error);
        co_return;
    }
    TakeTemplatesFromPackage(*opened.package, *data, EArticlePrefabSource::Local);
}

void ArticlePrefabAssetLoader::TakeTemplatesFromPackage(const engine::Package& package,
                                                        ArticlePrefabAssetLoaderData& data,
                                                        EArticlePrefabSource source) {
    data.Prefab = LoadTemplate(package, data.AssetName);
    data.PrefabData = LoadTemplate(package, data.AssetNameData);
    if (!data.LoadedSuccesful()) {
        return;
    }
    data.Source = source;
    if (source == EArticlePrefabSource::Local) {
        engine::log::info(
            "[ArticlePrefabAssetLoader] LoadAssetBundleFromStreamingAssets was successful !!");
    }
}

std::shared_ptr<engine::ObjectTemplate>
ArticlePrefabAssetLoader::LoadTemplate(const engine::Package& package, const std::string& name) {
    engine::TemplateLoadResult loaded = package.loadTemplate(world(), name);
    if (!loaded) {
        engine::log::warning("[ArticlePrefabAssetLoader] " + loaded.error);
        return nullptr;
    }
    return std::shared_ptr<engine::ObjectTemplate>(std::move(loaded.objectTemplate));
}

void ArticlePrefabAssetLoader::LoadAssetBundleFromReference(
    ArticlePrefabAssetLoaderData& data) const {
    GetArticleAssetBundleNamePrefab(data.Article, data.Prefab, data.PrefabData);
    if (data.LoadedSuccesful()) {
        data.Source = EArticlePrefabSource::Reference;
    }
}

// --- Offline availability and clearing ---

EArticlePrefabSource ArticlePrefabAssetLoader::GetArticleAvailableSource(EArticle article) const {
    const ArticlePrefabAssetLoaderInfo* info = FindInfo(article);
    if (ContainsSource(EArticlePrefabSource::LocalCache) && info) {
        std::string stored;
        if (CachedVersion(info->_sAssetBundleName, stored)) {
            const std::optional<engine::ContentHash> hash = engine::ContentHash::parse(stored);
            if (hash &&
                engine::downloadcache::isCached(CacheAddress(info->_sAssetBundleName), *hash)) {
                return EArticlePrefabSource::LocalCache;
            }
        }
    }
    const bool builtIn = info && info->_goPrefabLocal.isSet() && info->_goPrefabDataLocal.isSet();
    if (builtIn && ContainsSource(EArticlePrefabSource::Local)) {
        return EArticlePrefabSource::Local;
    }
    if (builtIn && ContainsSource(EArticlePrefabSource::Reference)) {
        return EArticlePrefabSource::Reference;
    }
    return EArticlePrefabSource::Unset;
}

bool ArticlePrefabAssetLoader::ClearDownloadCache() {
    const bool cleared = engine::downloadcache::clear();
    engine::PreferenceStore& preferences = engine::PreferenceStore::shared();
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (const ArticlePrefabAssetLoaderInfo* info = FindInfo(entry.value)) {
            preferences.deleteKey(VersionKey(info->_sAssetBundleName));
        }
    }
    flushPreferences();
    return cleared;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
