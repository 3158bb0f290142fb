#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "engine/core/Enum.h"
#include "engine/platform/Random.h"

namespace Brenvik::Zelvar::ArticlePrefab {

namespace loading = ConfigurationLoading;

const engine::FieldTable<PairStringTextAsset>& PairStringTextAsset::fieldTable() {
    static const engine::FieldTable<PairStringTextAsset> table = [] {
        engine::FieldTable<PairStringTextAsset> t(
            "ArticlePrefabConfigurationLoader.PairStringTextAsset");
        t.field("_key", &PairStringTextAsset::_key).field("_value", &PairStringTextAsset::_value);
        return t;
    }();
    return table;
}

const engine::FieldTable<ArticlePrefabConfigurationLoaderInfo>&
ArticlePrefabConfigurationLoaderInfo::fieldTable() {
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

// --- The documents ---

std::string ArticlePrefabConfigurationDocuments::WebAddress(const std::string& uri,
                                                            const Data& data) {
    return ArticlePrefabConfigurationLoader::URLAntiCacheRandomizer(
        uri + "/" + data.JSONURLName + "_" + data.LanguageID + ".json");
}

std::string ArticlePrefabConfigurationDocuments::CacheFileName(EArticle article,
                                                               const std::string& languageId) {
    // The language ends up in a file name: only plain ids may, anything else takes the fallback.
    const std::string language = loading::IsPlainLanguageID(languageId) ? languageId : "en";
    return std::string(engine::enumName(article)) + "_" + language + ".json";
}

std::string ArticlePrefabConfigurationDocuments::BuiltInResource(const Info& info,
                                                                 const std::string& languageId) {
    for (const PairStringTextAsset& pair : info._textAssetsJSONLocal) {
        if (pair.Key() == languageId) {
            return pair.Value();
        }
    }
    return {};
}

// --- The loader ---

EArticlePrefabSource
ArticlePrefabConfigurationLoader::GetArticleAvailableSource(EArticle article,
                                                            const std::string& languageId) const {
    return AvailableSource(article, languageId);
}

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(EArticle article) {
    return CacheFilePath(article, loading::CurrentLanguageID());
}

std::string ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(
    EArticle article, const std::string& languageId) {
    return CacheFilePath(article, languageId);
}

std::optional<std::string>
ArticlePrefabConfigurationLoader::GetArticleJSONTextAsset(EArticle article,
                                                          const std::string& languageId) const {
    return BuiltInText(article, languageId);
}

std::string ArticlePrefabConfigurationLoader::URLAntiCacheRandomizer(const std::string& url) {
    const char* separator = url.find('?') == std::string::npos ? "?p=" : "&p=";
    return url + separator + std::to_string(engine::random::integer(1000000, 8000000)) +
           std::to_string(engine::random::integer(1000000, 8000000));
}

} // namespace Brenvik::Zelvar::ArticlePrefab
