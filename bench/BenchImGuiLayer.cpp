// The debug panel layer per frame at 1280 x 720 over a cleared scene: with the in-app log shown
// (a full queue of 33 lines, the filter and level controls), and with it hidden (the layer's
// cost when nothing is open). Each iteration builds the ImGui frame, draws it into the render
// texture and waits for the GPU. imguiLogFrameCpu is the ImGui side of the shown log alone (the
// frame's widgets and draw lists, nothing drawn). Skipped where the machine has no headless GPU
// context.

#include "BUtilities/Logging/UILog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/GpuLimits.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <memory>
#include <string>

namespace {

void imguiLayerFrame(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    auto layer = context ? engine::ImGuiLayer::create(*context, &why) : nullptr;
    auto target = layer ? engine::RenderTexture::create(1280, 720, 1, &why) : nullptr;
    if (!target) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    engine::World world;
    engine::Input input(world, std::make_unique<engine::ScriptedInputSource>());
    auto& log = world.createObject("Log").addComponent<Brenvik::BUtilities::Logging::UILog>();
    for (int i = 0; i < 40; ++i) {
        log.Log("[ArticlePrefabAssetLoader] URI: file:///opt/zelvar/data/packages/article-" +
                std::to_string(i) + ".glb Limit: Reference, Local, LocalCache");
    }
    log.ShowLog(shown);
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
        layer->newFrame(&input, {1280, 720}, 1.0f / 60.0f);
        layer->render(*target);
        engine::finishGpu();
    }
    const engine::ImGuiDrawStatistics& drawn = layer->lastStatistics();
    state.counters["draw_calls"] = drawn.drawCalls;
    state.counters["vertices"] = drawn.vertices;
}

void imguiLogFrameCpu(benchmark::State& state) {
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    auto layer = context ? engine::ImGuiLayer::create(*context, &why) : nullptr;
    if (!layer) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    engine::World world;
    engine::Input input(world, std::make_unique<engine::ScriptedInputSource>());
    auto& log = world.createObject("Log").addComponent<Brenvik::BUtilities::Logging::UILog>();
    for (int i = 0; i < 40; ++i) {
        log.Log("[ArticlePrefabAssetLoader] URI: file:///opt/zelvar/data/packages/article-" +
                std::to_string(i) + ".glb Limit: Reference, Local, LocalCache");
    }
    log.ShowLog(true);
    engine::removeImGuiPanel(&log); // drawn by hand below
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
        layer->newFrame(&input, {1280, 720}, 1.0f / 60.0f);
        log.drawImGui();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
}

} // namespace

BENCHMARK(imguiLogFrameCpu)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(imguiLayerFrame)
    ->ArgName("log_shown")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
