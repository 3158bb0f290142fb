// One frame of the world over many components that each do a little work in onUpdate.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void onUpdate() override { angle += world().time().deltaTime; }
};

void BM_WorldStep(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        world.createObject("spinner").addComponent<Spinner>();
    }
    world.step(0.016f); // the first frame starts every component
    for (auto _ : state) {
        world.step(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldStep)->Arg(10'000)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Building a scene of many objects and shutting the world down, which destroys them all.
void BM_WorldBuildAndShutdown(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::World world;
        for (int i = 0; i < count; ++i) {
            world.createObject("spinner").addComponent<Spinner>();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldBuildAndShutdown)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
