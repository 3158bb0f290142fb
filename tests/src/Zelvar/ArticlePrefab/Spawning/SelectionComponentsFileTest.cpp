// The selection, preset and spawner components as scene files name them: every registered field
// reads from its file form, references included, without a single error.

#include "AppEnvironment.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawner.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleView.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/Presets/ArticleInstancePresetStore.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectTemplate.h"

#include <gtest/gtest.h>

using namespace Brenvik::AR;
using namespace Brenvik::Zelvar;

using namespace Brenvik::Zelvar::ArticlePrefab;

namespace {

constexpr const char* kScene = R"({
    "name": "Configurator",
    "children": [
        {"name": "Parser", "components": [{"type": "ArticleInstanceConfigurationJSONParser",
            "id": "parser", "fields": {"_articleStringToArticle": [
                {"_key": "svl", "_value": "LampSvelmo"}]}}]},
        {"name": "SpawnInfo", "components": [{"type": "ArticlePrefabSpawnInfo", "fields": {
            "_article": "LampSvelmo", "_articleInstanceConfigurationParser": {"ref": "parser"}}}]},
        {"name": "Selection", "components": [{"type": "GetSceneObject", "id": "tracker",
            "fields": {"_articleInstanceSelected": null}}]},
        {"name": "Presets", "components": [{"type": "ArticleInstancePresetStore", "fields": {
            "_getSceneObject": {"ref": "tracker"}, "_articlePrefabManager": null,
            "_presets": [{"_article": "LampSvelmo",
                          "_soArticleSKU": {"asset": "SelectionFileTestLampPreset"}}]}}]},
        {"name": "View", "id": "view", "components": [{"type": "ArticlePrefabSpawnerSingleView",
            "fields": {"_bStartAutonomous": false, "_articleStandalone": "LampSvelmo",
                       "_articlePrefabManager": null, "_getSceneObject": {"ref": "tracker"},
                       "_onSpawnSuccess": [{"target": {"ref": "view"}, "method": "SetActive",
                                            "argument": false}],
                       "_onSpawnError": []}}]},
        {"name": "Developer", "components": [{"type": "ArticlePrefabSpawner", "fields": {
            "_article": "LampGrindvar", "_articlePrefabManager": null}}]}
    ]
})";

template <class C>
const C* Find(const engine::ObjectTemplate& scene, const char* name) {
    for (const engine::Transform* child : scene.root()->transform().children()) {
        if (child->sceneObject().name() == name) {
            return child->sceneObject().getComponent<C>();
        }
    }
    return nullptr;
}

TEST(SelectionComponentsFile, EveryFieldReadsFromItsFileForm) {
    AppEnvironment env;
    env.temp.write("shipped/resources/assets/SelectionFileTestLampPreset.json",
                   R"({"type": "SOArticleSKUInspector", "fields": {"_articleSKUInspector": {
                        "_sSKUConfiguration": "SVL",
                        "_skusOptions": [{"_key": "matBase", "_value": "BRS"}]}}})");
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, kScene, "Configurator");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();

    const auto* parser = Find<ArticleInstanceConfigurationJSONParser>(*scene, "Parser");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetArticle("SVL-1"), EArticle::LampSvelmo);
    const auto* info = Find<ArticlePrefabSpawnInfo>(*scene, "SpawnInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->_articleInstanceConfigurationParser.get(), parser);
    const auto* tracker = Find<GetSceneObject>(*scene, "Selection");
    const auto* presets = Find<ArticleInstancePresetStore>(*scene, "Presets");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->_getSceneObject.get(), tracker);
    ASSERT_EQ(presets->_presets.size(), 1u);
    ASSERT_NE(presets->_presets[0]._soArticleSKU, nullptr);
    const ArticleSKUInspector& preset = presets->_presets[0]._soArticleSKU->_articleSKUInspector;
    EXPECT_EQ(preset._sSKUConfiguration, "SVL");
    ASSERT_EQ(preset._skusOptions.size(), 1u);
    EXPECT_EQ(preset._skusOptions[0].Value(), "BRS");
    const auto* view = Find<ArticlePrefabSpawnerSingleView>(*scene, "View");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->_bStartAutonomous);
    EXPECT_EQ(view->_articleStandalone, EArticle::LampSvelmo);
    EXPECT_EQ(view->_getSceneObject.get(), tracker);
    EXPECT_EQ(view->_onSpawnSuccess.persistentCalls().size(), 1u);
    const auto* developer = Find<ArticlePrefabSpawner>(*scene, "Developer");
    ASSERT_NE(developer, nullptr);
    EXPECT_EQ(developer->_article, EArticle::LampGrindvar);
}

} // namespace
