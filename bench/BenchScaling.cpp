// How the readers of an article and the configurator core grow with the article: generated
// articles (tests/support/GeneratedArticle.h) of 4k, 40k and 400k options, either "wide" (100
// options a group, so 40, 400 and 4000 groups) or "deep" (40 groups of 100, 1000 and 10000
// options). Each step is measured alone: parsing both documents, converting them, initialising a
// core, one option change on an initialised core, a request naming stale options in every group,
// the state summary zelvar-cli sku prints, the whole of zelvar-cli check, and reading an instance
// configuration JSON with one entry per group. The log is on with the console muted, as the tools
// and the application run (the core writes its diagnostic dump after every change then). Linear
// steps grow 10x from one size to the next.

#include "GeneratedArticle.h"
#include "Zelvar/ArticlePrefab/Checking/ArticleConfigChecker.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/Instance/ArticleInstanceSummary.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace Brenvik::Zelvar;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

namespace {

// The log stays on (its texts are built), nothing reaches the console.
struct MutedConsole {
    MutedConsole() : _was(engine::log::isConsoleEnabled()) {
        engine::log::setConsoleEnabled(false);
    }
    ~MutedConsole() { engine::log::setConsoleEnabled(_was); }
    bool _was;
};

ScalingShape ShapeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// One generated article per shape, its documents parsed and converted once for the steps after.
struct Prepared {
    GeneratedArticle texts;
    std::shared_ptr<ArticlePrefabConfigData> data;
    std::shared_ptr<ArticleConfigurationGroup> group;
};

const Prepared& Prepare(const ScalingShape& shape) {
    static std::map<std::pair<int, int>, Prepared> cache;
    Prepared& prepared = cache[{shape.options, shape.groups}];
    if (!prepared.data) {
        MutedConsole muted;
        prepared.texts = GenerateScalingArticle(shape);
        prepared.data = std::make_shared<ArticlePrefabConfigData>();
        (void)prepared.data->SetJSONData(prepared.texts.config);
        (void)prepared.data->SetJSONDataCustom(prepared.texts.custom);
        prepared.group = prepared.data->ConvertConfigData();
    }
    return prepared;
}

void Initialise(ArticleConfigurator& core,
                const std::shared_ptr<ArticleConfigurationGroup>& group) {
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
    core.SetArticleConfigurationGroup(group);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const int options : {4000, 40000, 400000}) {
        b->Args({options, options / 100}); // wide
    }
    for (const int options : {40000, 400000}) {
        b->Args({options, 40}); // deep (4k options over 40 groups is the first wide size)
    }
    b->ArgNames({"options", "groups"})->Unit(benchmark::kMillisecond);
}

void ScalingParseDocuments(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::parseJson(prepared.texts.config));
        benchmark::DoNotOptimize(engine::parseJson(prepared.texts.custom));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(prepared.texts.config.size() + prepared.texts.custom.size()));
}
BENCHMARK(ScalingParseDocuments)->Apply(Sizes);

// The conversion of the parsed documents into a configuration group.
void ScalingConvert(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    if (!prepared.group) {
        state.SkipWithError("the generated article did not convert");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepared.data->ConvertConfigData());
    }
}
BENCHMARK(ScalingConvert)->Apply(Sizes);

// A new core tracking every group, initialised with the converted group.
void ScalingInitialise(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    for (auto _ : state) {
        ArticleConfigurator core;
        Initialise(core, prepared.group);
        benchmark::DoNotOptimize(core.ArticleConfigurationCurrent());
    }
}
BENCHMARK(ScalingInitialise)->Apply(Sizes);

// What zelvar-cli check does: both documents checked, the conversion included.
void ScalingCheck(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArticlePrefab::ArticleConfigChecker::Check(
            prepared.texts.config, "config.json", prepared.texts.custom, "custom.json"));
    }
}
BENCHMARK(ScalingCheck)->Apply(Sizes);

// One menu click on the first group, which changes what the second group offers; alternating
// between two options so that every iteration changes something.
void ScalingSetOptionSKU(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    ArticleConfigurator core;
    Initialise(core, prepared.group);
    int k = 0;
    for (auto _ : state) {
        const bool ok = core.SetOptionSKU(std::string("GEN-L"), std::string("matPart0"),
                                          generated_article_detail::OptionSKU(0, 1 + (k++ & 1)));
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(ScalingSetOptionSKU)->Apply(Sizes);

// A request from outside that names, in every group, an option not on offer (as a stale link
// may): each correction can change what the next group offers, so validation walks again after
// every one.
void ScalingSetArticleSKUStale(benchmark::State& state) {
    MutedConsole muted;
    const ScalingShape shape = ShapeOf(state);
    const Prepared& prepared = Prepare(shape);
    ArticleConfigurator core;
    Initialise(core, prepared.group);
    const int last = std::max(shape.options / shape.groups, 6) - 1;
    ArticleSKU stale;
    stale.SetSKUConfiguration(std::string("GEN-L"));
    for (int g = 0; g < shape.groups; ++g) {
        stale.SetOptionSKU(generated_article_detail::GroupID(g),
                           generated_article_detail::OptionSKU(g, g == 0 ? 1 : last));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.SetArticleSKU(stale));
    }
}
BENCHMARK(ScalingSetArticleSKUStale)->Apply(Sizes);

// The summary zelvar-cli sku prints: per group its choice, what is on offer and what is not.
void ScalingSummary(benchmark::State& state) {
    MutedConsole muted;
    const Prepared& prepared = Prepare(ShapeOf(state));
    ArticleConfigurator core;
    Initialise(core, prepared.group);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ArticleInstanceSummary::ToJSON(core, ArticleInstanceSummary::ELayout::OneLine));
    }
}
BENCHMARK(ScalingSummary)->Apply(Sizes);

// An instance configuration from the host page naming every group of the article.
void ScalingInstanceConfigurationJSON(benchmark::State& state) {
    MutedConsole muted;
    const int groups = static_cast<int>(state.range(0));
    std::string json = "{\"sku\": \"GEN-L\", \"options\": {";
    for (int g = 0; g < groups; ++g) {
        json += (g ? ", \"" : "\"") + generated_article_detail::GroupID(g) + "\": [{\"sku\": \"" +
                generated_article_detail::OptionSKU(g, 1) + "\"}]";
    }
    json += "}}";
    engine::World world;
    auto& parser =
        world.createObject("parser").addComponent<ArticleInstanceConfigurationJSONParser>();
    const std::optional<std::string> text = json;
    for (auto _ : state) {
        ArticlePrefab::EArticle article = ArticlePrefab::EArticle::Unset;
        std::shared_ptr<ArticleSKU> sku;
        parser.Parse(text, article, sku);
        benchmark::DoNotOptimize(sku);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(json.size()));
}
BENCHMARK(ScalingInstanceConfigurationJSON)
    ->RangeMultiplier(10)
    ->Range(4000, 400000)
    ->ArgName("groups")
    ->Unit(benchmark::kMillisecond);

} // namespace
