// Starting many routines and resuming each of them once, in one frame.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

struct Owner : engine::Component {};

engine::Routine<> waitOneFrame(int& finished) {
    co_await engine::nextFrame();
    ++finished;
}

void BM_StartAndResumeRoutines(benchmark::State& state) {
    engine::World world;
    Owner& owner = world.createObject("owner").addComponent<Owner>();
    const auto count = static_cast<int>(state.range(0));
    int finished = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            owner.startRoutine(waitOneFrame(finished));
        }
        world.step(0.016f);
    }
    if (finished != count * static_cast<int>(state.iterations())) {
        state.SkipWithError("not every routine was resumed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartAndResumeRoutines)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
