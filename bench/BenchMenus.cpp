// The configurator's menus on the catalogue's articles (configuration data only, no model):
// building the menu tree of the article with the most options (and of a generated article of
// 2400 options in 30 groups, for scale), with the heap a kept tree holds (the builder's id set
// included while it lives), and one click in a panel followed by the full refresh
// of every entry, the panels' states and the main panel, for each article. The panels are a
// layer that ignores the calls, so the figures are the controller's and the core's own.

#include "GeneratedArticle.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Configurator/FurnitureConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Menu/DefaultMenuBuilder.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "app/Headless/ArticleApply.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

long long heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
#else
    return 0;
#endif
}

struct NullPanels : ConfiguratorPanelLayer {
    void ReleaseOldMenu() override {}
    void CreateColorPanel(const std::string&, const std::string&,
                          const std::vector<UIColorItem>&) override {}
    void CreateListPanel(const std::string&, const std::string&,
                         const std::vector<UITextItem>&) override {}
    void CreateScalingPanel(const std::string&, const std::string&, const UIScaleGroups&) override {
    }
    void MenupanelIsDependant(const std::string&, bool) override {}
    void ItemHasDependencies(const std::string&, const std::string&, bool) override {}
    void ActivatePanelItem(const std::string&, const std::string&, bool) override {}
    void SelectPanelItem(const std::string&, const std::string&, bool) override {}
    void ActivateItem(bool, const std::string&) override {}
    void CreateInfoMenu(const std::string&, const std::string&, const std::string&,
                        const std::string&) override {}
    void SetArticleLabel(const std::string&) override {}
    void Click(const std::string& panel, const std::string& item) {
        _onChangedItem.invoke(panel, item);
    }
};

struct NullMain : MainPanelLayer {
    void SetArticleName(const std::string&) override {}
    void SetConfigurationName(const std::string&) override {}
    void EnableConfigurationName(bool) override {}
    void SetPrice(const std::string&) override {}
    void SetConfigPanel(const std::vector<std::string>&, const std::vector<std::string>&) override {
    }
};

std::shared_ptr<ArticleConfigurationGroup> Convert(const std::string& config,
                                                   const std::string& custom) {
    ArticlePrefab::ArticlePrefabConfigData data;
    if (data.SetJSONData(config) || data.SetJSONDataCustom(custom)) {
        return nullptr;
    }
    return data.ConvertConfigData();
}

std::shared_ptr<ArticleConfigurationGroup> Catalogue(std::string_view name) {
    const std::string folder = std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/articles/";
    const std::string base = folder + std::string(name);
    return Convert(engine::files::readText(base + "_en.json").value,
                   engine::files::readText(base + "_custom.json").value);
}

std::size_t OptionCount(ArticleConfigurationGroup& group) {
    std::size_t count = 0;
    for (const auto& configuration : group.ArticleConfigurations()) {
        for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
            count += optionGroup->ArticleConfigurationOptionsInGroup().size();
        }
    }
    return count;
}

struct NullHost : ConfiguratorMenuHost {
    std::string Translate(const std::string& from) const override { return from; }
    void HandleFilterMenuClick(ConfiguratorMenuController&, ArticleInstanceWrapper&) override {}
};

ArticleInstance* MakeInstance(engine::World& world,
                              const std::shared_ptr<ArticleConfigurationGroup>& group) {
    ArticleInstance* instance = &world.createObject("article").addComponent<ArticleInstance>();
    instance->SetArticleInstanceOptionsInit(
        ArticleInstance::ArticleInstanceOptionsForAllGroups(*group));
    instance->SetArticleConfigurationGroup(group);
    return instance;
}

void menuBuild(benchmark::State& state, std::shared_ptr<ArticleConfigurationGroup> group,
               bool separateSize) {
    engine::log::setEnabled(false);
    if (!group) {
        state.SkipWithError("the article could not be read");
        engine::log::setEnabled(true);
        return;
    }
    engine::World world;
    auto wrapper = std::make_shared<ArticleInstanceWrapper>(MakeInstance(world, group));
    NullHost host;
    std::size_t items = 0;
    for (auto _ : state) {
        DefaultMenuBuilder builder(&host, wrapper, separateSize);
        auto menus = builder.Build();
        items = builder.MenuIDs().size();
        benchmark::DoNotOptimize(menus);
    }
    // What one kept tree holds on the heap (the cache keeps one per configured instance).
    const long long before = heapInUse();
    {
        DefaultMenuBuilder builder(&host, wrapper, separateSize);
        auto menus = builder.Build();
        state.counters["tree_heap_B"] = static_cast<double>(heapInUse() - before);
    }
    state.counters["options"] = static_cast<double>(OptionCount(*group));
    state.counters["option_items"] = static_cast<double>(items);
    engine::log::setEnabled(true);
}

void clickRefresh(benchmark::State& state, const std::string& name) {
    engine::log::setEnabled(false);
    const auto group = Catalogue(name);
    if (!group) {
        state.SkipWithError("the article could not be read");
        engine::log::setEnabled(true);
        return;
    }
    engine::World world;
    ArticleInstance* instance = MakeInstance(world, group);
    auto& object = world.createObject("configurator");
    auto& selection = object.addComponent<Brenvik::AR::GetSceneObject>();
    auto& configurator = object.addComponent<FurnitureConfigurator>();
    NullPanels panels;
    NullMain main;
    configurator._selectionScript = &selection;
    configurator.SetUIConfigMenu(&panels);
    configurator.SetUIMainConfigPanel(&main);
    world.step(0.0f);
    selection.SetSceneObjectSelected(&instance->sceneObject());
    configurator.StartConfiguration();

    // The option entries, clicked in turn (each click is a real change or a re-selection).
    std::vector<std::pair<std::string, std::string>> clicks;
    for (const MenuItem* item : configurator.CurrentMenuItems()) {
        if (!item->optionReferenceID.empty()) {
            clicks.emplace_back(item->menu ? item->menu->id : "", item->id);
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [panel, item] = clicks[next];
        panels.Click(panel, item);
        next = (next + 1) % clicks.size();
    }
    state.counters["option_items"] = static_cast<double>(clicks.size());
    state.counters["pool_items"] = static_cast<double>(configurator.CurrentMenuItems().size());
    configurator.SetUIConfigMenu(nullptr);
    engine::log::setEnabled(true);
}

// The catalogue's article with the most options.
std::string LargestArticle() {
    std::string largest;
    std::size_t most = 0;
    for (const std::string_view name : ArticleNames()) {
        const auto group = Catalogue(name);
        if (group && OptionCount(*group) > most) {
            most = OptionCount(*group);
            largest = std::string(name);
        }
    }
    return largest;
}

void largestMenuBuild(benchmark::State& state, bool separateSize) {
    engine::log::setEnabled(false);
    const std::string name = LargestArticle();
    state.SetLabel(name);
    menuBuild(state, name.empty() ? nullptr : Catalogue(name), separateSize);
}

// Registered by the article's number: the names are not known before main.
void catalogueClickRefresh(benchmark::State& state) {
    const auto article = static_cast<ArticlePrefab::EArticle>(state.range(0));
    const std::string name(engine::enumName(article));
    state.SetLabel(name);
    clickRefresh(state, name);
}

BENCHMARK_CAPTURE(largestMenuBuild, LargestCatalogueArticle_separateSize, true)
    ->Name("MenuBuild/LargestCatalogueArticle/separateSize")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(largestMenuBuild, LargestCatalogueArticle_bundledSize, false)
    ->Name("MenuBuild/LargestCatalogueArticle/bundledSize")
    ->Unit(benchmark::kMicrosecond);

void generatedMenuBuild(benchmark::State& state) {
    const GeneratedArticle texts = GenerateScalingArticle({2400, 30});
    menuBuild(state, Convert(texts.config, texts.custom), true);
}
BENCHMARK(generatedMenuBuild)
    ->Name("MenuBuild/Generated2400x30/separateSize")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(catalogueClickRefresh)
    ->Name("MenuClickRefresh")
    ->DenseRange(static_cast<int>(ArticlePrefab::EArticle::TableArvelund),
                 static_cast<int>(ArticlePrefab::EArticle::LampGrindvar))
    ->Unit(benchmark::kMicrosecond);

} // namespace
