// Registers the component types of the selection tracker, the configurator controller, instance
// configuration parser, wrappers and presets, the spawn info's parser and the spawners.
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawner.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleView.h"
#include "Zelvar/Configurator/FurnitureConfigurator.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/Presets/ArticleInstancePresetStore.h"
#include "Zelvar/SKU/SOArticleSKUInspector.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataAsset.h"

namespace Brenvik::Zelvar {

// Enters the types for selecting, configuring and spawning articles, together with the names of
// their settable fields and callable methods. Most go to the component registry passed in, but the
// SKU inspector is a data asset and goes to the global asset registry instead. The registered
// string is independent of the C++ name: the spawner's "SpawnArticle" leads to
// SpawnConfiguredArticle, so a binding has to use the string and not the function's name. The
// function hands over names and member pointers and runs none of the registered methods.
void RegisterSelectionComponents(engine::ComponentRegistry& registry) {
    using namespace ArticlePrefab;

    // The C++ type needs its AR:: qualifier because only ArticlePrefab is opened above. The
    // registered string carries no namespace, so a type of the same short name from another
    // namespace would ask for the same string.
    registry.add<AR::GetSceneObject>("GetSceneObject")
        .field("_articleInstanceSelected", &AR::GetSceneObject::_articleInstanceSelected);

    // The screen sides, the string tables and the price format are set by the app.
    registry.add<FurnitureConfigurator>("FurnitureConfigurator")
        .field("_selectionScript", &FurnitureConfigurator::_selectionScript)
        .field("_preventSingleItemMenus", &FurnitureConfigurator::_preventSingleItemMenus)
        .field("_createSeparateSizeMenu", &FurnitureConfigurator::_createSeparateSizeMenu)
        .field("_articleCustomizations", &FurnitureConfigurator::_articleCustomizations)
        .method("StartConfiguration", &FurnitureConfigurator::StartConfiguration);

    // Data can set the one field listed here. The parser's methods are not in the chain, so this
    // entry gives events nothing to call.
    registry.add<ArticleInstanceConfigurationJSONParser>("ArticleInstanceConfigurationJSONParser")
        .field("_articleStringToArticle",
               &ArticleInstanceConfigurationJSONParser::_articleStringToArticle);

    // The spawn info itself is registered with the start-up; its parser is set here.
    registry.add<ArticlePrefabSpawnInfo>("ArticlePrefabSpawnInfo")
        .field("_articleInstanceConfigurationParser",
               &ArticlePrefabSpawnInfo::_articleInstanceConfigurationParser)
        .method("Reset", &ArticlePrefabSpawnInfo::Reset);

    // This entry bypasses the registry parameter. Passing a different component registry therefore
    // does not separate it, and a second call of this function reaches the same global asset
    // registry again.
    engine::DataAssetRegistry::global()
        .add<SOArticleSKUInspector>("SOArticleSKUInspector")
        .field("_articleSKUInspector", &SOArticleSKUInspector::_articleSKUInspector);
    // Preset data enters through _presets, next to the links to the selection and the prefab
    // manager. Without a method in the chain, applying a preset is not offered to events by this
    // entry.
    registry.add<ArticleInstancePresetStore>("ArticleInstancePresetStore")
        .field("_getSceneObject", &ArticleInstancePresetStore::_getSceneObject)
        .field("_articlePrefabManager", &ArticleInstancePresetStore::_articlePrefabManager)
        .field("_presets", &ArticleInstancePresetStore::_presets);

    // Initialize and InitializeDelayed are registered under separate strings, so a binding picks
    // the kind of start by name. The success and error events are registered as fields, which puts
    // them on the same footing as the settings: scene data refers to them by name.
    registry.add<ArticlePrefabSpawnerSingleView>("ArticlePrefabSpawnerSingleView")
        .field("_bStartAutonomous", &ArticlePrefabSpawnerSingleView::_bStartAutonomous)
        .field("_articleStandalone", &ArticlePrefabSpawnerSingleView::_articleStandalone)
        .field("_articlePrefabManager", &ArticlePrefabSpawnerSingleView::_articlePrefabManager)
        .field("_getSceneObject", &ArticlePrefabSpawnerSingleView::_getSceneObject)
        .field("_onSpawnSuccess", &ArticlePrefabSpawnerSingleView::_onSpawnSuccess)
        .field("_onSpawnError", &ArticlePrefabSpawnerSingleView::_onSpawnError)
        .method("Initialize", &ArticlePrefabSpawnerSingleView::Initialize)
        .method("InitializeDelayed", &ArticlePrefabSpawnerSingleView::InitializeDelayed);

    // A developer's tool; its operations are reachable from editor-bound events.
    registry.add<ArticlePrefabSpawner>("ArticlePrefabSpawner")
        .field("_articlePrefabManager", &ArticlePrefabSpawner::_articlePrefabManager)
        .field("_article", &ArticlePrefabSpawner::_article)
        .method("SpawnArticle", &ArticlePrefabSpawner::SpawnConfiguredArticle)
        .method("SpawnArticleRandom", &ArticlePrefabSpawner::SpawnArticleRandom)
        .method("ClearCache", &ArticlePrefabSpawner::ClearCache)
        .method("PrintAvailableSource", &ArticlePrefabSpawner::PrintAvailableSource);
}

} // namespace Brenvik::Zelvar
