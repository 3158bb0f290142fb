#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"

#include "Zelvar/SKU/ArticleSKUInspector.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"

namespace Brenvik::Zelvar::ArticlePrefab {

void ArticlePrefabSpawnInfo::SetArticleInstanceConfiguration(std::optional<std::string> json) {
    _sArticleInstanceConfiguration = std::move(json);
    if (!_sArticleInstanceConfiguration) {
        return;
    }
    const ArticleInstanceConfigurationJSONParser* parser =
        _articleInstanceConfigurationParser.get();
    if (!parser) {
        engine::log::error("[ArticlePrefabSpawnInfo] No _articleInstanceConfigurationParser set: "
                           "the article instance configuration is kept unread",
                           this);
        return;
    }
    parser->Parse(_sArticleInstanceConfiguration, _article, _articleSKU);
}

void ArticlePrefabSpawnInfo::SetConfiguration(const ArticleSKUInspector& articleSKUInspector) {
    auto sku = std::make_shared<ArticleSKU>();
    articleSKUInspector.Apply(*sku);
    EArticle article = EArticle::Unset;
    if (const ArticleInstanceConfigurationJSONParser* parser =
            _articleInstanceConfigurationParser.get()) {
        article = parser->GetArticle(sku->SKUConfiguration());
    } else {
        engine::log::error("[ArticlePrefabSpawnInfo] No _articleInstanceConfigurationParser set: "
                           "the article of the configuration is unknown",
                           this);
    }
    _article = article;
    _articleSKU = std::move(sku);
    engine::log::info(
        "[ArticlePrefabSpawnInfo.Set] _article: " + std::string(engine::enumName(_article)) +
            " _articleSKU: " + _articleSKU->PrintString(),
        this);
}

} // namespace Brenvik::Zelvar::ArticlePrefab
