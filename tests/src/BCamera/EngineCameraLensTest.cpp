// The lens adapter over the engine's camera: each lens call lands on the engine camera, and a
// view read from a scene file (engine camera, adapter, orbit, preset, manager) turns the engine
// camera's transform when scripted input drags, pans and scrolls.
#include "BCamera/EngineCameraLens.h"

#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

namespace {

using Brenvik::BCamera::CameraLens;
using Brenvik::BCamera::EngineCameraLens;

struct LensCase {
    const char* name;
    std::function<void(CameraLens&)> set;
    std::function<bool(const engine::Camera&)> landed;
};

TEST(EngineCameraLens, EveryLensCallLandsOnTheEngineCamera) {
    const LensCase cases[] = {
        {"field of view", [](CameraLens& l) { l.SetFieldOfView(25.0f); },
         [](const engine::Camera& c) {
             return c.fieldOfView == 25.0f;
         }},
        {"near plane", [](CameraLens& l) { l.SetNearClipPlane(0.05f); },
         [](const engine::Camera& c) {
             return c.nearClipPlane == 0.05f;
         }},
        {"far plane", [](CameraLens& l) { l.SetFarClipPlane(50.0f); },
         [](const engine::Camera& c) {
             return c.farClipPlane == 50.0f;
         }},
        {"orthographic", [](CameraLens& l) { l.SetOrthographic(true); },
         [](const engine::Camera& c) {
             return c.orthographic;
         }},
        {"orthographic size", [](CameraLens& l) { l.SetOrthographicSize(1.5f); },
         [](const engine::Camera& c) {
             return c.orthographicSize == 1.5f;
         }},
        {"background",
         [](CameraLens& l) {
             l.SetBackgroundColor({0.1f, 0.2f, 0.3f, 1.0f});
         },
         [](const engine::Camera& c) {
             return c.backgroundColor == glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
         }},
        {"viewport from the bottom left",
         [](CameraLens& l) {
             l.SetViewport({0.25f, 0, 0.75f, 1});
         },
         [](const engine::Camera& c) {
             return c.rect == glm::vec4(0.25f, 0, 0.75f, 1) && c.pixelRect().x == 320;
         }},
        {"disabled", [](CameraLens& l) { l.SetCameraEnabled(false); },
         [](const engine::Camera& c) {
             return !c.enabled();
         }},
    };
    for (const LensCase& test : cases) {
        engine::World world;
        auto& object = world.createObject("camera");
        auto& camera = object.addComponent<engine::Camera>();
        object.addComponent<EngineCameraLens>();
        CameraLens* lens = Brenvik::BCamera::FindCameraLens(object);
        ASSERT_NE(lens, nullptr);
        test.set(*lens);
        EXPECT_TRUE(test.landed(camera)) << test.name;
        EXPECT_EQ(lens->FieldOfView(), camera.fieldOfView) << test.name;
        EXPECT_EQ(lens->Viewport(), camera.rect) << test.name;
    }
}

TEST(EngineCameraLens, WithoutACameraItDrivesNothingAndSaysSo) {
    engine::CapturingLogSink log;
    engine::World world;
    auto& lens = world.createObject("lens only").addComponent<EngineCameraLens>();
    lens.SetFieldOfView(20.0f);
    lens.SetViewport({0, 0, 0.5f, 0.5f});
    EXPECT_EQ(lens.FieldOfView(), 60.0f);
    EXPECT_EQ(lens.Viewport(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << log.dump();
}

// A stool with an orbit preset (3 m at 30° elevation, 2 to 4 m) and an engine camera with the
// adapter and the orbit camera, started by the manager, on a 1000 × 500 window.
constexpr const char* kView = R"({
    "name": "View",
    "children": [
        {"name": "Input", "components": [{"type": "InputProcessor"}]},
        {"name": "Stool", "position": [0, 0.5, 0], "components": [
            {"type": "CameraOrbitPreset", "id": "preset", "fields": {
                "_fDistance": 3, "_fRotateY": 30, "_fDistanceMin": 2, "_fDistanceMax": 4}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
        {"name": "Camera", "components": [
            {"type": "Camera", "fields": {"fieldOfView": 30}},
            {"type": "EngineCameraLens"},
            {"type": "CameraOrbit", "id": "orbit", "fields": {
                "_cameraOrbitPresetInit": {"ref": "preset"}}}]},
        {"name": "Cameras", "components": [
            {"type": "CameraManager", "fields": {"_ccCameraController": {"ref": "orbit"}}}]}
    ]
})";

struct View {
    engine::CapturingLogSink log;
    engine::ComponentRegistry registry;
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    engine::Camera* camera = nullptr;

    View() {
        Brenvik::Zelvar::RegisterZelvarComponents(registry);
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{1000, 500});
        script = source.get();
        input = std::make_unique<engine::Input>(world, std::move(source));
        auto view = engine::ObjectTemplate::fromText(world, kView, "View", registry);
        if (view && engine::instantiate(*view, nullptr, registry)) {
            camera = world.findFirst<engine::Camera>();
        }
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.step(1.0f / 60.0f);
        }
    }
};

// The orbit's placement: pitch e about x, then turn a about y; position = target + R·(0, 0, −d).
glm::vec3 orbitPosition(glm::vec3 target, float azimuth, float elevation, float distance) {
    const glm::quat r = glm::angleAxis(glm::radians(azimuth), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(elevation), glm::vec3(1, 0, 0));
    return target + r * glm::vec3(0, 0, -distance);
}

struct GestureCase {
    const char* name;
    std::function<void(engine::ScriptedInputSource&, View&)> gesture;
    float azimuth, elevation, distance; // where the camera ends up around the stool's centre
};

TEST(EngineCameraLens, ScriptedInputTurnsTheEngineCamera) {
    const glm::vec3 target{0.0f, 0.5f, 0.0f};
    // 10 px steps from (300, 250), as in the orbit's own gesture cases: the processor swallows
    // the start of a press (its click threshold), so 12 steps across and 11 down report 100 px.
    auto fingerDrag = [](glm::vec2 step, int count) {
        return [step, count](engine::ScriptedInputSource& s, View& view) {
            glm::vec2 at{300, 250};
            s.touchDown(0, at);
            view.frames(1);
            for (int i = 0; i < count; ++i) {
                at += step;
                s.touchMove(0, at);
                view.frames(1);
            }
            s.touchUp(0);
        };
    };
    const GestureCase cases[] = {
        {"no input: the preset's view", [](engine::ScriptedInputSource&, View&) {}, 0, 30, 3},
        // 100 px of 1000 to the right turns the azimuth by −0.1 × 180°.
        {"drag right orbits", fingerDrag({10, 0}, 12), -18, 30, 3},
        // 100 px of 500 down raises the elevation by 0.2 × 90°.
        {"drag down looks from higher", fingerDrag({0, 10}, 11), 0, 48, 3},
        // One wheel notch forward: a tenth closer.
        {"wheel zooms", [](engine::ScriptedInputSource& s, View&) { s.scroll(1); }, 0, 30, 2.7f},
    };
    for (const GestureCase& test : cases) {
        View view;
        ASSERT_NE(view.camera, nullptr) << view.log.dump();
        test.gesture(*view.script, view);
        view.frames(240); // the smoothing settles within 4 s
        const glm::vec3 expected =
            orbitPosition(target, test.azimuth, test.elevation, test.distance);
        const glm::vec3 position = view.camera->transform().position();
        EXPECT_LT(glm::length(position - expected), 1e-3f)
            << test.name << ": " << glm::to_string(position) << " for " << glm::to_string(expected);
        // The engine camera looks at the stool: its centre is in the middle of the view.
        const glm::vec3 onScreen = view.camera->worldToViewportPoint(target);
        EXPECT_NEAR(onScreen.x, 0.5f, 1e-3f) << test.name;
        EXPECT_NEAR(onScreen.y, 0.5f, 1e-3f) << test.name;
        EXPECT_NEAR(onScreen.z, test.distance, 1e-3f) << test.name;
        EXPECT_EQ(view.log.count(engine::LogLevel::Error), 0) << view.log.dump();
    }
}

} // namespace
