#pragma once
// A scene that spawns a small lamp without any network: the article manager with its loader and
// the three part loaders, all limited to built-in sources (configuration texts in the sandbox's
// resources, model and data templates made here), plus a selection tracker.
//
// The lamp has one configuration "SVL" with the groups matBase (MAR, BRS) and matShade (LNA,
// LWH), in that SKU order; its model is Lamp > Foot, Shade > Bulb.

#include "AppEnvironment.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/TemplateAsset.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Brenvik::AR;
using namespace Brenvik::Zelvar;

namespace spawntest {

using namespace Brenvik::Zelvar::ArticlePrefab;

constexpr const char* kLampConfiguration = R"({
    "article": "LampSvelmo",
    "configurations": [{
        "sku": "SVL", "title": "Svelmo", "id": 2001, "price": 320,
        "optionIds": {"Base": 111, "Shade": 112},
        "optionSort": {"Base": 1, "Shade": 2},
        "options": {
            "Base": [{"sku": "MAR", "title": "Marble", "price": 0, "id": 11101},
                     {"sku": "BRS", "title": "Brass", "price": 90, "id": 11104}],
            "Shade": [{"sku": "LNA", "title": "Linen natural", "price": 0, "id": 11201},
                      {"sku": "LWH", "title": "Linen white", "price": 0, "id": 11202}]
        }
    }]
})";

constexpr const char* kLampCustom = R"({
    "configurations": [{
        "sku": "SVL",
        "optionGroupsMapping": [{"id": "0", "mapping": "matBase"}, {"id": "1", "mapping": "matShade"}]
    }]
})";

constexpr const char* kLampModel = R"({
    "name": "Lamp",
    "components": [{"type": "ArticleInstance", "fields": {
        "_articleInstanceOptionsInit": [{"_sID": "matBase"}, {"_sID": "matShade"}]}}],
    "children": [
        {"name": "Foot"},
        {"name": "Shade", "children": [{"name": "Bulb"}]}
    ]
})";

inline EArticlePrefabSource ReferenceOnly() {
    return EArticlePrefabSource::Reference;
}

struct LampSpawnFixture {
    AppEnvironment env;
    engine::World world;
    ArticlePrefabConfigurationLoader* configurationLoader = nullptr;
    ArticlePrefabManager* manager = nullptr;
    GetSceneObject* tracker = nullptr;

    LampSpawnFixture() {
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        env.temp.write("shipped/resources/Lamp/Lamp_en.json", kLampConfiguration);
        env.temp.write("shipped/resources/Lamp/Lamp_custom.json", kLampCustom);

        engine::SceneObject& loaders = world.createObject("Loaders");
        auto& configuration = loaders.addComponent<ArticlePrefabConfigurationLoader>();
        ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo configurationInfo;
        configurationInfo._article = EArticle::LampSvelmo;
        configurationInfo._sJSONURL = "lamp";
        configurationInfo._textAssetsJSONLocal = {{"en", "Lamp/Lamp_en"}};
        configuration._articlePrefabConfigurationLoaderInfoItems = {configurationInfo};
        configuration.SetSourceLimit(ReferenceOnly());
        configurationLoader = &configuration;

        auto& custom = loaders.addComponent<ArticlePrefabConfigurationCustomLoader>();
        ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo
            customInfo;
        customInfo._article = EArticle::LampSvelmo;
        customInfo._sJSONURL = "lamp";
        customInfo._textAssetJSONLocal = "Lamp/Lamp_custom";
        custom._articlePrefabConfigurationLoaderInfoItems = {customInfo};
        custom.SetSourceLimit(ReferenceOnly());

        auto& assets = loaders.addComponent<ArticlePrefabAssetLoader>();
        ArticlePrefabAssetLoaderInfo assetInfo;
        assetInfo._article = EArticle::LampSvelmo;
        assetInfo._sAssetBundleName = "lampsvelmo.glb";
        assetInfo._sAssetName = "Lamp";
        assetInfo._sAssetNameData = "LampData";
        assetInfo._goPrefabLocal = engine::TemplateAsset(std::shared_ptr<engine::ObjectTemplate>(
            engine::ObjectTemplate::fromText(world, kLampModel, "Lamp")));
        assetInfo._goPrefabDataLocal =
            engine::TemplateAsset(std::shared_ptr<engine::ObjectTemplate>(
                engine::ObjectTemplate::fromText(world, R"({"name": "LampData"})", "LampData")));
        assets._articlePrefabAssetLoaderInfoItems = {assetInfo};
        assets.SetSourceLimit(ReferenceOnly());

        auto& loader = loaders.addComponent<ArticlePrefabLoader>();
        loader._articlePrefabConfigurationLoader = &configuration;
        loader._articlePrefabConfigurationCustomLoader = &custom;
        loader._articlePrefabAssetLoader = &assets;
        manager = &loaders.addComponent<ArticlePrefabManager>();
        manager->_articlePrefabLoader = &loader;

        tracker = &world.createObject("Selection").addComponent<GetSceneObject>();
    }

    void Step() { world.step(1.0f / 60.0f); }
    // Steps until the condition holds, at most a number of frames; true when it held. Natively
    // each frame also gives a local server's answer a moment to arrive.
    bool StepUntil(const std::function<bool()>& condition, int frames = 2000) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
#ifndef __EMSCRIPTEN__
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
        }
        return condition();
    }
    // The lamps in the scene (spawned models; the templates are not found by lookups).
    std::size_t LampCount() const {
        return world.findAll<ArticleInstance>().size();
    }
};

} // namespace spawntest
