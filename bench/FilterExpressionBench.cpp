// Compiling and matching filter expressions: a typical designer filter, and long expressions that
// show the builders stay linear in the text's length.

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Filters/StringFilter.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <type_traits>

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

// A chain of `links` operators: one level of nesting however long, the case a recursive
// builder that re-splits the rest at every link handles in quadratic time. The string chain is
// "opt*|opt*|...|opt"; the SKU chain "L.1|!F.o&L.1|...|L.2" has both operators, and only its last
// link accepts the SKU the match is measured with, so compiling and matching walk all of it.
std::string Chain(std::int64_t links, bool sku) {
    std::string text;
    for (std::int64_t i = 0; i < links; ++i) {
        text += !sku ? "opt*|" : i % 2 == 0 ? "L.1|" : "!F.o&";
    }
    return text + (sku ? "L.2" : "opt");
}

template <class Filter>
void FilterCompileChain(benchmark::State& state) {
    QuietLog quiet;
    const std::string text = Chain(state.range(0), std::is_same_v<Filter, ArticleSKUFilter>);
    for (auto _ : state) {
        Filter filter(text);
        benchmark::DoNotOptimize(filter.Expression());
    }
    state.SetComplexityN(state.range(0));
}

// Up to 100,000 links.
void ChainLengths(benchmark::internal::Benchmark* benchmark) {
    benchmark->RangeMultiplier(4)->Range(64, 65'536)->Arg(100'000)->Complexity(benchmark::oN);
}
BENCHMARK(FilterCompileChain<StringFilter>)->Name("FilterCompileStringChain")->Apply(ChainLengths);
BENCHMARK(FilterCompileChain<ArticleSKUFilter>)->Name("FilterCompileSKUChain")->Apply(ChainLengths);

void FilterMatchSKUChain(benchmark::State& state) {
    QuietLog quiet;
    const ArticleSKUFilter filter(Chain(state.range(0), true));
    ArticleSKU sku;
    sku.SetSKUConfiguration("CFG");
    sku.SetOptionSKU("F", "w");
    sku.SetOptionSKU("L", "2");
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter.Match(sku));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FilterMatchSKUChain)->Apply(ChainLengths);

} // namespace
