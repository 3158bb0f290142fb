#pragma once
// Remembers, per article, the SKU last configured since the application started (or a preset
// given in the scene) and applies it when an article of that kind is spawned again.
//
// It follows the selected article (GetSceneObject): every configuration or option change of the
// selected instance stores that instance's SKU under its article. Every article the manager
// spawns gets the stored SKU of its kind, if there is one.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnRequestResult.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "Zelvar/SKU/ArticleSKUInspector.h"
#include "Zelvar/SKU/SOArticleSKUInspector.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldTable.h"

#include <map>
#include <memory>
#include <vector>

namespace Brenvik::AR {
class GetSceneObject;
} // namespace Brenvik::AR

namespace Brenvik::Zelvar::ArticlePrefab {
class ArticlePrefabManager;
}

namespace Brenvik::Zelvar {

class ArticleInstancePresetStore : public engine::Component {
public:
    using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;
    using ArticlePrefabManager = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;

    // A designer-given starting SKU for one article.
    struct ArticleInstancePreset {
        EArticle _article = EArticle::Unset;
        std::shared_ptr<SOArticleSKUInspector> _soArticleSKU;
        static const engine::FieldTable<ArticleInstancePreset>& fieldTable();
    };

    const char* typeName() const override { return "ArticleInstancePresetStore"; }

    // --- Set in the scene ---
    engine::Ref<AR::GetSceneObject> _getSceneObject;
    engine::Ref<ArticlePrefabManager> _articlePrefabManager;
    std::vector<ArticleInstancePreset> _presets;

    // The stored SKU per article; filled from _presets on first access (a later preset of an
    // article replaces an earlier one; a preset without an asset gives an empty configuration).
    std::map<EArticle, ArticleSKU>& ArticleSKUs();

    ArticleInstance* ArticleInstanceSelected() const { return _articleInstanceSelected.get(); }
    // Moves the store's listeners from the previously selected instance to this one.
    void SetArticleInstanceSelected(ArticleInstance* articleInstance);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void HandleArticleSpawned(
        const Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& result);
    void StoreSKUOf(const ArticleInstance* instance);

    std::map<EArticle, ArticleSKU> _articleSKUs;
    bool _articleSKUsFilled = false;
    engine::Ref<ArticleInstance> _articleInstanceSelected;
    ArticleInstance::Listeners _instanceListeners;
    engine::ListenerId _spawnedListener = 0;
    engine::ListenerId _selectionListener = 0;
    // Where the two listeners were added, so they come off the same objects.
    engine::Ref<ArticlePrefabManager> _subscribedManager;
    engine::Ref<AR::GetSceneObject> _subscribedTracker;
};

} // namespace Brenvik::Zelvar

namespace engine {

// A stored SKU in data-asset files:
//     {"_sSKUConfiguration": "TA-180", "_skusOptions": [{"_key": "matFrame", "_value": "CHR"}]}
template <>
struct FieldCodec<Brenvik::Zelvar::ArticleSKUInspector> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, Brenvik::Zelvar::ArticleSKUInspector& value,
                     ReadContext& context);
    static JsonTree write(const Brenvik::Zelvar::ArticleSKUInspector& value, WriteContext& context);
};

} // namespace engine
