// AR placement in the simulated living room: one AR view frame (the simulation step, the camera
// feed, two placed articles with their shadow on the found floor, read back) at 640 x 480, the
// floor hit test under the view centre and the selection ray through a stack of two articles,
// and the time from entering AR to the first drawn frame with a placed article (the scenario
// finds the floor after 1.2 simulated seconds; the wall time is what the frames up to it cost).
// The drawn benchmarks are skipped where the machine has no headless GPU context.

#include "BInput/InputProcessor.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using Brenvik::AR::FurniturePlacer;
using Brenvik::AR::GetSceneObject;
using Brenvik::Zelvar::ArticleInstance;
using Brenvik::Zelvar::PlacementMode;

const std::string kScenario = std::string(ZELVAR_BENCH_DATA_DIR) + "/ar/living-room.json";
constexpr float kFrame = 1.0f / 30.0f;

std::shared_ptr<engine::Mesh> Box() {
    engine::MeshPrimitive p;
    const glm::vec3 normals[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(p.positions.size() / 3);
        for (const glm::vec2 c :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec3 corner = (n + u * c.x + v * c.y) * 0.2f + glm::vec3(0, 0.2f, 0);
            p.positions.insert(p.positions.end(), {corner.x, corner.y, corner.z});
            p.normals.insert(p.normals.end(), {n.x, n.y, n.z});
        }
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    p.material = 0;
    return std::make_shared<engine::Mesh>(engine::MeshData{"Box", {p}});
}

// The AR scene as the view brings it up, with a placer and a shadow-casting key light.
struct Scene {
    engine::World world;
    engine::Camera* camera = nullptr;
    engine::SimulatedArEngine* ar = nullptr;
    GetSceneObject* selection = nullptr;
    FurniturePlacer* placer = nullptr;
    std::shared_ptr<engine::Mesh> mesh = Box();
    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Article");

    Scene() {
        world.createObject("Input").addComponent<Brenvik::BInput::InputProcessor>();
        engine::SceneObject& eye = world.createObject("ARCamera");
        camera = &eye.addComponent<engine::Camera>();
        camera->setTargetSize(640, 480);
        ar = &eye.addComponent<engine::SimulatedArEngine>();
        ar->setScenario(engine::loadArScenario(kScenario).scenario.value());
        ar->initialized.addListener([this] { ar->setCameraEnabled(true); });
        ar->started.addListener([this] {
            ar->initDeviceTracker();
            ar->startDeviceTracker();
            ar->startTerrainTracker();
            ar->setPlaneFinderEnabled(true);
        });
        engine::SceneObject& sun = world.createObject("KeyLight");
        auto& key = sun.addComponent<engine::Light>();
        key.type = engine::LightType::Directional;
        key.shadows = true;
        sun.transform().setPosition({-2, 3, 1});
        sun.transform().lookAt({0, 0, 0});
        selection = &world.createObject("Selection").addComponent<GetSceneObject>();
        placer = &world.createObject("Placer").addComponent<FurniturePlacer>();
        placer->arCamera = camera;
        placer->_selectionScript = selection;
        material->setMainColor({0.8f, 0.05f, 0.04f, 1});
        ar->initialize();
    }
    ArticleInstance& Add(const char* name) {
        engine::SceneObject& root = world.createObject(name);
        auto& box = root.addComponent<engine::BoxCollider>();
        box.size = glm::vec3(0.4f);
        box.center = {0, 0.2f, 0};
        auto& renderer = root.addComponent<engine::MeshRenderer>();
        renderer.setMesh(mesh);
        renderer.setSharedMaterials({material});
        ArticleInstance& instance = root.addComponent<ArticleInstance>();
        placer->AddFurniture(nullptr, root);
        return instance;
    }
    // Steps until the article being placed has found the floor, then puts it down there.
    bool PlaceWhenFloorFound(int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            world.step(kFrame);
            if (placer->GetRayCollision()) {
                world.step(kFrame); // it follows the view centre in this frame
                placer->FinishSuccessfullMoving();
                return true;
            }
        }
        return false;
    }
    // Two articles on the view centre's line of sight: one on the floor point under it, one
    // nearer the camera where that line is 0.3 m above the floor.
    void PlaceTwo() {
        Add("back");
        PlaceWhenFloorFound();
        ArticleInstance& front = Add("front");
        world.step(kFrame);
        const engine::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
        const glm::vec3 dir = glm::normalize(ray.direction);
        const glm::vec3 above = ray.origin + dir * ((0.3f - ray.origin.y) / dir.y);
        front.transform().setPosition({above.x, 0.0f, above.z});
        placer->FinishSuccessfullMoving();
        world.step(kFrame);
    }
};

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::unique_ptr<engine::RenderTexture> target;
    std::string why;
    Gpu() {
        context = engine::createHeadlessGpuContext(&why);
        renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
        target = renderer ? engine::RenderTexture::create(640, 480, 4, &why) : nullptr;
    }
};

void arFrameTwoPlacedArticles(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.target) {
        state.SkipWithError(("no headless GPU context: " + gpu.why).c_str());
        return;
    }
    engine::log::setEnabled(false);
    Scene scene;
    scene.PlaceTwo();
    for (auto _ : state) {
        scene.world.step(kFrame);
        engine::renderArView(*gpu.renderer, *scene.ar, scene.world, *scene.camera, *gpu.target);
        benchmark::DoNotOptimize(gpu.target->readPixels());
    }
    state.counters["placed"] = static_cast<double>(scene.placer->PlacedArticlesList().size());
    engine::log::setEnabled(true);
}
BENCHMARK(arFrameTwoPlacedArticles)->Unit(benchmark::kMillisecond);

void floorHitTestUnderViewCentre(benchmark::State& state) {
    engine::log::setEnabled(false);
    Scene scene;
    scene.PlaceTwo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.placer->GetRayCollision());
    }
    engine::log::setEnabled(true);
}
BENCHMARK(floorHitTestUnderViewCentre);

void selectionRayThroughTwoArticles(benchmark::State& state) {
    engine::log::setEnabled(false);
    Scene scene;
    scene.PlaceTwo();
    const engine::Ray ray = scene.camera->viewportPointToRay({0.5f, 0.5f});
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = engine::Physics::raycastAll(scene.world, ray, 200.0f).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    engine::log::setEnabled(true);
}
BENCHMARK(selectionRayThroughTwoArticles);

// From entering AR (the scene made, the engine asked to initialise) to the first drawn frame with
// the article put down: every frame in between is simulated and drawn, as in the view.
void enterArToFirstPlacedFrame(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.target) {
        state.SkipWithError(("no headless GPU context: " + gpu.why).c_str());
        return;
    }
    engine::log::setEnabled(false);
    double simulated = 0.0;
    int frames = 0;
    for (auto _ : state) {
        Scene scene;
        scene.Add("chair");
        frames = 0;
        bool placed = false;
        while (!placed && frames < 300) {
            scene.world.step(kFrame);
            ++frames;
            if (scene.placer->GetRayCollision()) {
                scene.placer->FinishSuccessfullMoving();
                placed = true;
            }
            engine::renderArView(*gpu.renderer, *scene.ar, scene.world, *scene.camera, *gpu.target);
        }
        benchmark::DoNotOptimize(gpu.target->readPixels());
        simulated = scene.ar->scenarioTime();
    }
    state.counters["frames"] = frames;
    state.counters["simulated_s"] = simulated;
    engine::log::setEnabled(true);
}
BENCHMARK(enterArToFirstPlacedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
