#pragma once
// An AR scene for the placement tests: the simulated engine playing a scenario on the AR camera
// (640 × 480), brought up as the AR view does, scripted touches through the input processor, the
// selection, the placer and the selection tool. Articles are 0.4 m boxes with a collider, a
// selection indicator and a ground marker.

#include "BInput/InputProcessor.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Placement/ToolSelectArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Floor.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace PlacementTest {

using namespace Brenvik::AR;
using Brenvik::Zelvar::ArticleInstance;
using Brenvik::Zelvar::PlacementMode;

inline constexpr float kFrame = 1.0f / 30.0f;
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

// A box of 0.4 m standing on its base at the object's origin.
inline std::shared_ptr<engine::Mesh> BoxMesh(float size = 0.4f) {
    engine::MeshPrimitive p;
    const glm::vec3 normals[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(p.positions.size() / 3);
        for (const glm::vec2 c :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec3 corner =
                (n + u * c.x + v * c.y) * (size * 0.5f) + glm::vec3(0, size * 0.5f, 0);
            p.positions.insert(p.positions.end(), {corner.x, corner.y, corner.z});
            p.normals.insert(p.normals.end(), {n.x, n.y, n.z});
        }
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    p.material = 0;
    return std::make_shared<engine::Mesh>(engine::MeshData{"Box", {p}});
}

// A scenario text: floor found at 0.2 s, the camera still at (0, 1.4, 2) looking at (0, 0, 0),
// the device pose tracked from 0.2 s; `timeline` replaces the pose timeline when given.
inline std::string StillRoom(const std::string& timeline = "") {
    return std::string(R"({ "name": "still room", "timeline": )") +
           (timeline.empty() ? R"([ { "at": 0, "status": "limited", "detail": "initializing" },
                                    { "at": 0.2, "status": "tracked", "detail": "normal" } ])"
                             : timeline) +
           R"(, "floor": { "foundAt": 0.2, "height": 0, "center": [0, 0], "size": [6, 6] },
              "illumination": [ { "at": 0, "intensity": 1000, "temperature": 6500 } ],
              "cameraPath": [ { "at": 0, "position": [0, 1.4, 2], "lookAt": [0, 0, 0] } ] })";
}

struct Rig {
    engine::CapturingLogSink log;
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input{world, MakeInput()};
    Brenvik::BInput::InputProcessor* processor = nullptr;
    engine::Camera* camera = nullptr;
    engine::SimulatedArEngine* ar = nullptr;
    GetSceneObject* selection = nullptr;
    FurniturePlacer* placer = nullptr;
    ToolSelectArticleInstance* tool = nullptr;
    std::shared_ptr<engine::Material> red;

    std::unique_ptr<engine::InputSource> MakeInput() {
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{kWidth, kHeight});
        script = source.get();
        return source;
    }

    // The scenario: a file name of the shipped data ("living-room") or a JSON text.
    explicit Rig(const std::string& scenario = StillRoom(), bool withTool = false) {
        processor = &world.createObject("Input").addComponent<Brenvik::BInput::InputProcessor>();
        engine::SceneObject& eye = world.createObject("ARCamera");
        camera = &eye.addComponent<engine::Camera>();
        camera->setTargetSize(kWidth, kHeight);
        camera->nearClipPlane = 0.05f;
        ar = &eye.addComponent<engine::SimulatedArEngine>();
        engine::ArScenarioResult loaded =
            scenario.front() == '{' ? engine::parseArScenario(scenario, "test")
                                    : engine::loadArScenario(std::string(ZELVAR_TEST_DATA_DIR) +
                                                             "/ar/" + scenario + ".json");
        EXPECT_TRUE(loaded.scenario) << loaded.error;
        ar->setScenario(loaded.scenario.value_or(engine::ArScenario{}));
        ar->initialized.addListener([this] { ar->setCameraEnabled(true); });
        ar->started.addListener([this] {
            ar->initDeviceTracker();
            ar->startDeviceTracker();
            if (ar->hasTerrainTracker() && ar->startTerrainTracker()) {
                ar->setPlaneFinderEnabled(true);
            }
        });
        selection = &world.createObject("Selection").addComponent<GetSceneObject>();
        engine::SceneObject& placerObject = world.createObject("Placer");
        placer = &placerObject.addComponent<FurniturePlacer>();
        placer->arCamera = camera;
        placer->_selectionScript = selection;
        if (withTool) {
            tool = &world.createObject("Tool").addComponent<ToolSelectArticleInstance>();
            tool->_getSceneObject = selection;
            tool->arCamera = camera;
        }
        red = std::make_shared<engine::Material>("Red");
        red->setMainColor({0.8f, 0.05f, 0.04f, 1});
        red->setFloat("_Roughness", 0.6f);
        ar->initialize();
    }

    ArticleInstance& Article(const std::string& name, float size = 0.4f) {
        engine::SceneObject& root = world.createObject(name);
        auto& instance = root.addComponent<ArticleInstance>();
        auto& box = root.addComponent<engine::BoxCollider>();
        box.size = glm::vec3(size);
        box.center = {0, size * 0.5f, 0};
        auto& renderer = root.addComponent<engine::MeshRenderer>();
        renderer.setMesh(BoxMesh(size));
        renderer.setSharedMaterials({red});
        engine::SceneObject& indicator = world.createObject(name + "-indicator", root.transform());
        indicator.setActive(false);
        instance.SelectionIndicator = &indicator;
        engine::SceneObject& marker = world.createObject(name + "-marker", root.transform());
        marker.setActive(false);
        instance.CrosshairGroundMarker = &marker;
        return instance;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step(kFrame);
        }
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    // A tap at a screen position (pixels, origin bottom left).
    void Tap(glm::vec2 at) {
        script->touchDown(1, at);
        Step();
        script->touchUp(1);
        Step(2);
    }
    // A one-finger drag from `from` by `by` pixels over `frames` frames, then the release.
    void Drag(glm::vec2 from, glm::vec2 by, int frames = 10, bool release = true) {
        script->touchDown(1, from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            script->touchMove(1, from + by * (static_cast<float>(i) / frames));
            Step();
        }
        Step(2);
        if (release) {
            script->touchUp(1);
            Step(2);
        }
    }
    glm::vec2 ScreenOf(const glm::vec3& world) const {
        return glm::vec2(camera->worldToScreenPoint(world));
    }
    // An article added and put down on the floor point under a screen position.
    ArticleInstance& Place(const std::string& name, glm::vec2 at) {
        ArticleInstance& a = Article(name);
        placer->AddFurniture(nullptr, a.sceneObject());
        Step();
        Tap(at);
        EXPECT_EQ(a.PlacementMode, PlacementMode::Positioned) << name << "\n" << log.dump();
        return a;
    }
};

} // namespace PlacementTest
