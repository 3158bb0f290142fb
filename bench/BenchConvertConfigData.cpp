// Converting an article's configuration documents, against reading the same texts with the JSON
// library alone, on a large generated article (20 configurations of 12 groups with 50 options
// each, every group with filtered collections); and exporting every accepted SKU of the shipped
// articles, in combinations walked per second, with and without a world.

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

using namespace Brenvik::Zelvar;

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

namespace {

using Json = nlohmann::ordered_json;

constexpr int kConfigurations = 20;
constexpr int kGroups = 12;
constexpr int kOptions = 50;

// Filter leaves would be logged once each; the conversion is what is measured.
struct QuietLog {
    QuietLog() { engine::log::setEnabled(false); }
    ~QuietLog() { engine::log::setEnabled(true); }
};

struct Article {
    std::string config;
    std::string custom;
};

std::string GroupName(int g) {
    return "Group " + std::to_string(g);
}
std::string GroupID(int g) {
    static const char* const kinds[] = {"mat", "dil", "diw", "dih", "geo"};
    return std::string(kinds[g % 5]) + "Group" + std::to_string(g);
}
std::string OptionSKU(int g, int o) {
    return "G" + std::to_string(g) + "O" + std::to_string(o);
}

// Every group offers the first half of its options by default and, when the group before it
// has its first or second option, the whole range or the second half.
const Article& LargeArticle() {
    static const Article article = [] {
        Json configurations = Json::array();
        Json entries = Json::array();
        for (int c = 0; c < kConfigurations; ++c) {
            Json configuration = {
                {"sku", "CFG" + std::to_string(c)},
                {"title", "Configuration " + std::to_string(c)},
                {"id", 1000 + c},
                {"price", 999.5 + c},
                {"shareurl", "https://share.example.invalid/" + std::to_string(c)},
                {"description", "A generated configuration for measurements."},
                {"short_description", "Generated"},
                {"designer", "Bench"},
                {"entwurfsjahr2", "2024"}};
            Json ids = Json::object();
            Json sort = Json::object();
            Json options = Json::object();
            Json mappings = Json::array();
            Json settings = Json::array();
            for (int g = 0; g < kGroups; ++g) {
                ids[GroupName(g)] = 100 + g;
                sort[GroupName(g)] = g + 1;
                Json list = Json::array();
                for (int o = 0; o < kOptions; ++o) {
                    list.push_back(
                        {{"sku", OptionSKU(g, o)},
                         {"title", "Category_Option " + std::to_string(o)},
                         {"price", o * 2.5},
                         {"id", g * 1000 + o},
                         {"shopurl", "https://shop.example.invalid/g" + std::to_string(g)}});
                }
                options[GroupName(g)] = std::move(list);
                mappings.push_back({{"id", std::to_string(g)}, {"mapping", GroupID(g)}});

                Json all = Json::array();
                Json firstHalf = Json::array();
                Json secondHalf = Json::array();
                for (int o = 0; o < kOptions; ++o) {
                    all.push_back(OptionSKU(g, o));
                    (o < kOptions / 2 ? firstHalf : secondHalf).push_back(OptionSKU(g, o));
                }
                if (g > 0) {
                    const std::string before = GroupID(g - 1);
                    settings.push_back({{"id", GroupID(g)},
                                        {"filterExpression", before + "." + OptionSKU(g - 1, 0) +
                                                                 "|" + before + ".*O1"},
                                        {"options", all}});
                    settings.push_back(
                        {{"id", GroupID(g)},
                         {"filterExpression",
                          "(" + before + "." + OptionSKU(g - 1, 2) + "&!" + GroupID(0) + ".G0O3)"},
                         {"options", secondHalf}});
                }
                settings.push_back({{"id", GroupID(g)}, {"options", firstHalf}});
            }
            configuration["optionIds"] = std::move(ids);
            configuration["optionSort"] = std::move(sort);
            configuration["options"] = std::move(options);
            configurations.push_back(std::move(configuration));
            entries.push_back({{"sku", "CFG" + std::to_string(c)},
                               {"optionGroupsMapping", std::move(mappings)},
                               {"optionGroups", std::move(settings)}});
        }
        return Article{Json{{"configurations", configurations}}.dump(2),
                       Json{{"configurations", entries}}.dump(2)};
    }();
    return article;
}

void ParseLargeArticleOnly(benchmark::State& state) {
    const Article& article = LargeArticle();
    for (auto _ : state) {
        Json config = Json::parse(article.config);
        Json custom = Json::parse(article.custom);
        benchmark::DoNotOptimize(config);
        benchmark::DoNotOptimize(custom);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(article.config.size() + article.custom.size()));
}
BENCHMARK(ParseLargeArticleOnly)->Unit(benchmark::kMillisecond);

// Parsing both documents and converting them: what the article loader does.
void ConvertLargeArticle(benchmark::State& state) {
    QuietLog quiet;
    const Article& article = LargeArticle();
    for (auto _ : state) {
        ArticlePrefabConfigData data;
        (void)data.SetJSONData(article.config);
        (void)data.SetJSONDataCustom(article.custom);
        auto group = data.ConvertConfigData();
        if (!group || group->ArticleConfigurations().size() != kConfigurations) {
            state.SkipWithError("the generated article did not convert");
            break;
        }
        benchmark::DoNotOptimize(group);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(article.config.size() + article.custom.size()));
}
BENCHMARK(ConvertLargeArticle)->Unit(benchmark::kMillisecond);

// The conversion alone, from documents parsed once.
void ConvertLargeArticleParsed(benchmark::State& state) {
    QuietLog quiet;
    const Article& article = LargeArticle();
    ArticlePrefabConfigData data;
    (void)data.SetJSONData(article.config);
    (void)data.SetJSONDataCustom(article.custom);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.ConvertConfigData());
    }
}
BENCHMARK(ConvertLargeArticleParsed)->Unit(benchmark::kMillisecond);

// Every combination of a shipped article, validated by a configurator core; items are
// combinations. The core is the one an instance in a world hosts, as the application has it, or
// one of its own, as the command-line export has it.
void ExportShippedArticle(benchmark::State& state, const char* name, bool inWorld) {
    QuietLog quiet;
    const std::string folder = std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/articles/";
    ArticlePrefabConfigData data;
    (void)data.SetJSONData(engine::files::readText(folder + name + "_en.json").value);
    (void)data.SetJSONDataCustom(engine::files::readText(folder + name + "_custom.json").value);
    const auto group = data.ConvertConfigData();
    if (!group) {
        state.SkipWithError("the article did not convert");
        return;
    }
    engine::World world;
    ArticleConfigurator own;
    ArticleConfigurator& core =
        inWorld ? world.createObject("article").addComponent<ArticleInstance>().Configurator()
                : own;
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
    core.SetArticleConfigurationGroup(group);
    const std::uint64_t combinations = ArticleInstanceConfigWalk::CountCombinations(core);

    std::size_t lines = 0;
    ArticleInstanceConfigWalk::Callbacks callbacks;
    callbacks.onConfigurationDone = [&](const ArticleConfiguration&,
                                        std::vector<std::string> skus) {
        lines += skus.size();
    };
    for (auto _ : state) {
        ArticleInstanceConfigWalk::Walk(core, callbacks);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(combinations));
    state.counters["accepted"] = static_cast<double>(lines) /
                                 static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

const bool registered = [] {
    for (const char* name :
         {"TableArvelund", "ChairKestrup", "ShelfOstravik", "SideboardLinmarsk", "SofaTavnesby"}) {
        benchmark::RegisterBenchmark(
            (std::string("ExportShippedArticle/") + name).c_str(),
            [name](benchmark::State& s) { ExportShippedArticle(s, name, true); });
        benchmark::RegisterBenchmark(
            (std::string("ExportShippedArticleCore/") + name).c_str(),
            [name](benchmark::State& s) { ExportShippedArticle(s, name, false); });
    }
    return true;
}();

} // namespace
