#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleView.h"

#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

void CollectHierarchy(engine::SceneObject& object,
                      std::vector<engine::Ref<engine::SceneObject>>& out) {
    out.emplace_back(&object);
    for (engine::Transform* child : object.transform().children()) {
        CollectHierarchy(child->sceneObject(), out);
    }
}

} // namespace

void ArticlePrefabSpawnerSingleView::onStart() {
    if (_bStartAutonomous) {
        startRoutine(InitializeAfterOneFrame());
    }
}

void ArticlePrefabSpawnerSingleView::InitializeDelayed(int /*delayFrames*/) {
    startRoutine(InitializeAfterOneFrame());
}

engine::Routine<> ArticlePrefabSpawnerSingleView::InitializeAfterOneFrame() {
    co_await engine::nextFrame();
    Initialize();
}

void ArticlePrefabSpawnerSingleView::Initialize() {
    const ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
    const EArticle article = spawnInfo ? spawnInfo->Article() : _articleStandalone;
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    if (!manager) {
        engine::log::error("[ArticlePrefabSpawnerSingleView] No _articlePrefabManager set: " +
                               std::string(engine::enumName(article)) + " cannot be spawned",
                           this);
        _onSpawnError.invoke();
        return;
    }
    // The manager may answer after this spawner is gone; what it spawns then is destroyed.
    const engine::Ref<ArticlePrefabSpawnerSingleView> self(this);
    manager->SpawnArticleAsync(
        article,
        [self](ArticlePrefabManager& sender, const ArticlePrefabSpawnRequestResult& result) {
            if (ArticlePrefabSpawnerSingleView* view = self.get()) {
                view->InitializeSuccess(sender, result);
            } else if (engine::SceneObject* orphan = result.ObjectInstance.get()) {
                orphan->world().destroy(*orphan);
            }
        },
        [self](ArticlePrefabManager& sender, const ArticlePrefabSpawnRequestResult& result) {
            if (ArticlePrefabSpawnerSingleView* view = self.get()) {
                view->InitializeError(sender, result);
            }
        },
        EArticleQueueAddRequestMode::AlwaysAdd);
}

void ArticlePrefabSpawnerSingleView::InitializeSuccess(
    ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
    std::vector<engine::Ref<engine::SceneObject>> spawned;
    engine::SceneObject* root = result.ObjectInstance.get();
    if (root) {
        CollectHierarchy(*root, spawned);
    }
    _gosSpawned = std::move(spawned);

    if (ArticleInstance* instance = root ? root->getComponent<ArticleInstance>() : nullptr) {
        const ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
        if (spawnInfo && spawnInfo->HasArticleSKU()) {
            ArticleSKU& sku = *spawnInfo->GetArticleSKU();
            if (sku.SKUConfiguration().value_or("").empty()) {
                const auto& group = instance->ArticleConfigurationGroup();
                const auto configuration = group ? group->ArticleConfigurationDefault() : nullptr;
                if (configuration) {
                    sku.SetSKUConfiguration(configuration->SKUConfiguration());
                }
            }
            FixArticleSKU(*instance, sku);
            instance->SetArticleSKU(sku);
        }
        if (AR::GetSceneObject* tracker = _getSceneObject.get()) {
            tracker->SetArticleInstanceSelected(instance);
        }
    }
    _onSpawnSuccess.invoke();
}

void ArticlePrefabSpawnerSingleView::InitializeError(ArticlePrefabManager&,
                                                     const ArticlePrefabSpawnRequestResult&) {
    engine::log::info("[ArticlePrefabSpawnerSingleView.InitializeError]", this);
    _onSpawnError.invoke();
}

void ArticlePrefabSpawnerSingleView::FixArticleSKU(const ArticleInstance& articleInstance,
                                                   ArticleSKU& articleSKU) {
    engine::log::info("[ArticlePrefabSpawnerSingleView.FixArticleSKU] articleSKU: " +
                      articleSKU.PrintString());
    const auto& group = articleInstance.ArticleConfigurationGroup();
    if (!group) {
        return;
    }
    for (const auto& configuration : group->ArticleConfigurations()) {
        if (!configuration || configuration->SKUConfiguration() != articleSKU.SKUConfiguration()) {
            continue;
        }
        const std::vector<std::string>& order =
            configuration->ArticelConfigurationOptionsSKUOrder();
        const auto ordered = articleSKU.ConfigurationOptionsSKUsOrdered();
        engine::log::info(
            std::string(
                "[ArticlePrefabSpawnerSingleView.FixArticleSKU] articleOptionGroupsOrdered: ") +
            (ordered ? "True" : "False"));
        if (!ordered) {
            return;
        }
        engine::log::info(
            "[ArticlePrefabSpawnerSingleView.FixArticleSKU] configurationOptionGroups: " +
            std::to_string(order.size()) +
            " articleOptionGroupsOrdered: " + std::to_string(ordered->size()));
        const std::size_t count = std::min(order.size(), ordered->size());
        articleSKU.ClearOptionSKUs();
        for (std::size_t j = 0; j < count; ++j) {
            articleSKU.SetOptionSKU(order[j], (*ordered)[j].Value());
        }
        engine::log::info("[ArticlePrefabSpanerSingleView.FixArticleSKU] articleSKU: " +
                          articleSKU.PrintString());
        // The values are under the configuration's IDs now; another configuration with the same
        // SKU would read them back by the old names and lose them.
        return;
    }
}

void ArticlePrefabSpawnerSingleView::onDestroy() {
    for (const engine::Ref<engine::SceneObject>& spawned : _gosSpawned) {
        if (engine::SceneObject* object = spawned.get(); object && !object->isDestroying()) {
            world().destroyImmediate(*object);
        }
    }
    _gosSpawned.clear();
}

} // namespace Brenvik::Zelvar::ArticlePrefab
