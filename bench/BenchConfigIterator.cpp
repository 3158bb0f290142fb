// The developer's configuration iterator on the catalogue's largest article (the wall shelf:
// two configurations of 432 combinations each): validating every combination, showing each
// accepted one on the model for its two frames, building its link and writing one CSV file per
// configuration. Items are combinations walked; the counters say how many were accepted and how
// many frames the walk took.

#include "TempFolder.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "sharing/ArticleInstanceConfigIterator.h"
#include "sharing/URLFunctions.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;
using Brenvik::Sharing::ArticleInstanceConfigIterator;

namespace {

std::shared_ptr<ArticleConfigurationGroup> LoadShelf() {
    const std::string folder = std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/articles/";
    ArticlePrefab::ArticlePrefabConfigData data;
    data.SetJSONData(engine::files::readText(folder + "ShelfOstravik_en.json").value);
    data.SetJSONDataCustom(engine::files::readText(folder + "ShelfOstravik_custom.json").value);
    auto shelf = data.ConvertConfigData();
    return shelf && shelf->ArticleConfigurations().size() == 2 ? shelf : nullptr;
}

void ConfigIteratorShelfOstravik(benchmark::State& state) {
    engine::CapturingLogSink quiet;
    const auto shelf = LoadShelf();
    if (!shelf) {
        state.SkipWithError("the shelf's configuration data does not load");
        return;
    }
    const std::uint64_t combinations =
        ArticleInstanceConfigWalk::CountCombinations(*shelf->ArticleConfigurations().front()) +
        ArticleInstanceConfigWalk::CountCombinations(*shelf->ArticleConfigurations().back());
    TempFolder folder;
    std::uint64_t accepted = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::World world;
        auto& instance = world.createObject("shelf").addComponent<ArticleInstance>();
        instance.SetArticleInstanceOptionsInit(
            ArticleInstance::ArticleInstanceOptionsForAllGroups(*shelf));
        instance.SetArticleConfigurationGroup(shelf);
        auto& selection =
            world.createObject("selection").addComponent<Brenvik::AR::GetSceneObject>();
        selection.SetArticleInstanceSelected(&instance);
        auto& iterator =
            world.createObject("iterator").addComponent<ArticleInstanceConfigIterator>();
        iterator._getSceneObject = &selection;
        iterator._getQueryList = true;
        iterator._sOutputFolder = folder.path().string();
        accepted = 0;
        iterator._onArticleSKUSet.addListener([&](const ArticleSKU&) { ++accepted; });
        frames = 0;
        state.ResumeTiming();

        iterator.Iterate();
        while (iterator.IsRunning()) {
            world.step(1.0f / 60.0f);
            ++frames;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * combinations));
    state.counters["accepted"] = static_cast<double>(accepted);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(ConfigIteratorShelfOstravik)->Unit(benchmark::kMillisecond);

// The link text of one accepted combination, as the iterator writes it.
void ConfigIteratorLinkText(benchmark::State& state) {
    engine::CapturingLogSink quiet;
    const auto shelf = LoadShelf();
    if (!shelf) {
        state.SkipWithError("the shelf's configuration data does not load");
        return;
    }
    engine::World world;
    auto& instance = world.createObject("shelf").addComponent<ArticleInstance>();
    instance.SetArticleInstanceOptionsInit(
        ArticleInstance::ArticleInstanceOptionsForAllGroups(*shelf));
    instance.SetArticleConfigurationGroup(shelf);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArticleInstanceConfigIterator::GetCurrentConfigAsLink(instance));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConfigIteratorLinkText);

} // namespace
