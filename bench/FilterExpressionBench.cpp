// Compiling and matching filter expressions: a typical designer filter, and long expressions that
// show the builders stay linear in the text's length.

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Filters/StringFilter.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

constexpr const char* kTypicalString = "oak_*|walnut_*&!*_dark";
constexpr const char* kTypicalSKU = "(dilLength.200|dilLength.240)&!matFrame.*black&geoLegs.*";

// Leaf lines would dominate the measurement; the builders' work is what is measured.
struct QuietLog {
    QuietLog() { engine::log::setEnabled(false); }
    ~QuietLog() { engine::log::setEnabled(true); }
};

void FilterCompileStringTypical(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        StringFilter filter(kTypicalString);
        benchmark::DoNotOptimize(filter.Expression());
    }
}
BENCHMARK(FilterCompileStringTypical);

void FilterMatchStringTypical(benchmark::State& state) {
    QuietLog quiet;
    const StringFilter filter(kTypicalString);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.Match("walnut_light"));
    }
}
BENCHMARK(FilterMatchStringTypical);

void FilterCompileSKUTypical(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        ArticleSKUFilter filter(kTypicalSKU);
        benchmark::DoNotOptimize(filter.Expression());
    }
}
BENCHMARK(FilterCompileSKUTypical);

void FilterMatchSKUTypical(benchmark::State& state) {
    QuietLog quiet;
    const ArticleSKUFilter filter(kTypicalSKU);
    ArticleSKU sku;
    sku.SetSKUConfiguration("CFG");
    sku.SetOptionSKU("matFrame", "oak_natural");
    sku.SetOptionSKU("dilLength", "240");
    sku.SetOptionSKU("geoLegs", "round");
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.Match(sku));
    }
}
BENCHMARK(FilterMatchSKUTypical);

// A balanced tree written with parentheses: 2^depth leaves, depth + 1 levels.
void FilterCompileStringBalanced(benchmark::State& state) {
    QuietLog quiet;
    std::string text = "a*";
    for (int level = 0; level < state.range(0); ++level) {
        text = "(" + text + ")|(" + text + ")";
    }
    for (auto _ : state) {
        StringFilter filter(text);
        benchmark::DoNotOptimize(filter.Expression());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(FilterCompileStringBalanced)->DenseRange(6, 13, 1)->Complexity(benchmark::oN);

// A right-grouped chain "a|a|...|a": as deep as it is long, the case a recursive builder that
// re-splits the rest at every level handles in quadratic time.
void FilterCompileStringChain(benchmark::State& state) {
    QuietLog quiet;
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += "opt*|";
    }
    text += "opt";
    for (auto _ : state) {
        StringFilter filter(text);
        benchmark::DoNotOptimize(filter.Expression());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FilterCompileStringChain)
    ->RangeMultiplier(2)
    ->Range(64, 512)
    ->Arg(999)
    ->Complexity(benchmark::oN);

} // namespace
