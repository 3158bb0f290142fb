// Validated option changes through ArticleInstance::SetOptionSKU on a 12-group article: the path
// of every menu click. Three of the groups offer filtered collections that depend on other
// groups, so validation has real filter work to do. Each iteration is one change of one option,
// cycling through the groups, with a listener on every option event as a model would have.

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

constexpr int kGroups = 12;
constexpr int kOptionsPerGroup = 5;

std::string GroupID(int g) {
    static const char* const kinds[] = {"mat", "dil", "geo"};
    std::string id = kinds[g % 3];
    id += "Part";
    id += std::to_string(g);
    return id;
}
std::string OptionSKU(int g, int o) {
    std::string sku = "P";
    sku += std::to_string(g);
    sku += 'O';
    sku += std::to_string(o);
    return sku;
}

std::shared_ptr<ArticleConfigurationGroup> MakeArticle() {
    auto group = std::make_shared<ArticleConfigurationGroup>();
    ArticleConfiguration::OptionGroupList optionGroups;
    int id = 1;
    for (int g = 0; g < kGroups; ++g) {
        auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(GroupID(g));
        auto all = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup, ArticleConfigurationOptionCollection::OptionList{}, g, std::nullopt);
        for (int o = 0; o < kOptionsPerGroup; ++o) {
            all->CreateArticleConfigurationOption(OptionSKU(g, o), OptionSKU(g, o), 10.0f, id++,
                                                  std::nullopt);
        }
        optionGroup->SetOptionCollectionsDefault(all);
        optionGroup->SetOptionCollectionAllOptions(all);
        // Every fourth group offers fewer options while the next group has its last option.
        if (g % 4 == 0) {
            const int next = g + 1;
            auto narrow = std::make_shared<ArticleConfigurationOptionCollection>(
                optionGroup, ArticleConfigurationOptionCollection::OptionList{}, g, "narrow");
            for (int o = 0; o < 3; ++o) {
                narrow->CreateArticleConfigurationOption(OptionSKU(g, o), OptionSKU(g, o), 10.0f,
                                                         id++, std::nullopt);
            }
            optionGroup->AddArticleConfigurationOptionCollection(
                std::make_shared<ArticleSKUFilter>(GroupID(next) + "." +
                                                   OptionSKU(next, kOptionsPerGroup - 1)),
                narrow);
        }
        optionGroups.push_back(optionGroup);
    }
    std::vector<std::string> order;
    for (int g = kGroups - 1; g >= 0; --g) {
        order.push_back(GroupID(g));
    }
    group->AppendArticleConfiguration(std::make_shared<ArticleConfiguration>(
        group, std::move(optionGroups), "CFG12", "Twelve", 1, 500.0f, "", std::move(order)));
    return group;
}

struct Setup {
    engine::World world;
    ArticleInstance* instance = nullptr;
    long long heard = 0;

    Setup() {
        instance = &world.createObject("article").addComponent<ArticleInstance>();
        std::vector<ArticleInstanceOption> options;
        for (int g = 0; g < kGroups; ++g) {
            options.emplace_back(GroupID(g));
        }
        instance->SetArticleInstanceOptionsInit(std::move(options));
        for (const auto& option : instance->ArticleInstanceOptions()) {
            option->OnSKUChanged().addListener(
                [this](const ArticleInstance::OptionChangedArgument& args) {
                    heard += args.ArticleConfigurationOption() != nullptr;
                });
            option->OnAvailableOptionsChanged().addListener(
                [this](const ArticleInstance::OptionChangedArgument&) { ++heard; });
        }
        instance->SetArticleConfigurationGroup(MakeArticle());
    }
};

void Run(benchmark::State& state) {
    Setup setup;
    const std::optional<std::string> configuration = "CFG12";
    std::vector<std::optional<std::string>> groupIDs;
    std::vector<std::vector<std::optional<std::string>>> skus;
    for (int g = 0; g < kGroups; ++g) {
        groupIDs.push_back(GroupID(g));
        skus.emplace_back();
        for (int o = 0; o < kOptionsPerGroup; ++o) {
            skus.back().push_back(OptionSKU(g, o));
        }
    }
    long long step = 0;
    for (auto _ : state) {
        const int g = static_cast<int>(step % kGroups);
        const int o = static_cast<int>((step / kGroups) % kOptionsPerGroup);
        ++step;
        benchmark::DoNotOptimize(
            setup.instance->SetOptionSKU(configuration, groupIDs[g], skus[g][o]));
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(setup.heard);
}

// The log switched off, as a release build may run.
void ArticleInstanceSetOptionSKU12Groups(benchmark::State& state) {
    engine::log::setEnabled(false);
    Run(state);
    engine::log::setEnabled(true);
}
BENCHMARK(ArticleInstanceSetOptionSKU12Groups);

// The log on (console muted, one sink that drops the lines): every change builds the SKU texts
// and the instance dump, which costs more than the change itself.
void ArticleInstanceSetOptionSKU12GroupsLogged(benchmark::State& state) {
    struct Discard final : engine::LogSink {
        void write(const engine::LogEntry&) override {}
    } discard;
    const bool console = engine::log::isConsoleEnabled();
    engine::log::setConsoleEnabled(false);
    engine::log::addSink(&discard);
    Run(state);
    engine::log::removeSink(&discard);
    engine::log::setConsoleEnabled(console);
}
BENCHMARK(ArticleInstanceSetOptionSKU12GroupsLogged);

} // namespace
