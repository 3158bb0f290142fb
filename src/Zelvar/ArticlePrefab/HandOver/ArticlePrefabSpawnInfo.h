#pragma once
// The hand-over of the article to show, and in which configuration, from one scene to the next
// (and from the host page). A persistent singleton: at most one exists, it survives scene loads,
// and it may be absent, in which case readers use their own defaults.
//
//     spawnInfo.SetArticleInstanceConfiguration(R"({"sku": "TA-180", "options": {...}})");
//     spawnInfo.Article();        // TableArvelund, through the parser's article table
//     spawnInfo.GetArticleSKU();  // TA-180 with the options in the document's order
//
// Whoever chooses the article (the host-page bridge, the article tools) fills it; the
// configurator's spawner and the configuration loaders read it.

#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace Brenvik::Zelvar {
class ArticleSKUInspector;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabSpawnInfo
    : public BUtilities::SingletonComponentNullablePersistent<ArticlePrefabSpawnInfo> {
public:
    const char* typeName() const override { return "ArticlePrefabSpawnInfo"; }

    EArticle Article() const { return _article; }
    void SetArticle(EArticle article) { _article = article; }
    // Shared: whoever applies the SKU works on the same object the spawn info keeps.
    const std::shared_ptr<ArticleSKU>& GetArticleSKU() const { return _articleSKU; }
    void SetArticleSKU(std::shared_ptr<ArticleSKU> sku) { _articleSKU = std::move(sku); }

    bool HasArticle() const { return _article != EArticle::Unset; }
    bool HasArticleSKU() const { return _articleSKU != nullptr; }

    // The instance configuration JSON as last handed over; none when nothing is pending.
    const std::optional<std::string>& ArticleInstanceConfiguration() const {
        return _sArticleInstanceConfiguration;
    }
    // Stores the text and reads it into Article and the SKU with the parser; a text that gives
    // nothing (not JSON, unknown article) leaves them Unset and none. None only clears the
    // pending text: the article and SKU that were chosen stay. Without a parser the text is
    // kept, the article and SKU stay, and the missing parser is logged.
    void SetArticleInstanceConfiguration(std::optional<std::string> json);

    // Article configuration JSON handed over by the host page, stored unchanged.
    const std::optional<std::string>& ArticlePrefabConfigurationData() const {
        return _sArticlePrefabConfigurationData;
    }
    void SetArticlePrefabConfigurationData(std::optional<std::string> json) {
        _sArticlePrefabConfigurationData = std::move(json);
    }

    // A new SKU from the inspector's configuration and option SKUs, and the article the parser
    // finds for its configuration SKU (Unset without a parser).
    void SetConfiguration(const ArticleSKUInspector& articleSKUInspector);

    // Clears both pending texts.
    void Reset() {
        SetArticleInstanceConfiguration(std::nullopt);
        SetArticlePrefabConfigurationData(std::nullopt);
    }

    // Set in the scene.
    EArticle _article = EArticle::Unset;
    engine::Ref<ArticleInstanceConfigurationJSONParser> _articleInstanceConfigurationParser;

private:
    std::shared_ptr<ArticleSKU> _articleSKU;
    std::optional<std::string> _sArticleInstanceConfiguration;
    std::optional<std::string> _sArticlePrefabConfigurationData;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
