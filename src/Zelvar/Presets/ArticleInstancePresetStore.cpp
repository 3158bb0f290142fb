#include "Zelvar/Presets/ArticleInstancePresetStore.h"

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace {

// The file form of an ArticleSKUInspector, read and written through field tables so that its
// errors name the JSON path like every other field's.
struct OptionPairRecord {
    std::string _key;
    std::string _value;
    static const engine::FieldTable<OptionPairRecord>& fieldTable() {
        static const engine::FieldTable<OptionPairRecord> table = [] {
            engine::FieldTable<OptionPairRecord> t("PairStringString");
            t.field("_key", &OptionPairRecord::_key).field("_value", &OptionPairRecord::_value);
            return t;
        }();
        return table;
    }
};

struct InspectorRecord {
    std::string _sSKUConfiguration;
    std::vector<OptionPairRecord> _skusOptions;
    static const engine::FieldTable<InspectorRecord>& fieldTable() {
        static const engine::FieldTable<InspectorRecord> table = [] {
            engine::FieldTable<InspectorRecord> t("ArticleSKUInspector");
            t.field("_sSKUConfiguration", &InspectorRecord::_sSKUConfiguration)
                .field("_skusOptions", &InspectorRecord::_skusOptions);
            return t;
        }();
        return table;
    }
};

} // namespace

namespace engine {

bool FieldCodec<Brenvik::Zelvar::ArticleSKUInspector>::read(
    const JsonTree& json, Brenvik::Zelvar::ArticleSKUInspector& value, ReadContext& context) {
    InspectorRecord record;
    record._sSKUConfiguration = value._sSKUConfiguration;
    const bool ok = InspectorRecord::fieldTable().read(json, record, context);
    value._sSKUConfiguration = std::move(record._sSKUConfiguration);
    value._skusOptions.clear();
    for (OptionPairRecord& pair : record._skusOptions) {
        value._skusOptions.emplace_back(std::move(pair._key), std::move(pair._value));
    }
    return ok;
}

JsonTree FieldCodec<Brenvik::Zelvar::ArticleSKUInspector>::write(
    const Brenvik::Zelvar::ArticleSKUInspector& value, WriteContext& context) {
    InspectorRecord record;
    record._sSKUConfiguration = value._sSKUConfiguration;
    for (const auto& pair : value._skusOptions) {
        record._skusOptions.push_back({pair.Key(), pair.Value()});
    }
    return InspectorRecord::fieldTable().write(record, context);
}

} // namespace engine

namespace Brenvik::Zelvar {

const engine::FieldTable<ArticleInstancePresetStore::ArticleInstancePreset>&
ArticleInstancePresetStore::ArticleInstancePreset::fieldTable() {
    static const engine::FieldTable<ArticleInstancePreset> table = [] {
        engine::FieldTable<ArticleInstancePreset> t(
            "ArticleInstancePresetStore.ArticleInstancePreset");
        t.field("_article", &ArticleInstancePreset::_article)
            .field("_soArticleSKU", &ArticleInstancePreset::_soArticleSKU);
        return t;
    }();
    return table;
}

void ArticleInstancePresetStore::onCreate() {
    if (ArticlePrefabManager* manager = _articlePrefabManager.get()) {
        _subscribedManager = manager;
        _spawnedListener = manager->_onArticleSpawned.addListener(
            [this](ArticlePrefabManager&,
                   const Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& result) {
                HandleArticleSpawned(result);
            });
    }
    if (AR::GetSceneObject* tracker = _getSceneObject.get()) {
        _subscribedTracker = tracker;
        _selectionListener = tracker->_onSelectionChanged.addListener(
            [this](AR::GetSceneObject& sender, engine::SceneObject*) {
                SetArticleInstanceSelected(sender.ArticleInstanceSelected());
            });
    }
}

void ArticleInstancePresetStore::onDestroy() {
    if (ArticlePrefabManager* manager = _subscribedManager.get()) {
        manager->_onArticleSpawned.removeListener(_spawnedListener);
    }
    if (AR::GetSceneObject* tracker = _subscribedTracker.get()) {
        tracker->_onSelectionChanged.removeListener(_selectionListener);
    }
    // The instance's listeners call into this store: they go with it.
    SetArticleInstanceSelected(nullptr);
}

std::map<ArticleInstancePresetStore::EArticle, ArticleSKU>&
ArticleInstancePresetStore::ArticleSKUs() {
    if (!_articleSKUsFilled) {
        _articleSKUsFilled = true;
        for (const ArticleInstancePreset& preset : _presets) {
            ArticleSKU sku;
            if (preset._soArticleSKU) {
                preset._soArticleSKU->_articleSKUInspector.Apply(sku);
            } else {
                sku.SetSKUConfiguration(std::string());
            }
            _articleSKUs.insert_or_assign(preset._article, std::move(sku));
        }
    }
    return _articleSKUs;
}

void ArticleInstancePresetStore::SetArticleInstanceSelected(ArticleInstance* articleInstance) {
    if (ArticleInstance* previous = _articleInstanceSelected.get()) {
        previous->RemoveListener(_instanceListeners);
    }
    _instanceListeners = {};
    _articleInstanceSelected = articleInstance;
    if (!articleInstance) {
        return;
    }
    const engine::Ref<ArticleInstance> watched(articleInstance);
    _instanceListeners = articleInstance->AddListener(
        [this, watched](const ArticleInstanceConfigurationChangedArgument&) {
            StoreSKUOf(watched.get());
        },
        [this, watched](const ArticleInstance::OptionChangedArgument&) {
            StoreSKUOf(watched.get());
        },
        [](ArticleInstance&) {});
}

void ArticleInstancePresetStore::StoreSKUOf(const ArticleInstance* instance) {
    if (instance) {
        ArticleSKUs().insert_or_assign(instance->Article, instance->ArticleSKU());
    }
}

void ArticleInstancePresetStore::HandleArticleSpawned(
    const Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult& result) {
    engine::SceneObject* object = result.ObjectInstance.get();
    ArticleInstance* instance = object ? object->getComponent<ArticleInstance>() : nullptr;
    if (!instance) {
        return;
    }
    const auto& skus = ArticleSKUs();
    if (auto stored = skus.find(instance->Article); stored != skus.end()) {
        instance->SetArticleSKU(stored->second);
    }
}

} // namespace Brenvik::Zelvar
