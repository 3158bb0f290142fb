#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"

#include "engine/core/Enum.h"

#include <string_view>

namespace Brenvik::Zelvar::ArticlePrefab {

const engine::FieldTable<ArticlePrefabConfigurationCustomLoaderInfo>&
ArticlePrefabConfigurationCustomLoaderInfo::fieldTable() {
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

// --- The documents (one for all languages) ---

std::string ArticlePrefabConfigurationCustomDocuments::WebAddress(const std::string& uri,
                                                                  const Data& data) {
    return ArticlePrefabConfigurationCustomLoader::FormatURL(uri, data.JSONURLName);
}

std::string ArticlePrefabConfigurationCustomDocuments::CacheFileName(EArticle article,
                                                                     const std::string&) {
    return std::string(engine::enumName(article)) + "_custom.json";
}

std::string ArticlePrefabConfigurationCustomDocuments::BuiltInResource(const Info& info,
                                                                       const std::string&) {
    return info._textAssetJSONLocal;
}

// --- The loader ---

EArticlePrefabSource
ArticlePrefabConfigurationCustomLoader::GetArticleAvailableSource(EArticle article) const {
    return AvailableSource(article, {});
}

std::string
ArticlePrefabConfigurationCustomLoader::GetLocalCacheConfigurationFilePath(EArticle article) {
    return CacheFilePath(article, {});
}

std::optional<std::string>
ArticlePrefabConfigurationCustomLoader::GetArticleJSONTextAsset(EArticle article) const {
    return BuiltInText(article, {});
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

} // namespace Brenvik::Zelvar::ArticlePrefab
