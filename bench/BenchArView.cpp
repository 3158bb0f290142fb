// The simulated AR engine: reading a shipped scenario, one frame of the simulation (camera path,
// reports, the automatic floor hit test) without drawing, and one AR view frame (the room feed,
// then a box over it) against the same world drawn without the feed, at 640 x 480 and 1280 x 720,
// read back. The drawn frames are skipped where the machine has no headless GPU context.

#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

const std::string kScenario = std::string(ZELVAR_BENCH_DATA_DIR) + "/ar/living-room.json";

void parseScenario(benchmark::State& state) {
    const std::string text = engine::files::readText(kScenario).value;
    for (auto _ : state) {
        engine::ArScenarioResult parsed = engine::parseArScenario(text, kScenario);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(parseScenario);

// The living room, started and past the floor search, with a box on the floor point.
struct Played {
    engine::World world;
    engine::Camera* camera = nullptr;
    engine::SimulatedArEngine* ar = nullptr;

    Played() {
        engine::log::setEnabled(false);
        engine::SceneObject& eye = world.createObject("ARCamera");
        camera = &eye.addComponent<engine::Camera>();
        ar = &eye.addComponent<engine::SimulatedArEngine>();
        ar->setScenario(engine::loadArScenario(kScenario).scenario.value());
        engine::SceneObject& box = world.createObject("Box");
        engine::MeshPrimitive p;
        p.positions = {-0.2f, 0, 0, 0.2f, 0, 0, 0.2f, 0.4f, 0, -0.2f, 0.4f, 0};
        p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        p.indices = {0, 1, 2, 0, 2, 3};
        p.material = 0;
        auto& renderer = box.addComponent<engine::MeshRenderer>();
        renderer.setMesh(std::make_shared<engine::Mesh>(engine::MeshData{"Box", {p}}));
        renderer.setSharedMaterials({std::make_shared<engine::Material>("Box")});
        ar->initialized.addListener([this] { ar->setCameraEnabled(true); });
        ar->started.addListener([this] {
            ar->initDeviceTracker();
            ar->startDeviceTracker();
            ar->startTerrainTracker();
            ar->setPlaneFinderEnabled(true);
        });
        ar->automaticHitTest.addListener([&box](const engine::ArHitResult& hit) {
            box.transform().setPosition(hit.pose.position);
        });
        ar->initialize();
        for (int i = 0; i < 60; ++i) {
            world.step(1.0f / 30.0f);
        }
        engine::log::setEnabled(true);
    }
};

void simulateFrame(benchmark::State& state) {
    Played played;
    for (auto _ : state) {
        played.world.step(1.0f / 30.0f);
    }
}
BENCHMARK(simulateFrame);

// range(2): 1 draws the AR view (feed and world), 0 the world alone with the camera's clear.
void drawFrame(benchmark::State& state) {
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    auto renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
    auto target = renderer
                      ? engine::RenderTexture::create(static_cast<int>(state.range(0)),
                                                      static_cast<int>(state.range(1)), 4, &why)
                      : nullptr;
    if (!target) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    Played played;
    const bool withFeed = state.range(2) != 0;
    for (auto _ : state) {
        if (withFeed) {
            engine::renderArView(*renderer, *played.ar, played.world, *played.camera, *target);
        } else {
            renderer->render(played.world, *played.camera, *target);
        }
        benchmark::DoNotOptimize(target->readPixels());
    }
}
BENCHMARK(drawFrame)
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
