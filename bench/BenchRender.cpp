// The headless renderer on a catalogue article (the Arvelund table, framed as zelvar --screenshot
// frames it, on the scene's floor under its key light): one frame drawn and read back, at
// 1280 x 720 with 4 samples per pixel and at 320 x 240, with the key light's soft shadow and
// without it (the last argument); and what starting the renderer costs (context, shaders, the
// studio lighting).
// Skipped where the machine has no headless GPU context.

#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

void renderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int samples = static_cast<int>(state.range(2));
    const bool shadows = state.range(3) != 0;
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    auto renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    engine::log::setEnabled(false);
    ArticleApplySession session(ZELVAR_BENCH_DATA_DIR);
    ArticleInstance* table =
        session.Ready() ? session.Spawn(*ArticleFromName("TableArvelund")) : nullptr;
    engine::log::setEnabled(true);
    auto target = engine::RenderTexture::create(width, height, samples, &why);
    if (!table || !target) {
        state.SkipWithError(table ? why.c_str() : session.Error().c_str());
        return;
    }
    session.Step();
    for (engine::Light* light : session.GetWorld().findAll<engine::Light>()) {
        light->shadows = light->shadows && shadows;
    }
    PhotoSettings settings;
    settings.width = width;
    settings.height = height;
    glm::vec3 lookAt(0.0f);
    const OrbitPose pose = ArticlePhotoStudio::Framing(*table, settings, &lookAt);
    engine::SceneObject& eye = session.GetWorld().createObject("BenchCamera");
    auto& camera = eye.addComponent<engine::Camera>();
    camera.fieldOfView = settings.fieldOfView;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    const float azimuth = glm::radians(pose.azimuthDegrees);
    const float polar = glm::radians(pose.polarDegrees);
    eye.transform().setPosition(
        lookAt + pose.radius * glm::vec3(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                         std::sin(polar) * std::cos(azimuth)));
    eye.transform().lookAt(lookAt);
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 50.0f;
    for (auto _ : state) {
        renderer->render(session.GetWorld(), camera, *target);
        engine::Image image = target->readPixels(); // waits for the frame
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["draws"] = renderer->lastStatistics().drawCalls;
}

void startRenderer(benchmark::State& state) {
    for (auto _ : state) {
        std::string why;
        auto context = engine::createHeadlessGpuContext(&why);
        auto renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
        if (!renderer) {
            state.SkipWithError(("no headless GPU context: " + why).c_str());
            return;
        }
        benchmark::DoNotOptimize(renderer.get());
    }
}

} // namespace

BENCHMARK(renderFrame)
    ->ArgNames({"width", "height", "samples", "shadows"})
    ->Args({1280, 720, 4, 1})
    ->Args({1280, 720, 4, 0})
    ->Args({1280, 720, 1, 1})
    ->Args({1280, 720, 1, 0})
    ->Args({320, 240, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(startRenderer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
