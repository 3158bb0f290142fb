#pragma once
// The hand-over of the article to show, and in which configuration, from one scene to the next
// (and from the host page). A persistent singleton: at most one exists, it survives scene loads,
// and it may be absent, in which case readers use their own defaults.
//
// This is the part the start-up needs: the article, the SKU, the two pending JSON texts and
// Reset(). Reading an instance configuration text into article and SKU comes with the spawner.

#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "Zelvar/ArticlePrefab/EArticle.h"
#include "Zelvar/ArticleSKU.h"

#include <memory>
#include <optional>
#include <string>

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
    // Clearing the pending text leaves the article and SKU that were chosen.
    void SetArticleInstanceConfiguration(std::optional<std::string> json) {
        _sArticleInstanceConfiguration = std::move(json);
    }

    // Article configuration JSON handed over by the host page, stored unchanged.
    const std::optional<std::string>& ArticlePrefabConfigurationData() const {
        return _sArticlePrefabConfigurationData;
    }
    void SetArticlePrefabConfigurationData(std::optional<std::string> json) {
        _sArticlePrefabConfigurationData = std::move(json);
    }

    // Clears both pending texts.
    void Reset() {
        SetArticleInstanceConfiguration(std::nullopt);
        SetArticlePrefabConfigurationData(std::nullopt);
    }

    // Set in the scene.
    EArticle _article = EArticle::Unset;

private:
    std::shared_ptr<ArticleSKU> _articleSKU;
    std::optional<std::string> _sArticleInstanceConfiguration;
    std::optional<std::string> _sArticlePrefabConfigurationData;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
