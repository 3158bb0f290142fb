// Every catalogue article from the device's cache to a spawned, initialised instance, headless:
// the configurator scene's loaders and manager as the application runs them, with the download
// cache, the version keys and the cached configuration texts filled beforehand as an earlier
// online run leaves them. Reports the time per article (median of the repetitions) and the
// process's peak resident memory.

#include "BPreferences/PreferenceHelper.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ContentHash.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace Brenvik::Zelvar::ArticlePrefab;

// Peak resident memory of the process in MiB (Linux), 0 where unknown.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// One world with the configurator scene, its loaders limited to the cache.
struct CatalogueWorld {
    std::string persistent;
    engine::World world;
    std::unique_ptr<engine::SceneManager> scenes;
    ArticlePrefabManager* manager = nullptr;
    std::string error;

    CatalogueWorld() {
        persistent = (std::filesystem::temp_directory_path() / "zelvar-bench-catalogue").string();
        std::filesystem::remove_all(persistent);
        engine::FolderSettings folders;
        folders.applicationName = "Zelvar";
        folders.shippedData = ZELVAR_BENCH_DATA_DIR;
        folders.persistent = persistent;
        engine::configureFolders(folders);
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        scenes = std::make_unique<engine::SceneManager>(world, ZELVAR_BENCH_DATA_DIR);
        if (!scenes->loadBuildSettings() || !scenes->loadScene("Main")) {
            error = "no configurator scene in " ZELVAR_BENCH_DATA_DIR;
            return;
        }
        world.step(0.0f);
        manager = world.findFirst<ArticlePrefabManager>();
        auto* assets = world.findFirst<ArticlePrefabAssetLoader>();
        auto* configurations = world.findFirst<ArticlePrefabConfigurationLoader>();
        auto* custom = world.findFirst<ArticlePrefabConfigurationCustomLoader>();
        if (!manager || !assets || !configurations || !custom) {
            error = "the configurator scene lacks a loader";
            return;
        }
        // As an online run leaves them, but nothing but the cache may be used.
        assets->SetURI("http://127.0.0.1:9/packages");
        assets->SetSourceLimit(EArticlePrefabSource::LocalCache);
        configurations->SetSourceLimit(EArticlePrefabSource::LocalCache);
        custom->SetSourceLimit(EArticlePrefabSource::LocalCache);
        for (const auto& info : assets->ArticlePrefabAssetLoaderInfoItems()) {
            if (!fillCache(*assets, info)) {
                return;
            }
        }
    }

    bool fillCache(const ArticlePrefabAssetLoader& assets,
                   const ArticlePrefabAssetLoaderInfo& info) {
        const std::string name(engine::enumName(info._article));
        auto bytes = engine::files::readBytes(ArticlePrefabAssetLoader::StreamingAssetsFolder() +
                                              "/" + info._sAssetBundleName);
        auto text = engine::resources::loadText("articles/" + name + "_en");
        auto customText = engine::resources::loadText("articles/" + name + "_custom");
        if (!bytes || !text || !customText) {
            error = "the shipped data lacks a part of " + name;
            return false;
        }
        const engine::ContentHash hash = engine::ContentHash::of(bytes.value);
        engine::downloadcache::store(assets.CacheAddress(info._sAssetBundleName), hash,
                                     bytes.value);
        Brenvik::BPreferences::PreferenceHelper::PutString(
            ArticlePrefabAssetLoader::VersionKey(info._sAssetBundleName), hash.toText());
        std::filesystem::create_directories(
            ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationDirectoryPath());
        std::ofstream(ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(
            info._article, "en"))
            << *text;
        std::ofstream(ArticlePrefabConfigurationCustomLoader::GetLocalCacheConfigurationFilePath(
            info._article))
            << *customText;
        return true;
    }

    // Spawns the article and steps frames until it is there; the instance is destroyed again.
    bool spawn(EArticle article) {
        bool done = false;
        bool spawned = false;
        manager->SpawnArticleAsync(
            article,
            [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
                spawned = result.ObjectInstance.get() != nullptr;
                if (spawned) {
                    world.destroy(*result.ObjectInstance.get());
                }
                done = true;
            },
            [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&) { done = true; },
            EArticleQueueAddRequestMode::AlwaysAdd);
        for (int frame = 0; frame < 1000 && !done; ++frame) {
            world.step(1.0f / 60.0f);
        }
        world.step(1.0f / 60.0f);
        return spawned;
    }
};

CatalogueWorld& catalogueWorld() {
    static CatalogueWorld instance;
    return instance;
}

void spawnFromCache(benchmark::State& state, EArticle article) {
    engine::log::setEnabled(false);
    CatalogueWorld& catalogue = catalogueWorld();
    if (!catalogue.error.empty()) {
        state.SkipWithError(catalogue.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!catalogue.spawn(article)) {
            state.SkipWithError("the article did not spawn from the cache");
            break;
        }
    }
    state.counters["peak_MiB"] = peakResidentMiB();
    engine::log::setEnabled(true);
}

const bool registered = [] {
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value == EArticle::Unset) {
            continue;
        }
        const EArticle article = entry.value;
        benchmark::RegisterBenchmark(("SpawnFromCache/" + std::string(entry.name)).c_str(),
                                     [article](benchmark::State& s) { spawnFromCache(s, article); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    return true;
}();

} // namespace
