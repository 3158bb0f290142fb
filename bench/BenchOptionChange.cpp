// One option change on the catalogue's largest model (the Linmarsk sideboard, most objects):
// from the menu's SetOptionSKU until the last behaviour bound to the change has applied, which
// all happens inside the call. Each iteration switches the option between two of its values, so
// every change is a real one. Reports the median time per change and the heap growth per change
// (bytes in use after the changes minus before, from the allocator's statistics): it stays near
// zero when a change keeps no memory.

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "app/Headless/ArticleApply.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

using Brenvik::Zelvar::ArticleApplySession;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

long long heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
#else
    return 0;
#endif
}

void optionChange(benchmark::State& state, std::string group, std::string first,
                  std::string second) {
    engine::log::setEnabled(false);
    ArticleApplySession session(ZELVAR_BENCH_DATA_DIR);
    ArticleInstance* instance =
        session.Ready() ? session.Spawn(EArticle::SideboardLinmarsk) : nullptr;
    if (!instance) {
        state.SkipWithError(session.Error().c_str());
        engine::log::setEnabled(true);
        return;
    }
    const std::string configuration =
        instance->ArticleConfigurationCurrent()->SKUConfiguration().value_or("");
    // Warm up: the first change of each value makes the option's run-time materials.
    instance->SetOptionSKU(configuration, group, second);
    instance->SetOptionSKU(configuration, group, first);

    bool toSecond = true;
    const long long heapBefore = heapInUse();
    for (auto _ : state) {
        const bool applied =
            instance->SetOptionSKU(configuration, group, toSecond ? second : first);
        benchmark::DoNotOptimize(applied);
        toSecond = !toSecond;
    }
    const long long heapAfter = heapInUse();
    // The last change must have been taken: a refused change would measure nothing.
    const ArticleInstanceOption* option = instance->GetArticleInstanceOption(group);
    if (!option || option->SKU() != (toSecond ? first : second)) {
        state.SkipWithError("the option change was not applied");
    }
    state.counters["heap_growth_B_per_change"] =
        static_cast<double>(heapAfter - heapBefore) / static_cast<double>(state.iterations());
    engine::log::setEnabled(true);
}

void registerChange(const char* name, std::string group, std::string first, std::string second) {
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& s) { optionChange(s, group, first, second); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

const bool registered = [] {
    // Materials on every body part, a front variant, a handle variant.
    registerChange("OptionChange/SideboardLinmarsk/matBody", "matBody", "OAK", "WLQ");
    registerChange("OptionChange/SideboardLinmarsk/geoFronts", "geoFronts", "FLA", "FLU");
    registerChange("OptionChange/SideboardLinmarsk/geoHandles", "geoHandles", "KNB", "BAR");
    return true;
}();

} // namespace
