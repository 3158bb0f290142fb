#pragma once
// Shared set-up of the article-loading tests: a two-template model package built in the test,
// the table's configuration documents, and the whole loader chain (model-package loader,
// configuration and custom configuration loaders, article loader, article manager) in a
// sandboxed application environment whose frames the test steps; PackageServer puts the package
// and its manifest on the local test server.
//
// The package "tablearvelund.glb" holds the model "TableArvelund" (an ArticleInstance, its tag
// tells which package it came from) and the data object "TableArvelundData" (an
// ArticlePrefabDataHolder pointing to the package's material data "TableArvelundMaterials",
// which names the package's materials "Oak" and "Linen").

#include "AppEnvironment.h"
#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/World.h"
#include "engine/data/ContentHash.h"
#include "engine/net/Http.h"
#include "engine/package/AssetBundleManager.h"
#include "engine/package/PackageManifest.h"
#include "engine/package/PackageWriter.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/TemplateAsset.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Brenvik::Zelvar;

namespace articleloading {

using namespace Brenvik::Zelvar::ArticlePrefab;
using Source = EArticlePrefabSource;

inline Source operator|(Source a, Source b) {
    return static_cast<Source>(static_cast<int>(a) | static_cast<int>(b));
}

inline const char* const kBundle = "tablearvelund.glb";

// The package; tag goes on the model's root (and changes the bytes, so the hash).
inline std::vector<std::uint8_t> tablePackage(const std::string& tag = "package",
                                              bool withDataTemplate = true) {
    engine::PackageContent content;
    content.materials.push_back({"Oak", {0.8f, 0.6f, 0.4f, 1.0f}, 0.0f, 0.7f, -1});
    content.materials.push_back({"Linen", {0.9f, 0.9f, 0.85f, 1.0f}, 0.0f, 0.9f, -1});
    content.assets.push_back({"TableArvelundMaterials", engine::JsonTree::parse(R"({
        "type": "SOArticlePrefabMaterialData",
        "fields": {"_article": "TableArvelund", "_items": [
            {"_sSKU": "CHR", "_materials": [{"_material": {"material": "Oak"},
                                             "_color": [1, 0, 0, 1]}]},
            {"_sSKU": "BLU", "_materials": [{"_material": null, "_color": [0, 0, 0, 1]},
                                            {"_material": {"material": "Linen"},
                                             "_color": [0, 0, 1, 1]}],
             "_sprite": null},
            {"_sSKU": "160", "_materials": []}
        ]}})")});
    content.templates.push_back({"TableArvelund", engine::JsonTree::parse(R"({
        "name": "TableArvelund", "tag": ")" + tag + R"(",
        "components": [{"type": "ArticleInstance"}],
        "children": [{"name": "Top"}]})")});
    if (withDataTemplate) {
        content.templates.push_back({"TableArvelundData", engine::JsonTree::parse(R"({
            "name": "TableArvelundData",
            "components": [{"type": "ArticlePrefabDataHolder",
                            "fields": {"_materialData": {"asset": "TableArvelundMaterials"}}}]})")});
    }
    engine::PackageWriteResult written = engine::writePackage(content);
    EXPECT_TRUE(written.ok()) << written.error;
    return written.bytes;
}

inline std::string bodyOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A package server with the manifest at /bundles/<platform>/<platform> and the table's package.
struct PackageServer {
    explicit PackageServer(const std::vector<std::uint8_t>& package) {
        const std::string platform(engine::platformName());
        engine::PackageManifest manifest;
        manifest.set(platform, kBundle, engine::ContentHash::of(package));
        http.setRoute("/bundles/" + platform + "/" + platform, TestHttpResponse(manifest.toText()));
        http.setRoute(
            "/bundles/" + platform + "/" + kBundle,
            TestHttpResponse(bodyOf(package)).withContentType("application/octet-stream"));
    }
    TestHttpServer http;
};

// Frame, cover and length of the table; the two material groups are matFrame and matCover.
inline const char* const kTableConfiguration = R"({"configurations": [{
    "sku": "T1", "title": "Table", "id": 7, "price": 900,
    "optionIds": {"Frame": 11, "Cover": 12, "Length": 13},
    "optionSort": {"Frame": 1, "Length": 2, "Cover": 3},
    "options": {
        "Frame": [{"sku": "CHR"}, {"sku": "BLK"}],
        "Cover": [{"sku": "RED"}, {"sku": "BLU"}],
        "Length": [{"sku": "160"}, {"sku": "200"}]
    }
}]})";
inline const char* const kTableCustom = R"({"configurations": [{
    "sku": "T1",
    "optionGroupsMapping": [
        {"id": "0", "mapping": "matFrame"},
        {"id": "2", "mapping": "dilLength"},
        {"id": "1", "mapping": "matCover"}
    ],
    "optionGroups": [
        {"id": "matCover", "filterExpression": "dilLength.200", "options": ["BLU"]},
        {"id": "matCover", "options": ["RED", "BLU"]}
    ]
}]})";

// The loader chain for the table. The configuration documents come from built-in text resources
// (source Reference); the model from whatever the test makes available.
class ArticleLoadingFixture {
public:
    ArticleLoadingFixture() {
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        engine::AssetBundleManager::instance().reset();
        env.temp.write("shipped/resources/Configs/TableArvelund_en.json", kTableConfiguration);
        env.temp.write("shipped/resources/Configs/TableArvelund_custom.json", kTableCustom);

        engine::SceneObject& loaders = world.createObject("Loaders");
        assets = &loaders.addComponent<ArticlePrefabAssetLoader>();
        configuration = &loaders.addComponent<ArticlePrefabConfigurationLoader>();
        custom = &loaders.addComponent<ArticlePrefabConfigurationCustomLoader>();
        loader = &loaders.addComponent<ArticlePrefabLoader>();
        manager = &loaders.addComponent<ArticlePrefabManager>();
        loader->_articlePrefabAssetLoader = assets;
        loader->_articlePrefabConfigurationLoader = configuration;
        loader->_articlePrefabConfigurationCustomLoader = custom;
        manager->_articlePrefabLoader = loader;

        ArticlePrefabAssetLoaderInfo table;
        table._article = EArticle::TableArvelund;
        table._sAssetBundleName = kBundle;
        table._sAssetName = "TableArvelund";
        table._sAssetNameData = "TableArvelundData";
        assets->_articlePrefabAssetLoaderInfoItems = {table};
        assets->SetSourceLimit(Source::Local);
        assets->_fRequestTimeoutSeconds = 5.0;

        ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo config;
        config._article = EArticle::TableArvelund;
        config._sJSONURL = "table";
        config._textAssetsJSONLocal = {{"en", "Configs/TableArvelund_en"}};
        configuration->_articlePrefabConfigurationLoaderInfoItems = {config};
        configuration->SetSourceLimit(Source::Reference);

        ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo extra;
        extra._article = EArticle::TableArvelund;
        extra._sJSONURL = "table";
        extra._textAssetJSONLocal = "Configs/TableArvelund_custom";
        custom->_articlePrefabConfigurationLoaderInfoItems = {extra};
        custom->SetSourceLimit(Source::Reference);
    }
    ~ArticleLoadingFixture() {
        engine::HttpClient::instance().cancelAll();
        engine::AssetBundleManager::instance().reset();
    }

    // The package file of the Local source.
    void shipPackage(const std::vector<std::uint8_t>& bytes) {
        env.temp.write("shipped/AssetBundles/" + std::string(engine::platformName()) + "/" +
                           kBundle,
                       std::string(bytes.begin(), bytes.end()));
    }

    // Built-in templates (source Reference) whose model root carries the tag "built-in".
    void setBuiltInTemplates() {
        ArticlePrefabAssetLoaderInfo& table = assets->_articlePrefabAssetLoaderInfoItems.front();
        table._goPrefabLocal = engine::TemplateAsset(std::shared_ptr<engine::ObjectTemplate>(
            engine::ObjectTemplate::fromText(world, R"({"name": "TableArvelund", "tag": "built-in",
                "components": [{"type": "ArticleInstance"}]})",
                                             "TableArvelund")));
        table._goPrefabDataLocal = engine::TemplateAsset(
            std::shared_ptr<engine::ObjectTemplate>(engine::ObjectTemplate::fromText(
                world, R"({"name": "TableArvelundData"})", "TableArvelundData")));
    }

    // Steps frames until done() holds (or a time limit passes), then a few more so that a late
    // second callback would show.
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            step();
#ifndef __EMSCRIPTEN__
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
        }
        for (int i = 0; i < 3; ++i) {
            step();
        }
        return done();
    }
    void step() {
        world.step(1.0f / 60.0f);
    }

    // How many model-package loads started.
    int modelLoads() const {
        return env.log.count(engine::LogLevel::Info, "[ArticlePrefabAssetLoader] StartLoading:");
    }

    AppEnvironment env;
    engine::World world;
    ArticlePrefabAssetLoader* assets = nullptr;
    ArticlePrefabConfigurationLoader* configuration = nullptr;
    ArticlePrefabConfigurationCustomLoader* custom = nullptr;
    ArticlePrefabLoader* loader = nullptr;
    ArticlePrefabManager* manager = nullptr;
};

} // namespace articleloading
