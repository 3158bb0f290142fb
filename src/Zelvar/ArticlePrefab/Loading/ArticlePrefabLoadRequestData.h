#pragma once
// The collector of one article load: what each of the three part loads (model package,
// configuration JSON, custom configuration JSON) delivered, and how far each has got.

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class ObjectTemplate;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabLoader;
class ArticlePrefabLoadRequestData;

using DelegateArticlePrefabLoadRequestDataArgument =
    std::function<void(ArticlePrefabLoader& sender, ArticlePrefabLoadRequestData& args)>;

class ArticlePrefabLoadRequestData {
public:
    // Load codes of the parts.
    static constexpr std::int32_t Running = -1;
    static constexpr std::int32_t Loaded = 0;
    static constexpr std::int32_t Failed = 1;

    explicit ArticlePrefabLoadRequestData(EArticle article) : Article(article) {}

    EArticle Article = EArticle::Unset;
    std::shared_ptr<engine::ObjectTemplate> Prefab;
    std::shared_ptr<engine::ObjectTemplate> PrefabData;
    Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData ArticlePrefabConfigData;
    EArticlePrefabSource SourcePrefab = EArticlePrefabSource::Unset;
    EArticlePrefabSource SourceConfiguration = EArticlePrefabSource::Unset;
    EArticlePrefabSource SourceConfigurationCustom = EArticlePrefabSource::Unset;
    std::int32_t LoadCodeGo = Running;
    std::int32_t LoadCodeConfigurationData = Running;
    std::int32_t LoadCodeConfigurationCustomData = Running;
    // The loader's own completion handlers for this request.
    DelegateArticlePrefabLoadRequestDataArgument OnLoaded;
    DelegateArticlePrefabLoadRequestDataArgument OnError;

    // Every part has reported.
    bool Done() const {
        return LoadCodeGo >= 0 && LoadCodeConfigurationData >= 0 &&
               LoadCodeConfigurationCustomData >= 0;
    }
    // Both templates and both documents are there.
    bool Succeeded() const;
    EArticlePrefabSource SourceMinimum() const;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
