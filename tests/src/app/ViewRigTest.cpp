// The on-screen views' camera rig in a bare world (as the web page's model view has it): aimed
// at a sphere it looks at the centre from the photographs' angles with the sphere filling the
// view, and scripted input through it orbits, zooms and pans.
#include "app/Window/ViewRig.h"

#include "BCamera/CameraOrbit.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

using Brenvik::App::ViewRig;

struct Rig {
    engine::CapturingLogSink log;
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<ViewRig> rig;
    const glm::vec3 centre{1.0f, 2.0f, -0.5f};
    const float radius = 0.25f;

    Rig() {
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{800, 600});
        script = source.get();
        input = std::make_unique<engine::Input>(world, std::move(source));
        rig = std::make_unique<ViewRig>(world, [] { return glm::ivec2(800, 600); });
        rig->AimAtSphere(centre, radius, false);
        frames(240);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.step(1.0f / 60.0f);
        }
    }
    void drag(int button, glm::vec2 step) {
        glm::vec2 at{400, 300};
        script->moveMouse(at);
        script->pressMouse(button);
        frames(1);
        for (int i = 0; i < 12; ++i) {
            at += step;
            script->moveMouse(at);
            frames(1);
        }
        script->releaseMouse(button);
        frames(240);
    }
};

TEST(ViewRig, FramesASphere) {
    Rig start;
    engine::Camera& camera = start.rig->Camera();
    const glm::vec3 onScreen = camera.worldToViewportPoint(start.centre);
    EXPECT_NEAR(onScreen.x, 0.5f, 1e-3f);
    EXPECT_NEAR(onScreen.y, 0.5f, 1e-3f);
    // Fills the view: the sphere's angular radius is just inside half the vertical field.
    const float seen = std::asin(start.radius / onScreen.z);
    EXPECT_NEAR(seen, glm::radians(ViewRig::kFieldOfView) * 0.5f / 1.08f, 0.02f);
    EXPECT_LT(camera.nearClipPlane, onScreen.z - start.radius);
    EXPECT_GT(camera.farClipPlane, onScreen.z + start.radius);
}

// One rig at a time: the scene's input processor is found through the world made last.
TEST(ViewRig, TurnsWithInput) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> gesture;
        bool turns, closer, farther, pans;
    };
    const Case cases[] = {
        {"drag orbits",
         [](Rig& r) {
             r.drag(0, {10, 0});
         },
         true, false, false, false},
        {"secondary drag pans",
         [](Rig& r) {
             r.drag(1, {10, 5});
         },
         false, false, false, true},
        {"wheel forward comes closer",
         [](Rig& r) {
             r.script->scroll(2);
             r.frames(240);
         },
         false, true, false, false},
        {"wheel back goes away",
         [](Rig& r) {
             r.script->scroll(-2);
             r.frames(240);
         },
         false, false, true, false},
    };
    for (const Case& test : cases) {
        Rig r;
        const auto& orbit = r.rig->Orbit();
        const float azimuth = orbit.Azimut();
        const float distance = orbit.Distance();
        const glm::vec3 target = r.rig->Camera().transform().position() +
                                 r.rig->Camera().transform().forward() * distance;
        test.gesture(r);
        EXPECT_EQ(std::abs(orbit.Azimut() - azimuth) > 1.0f, test.turns) << test.name;
        EXPECT_EQ(orbit.Distance() < distance * 0.99f, test.closer) << test.name;
        EXPECT_EQ(orbit.Distance() > distance * 1.01f, test.farther) << test.name;
        const glm::vec3 now = r.rig->Camera().transform().position() +
                              r.rig->Camera().transform().forward() * orbit.Distance();
        EXPECT_EQ(glm::length(now - target) > r.radius * 0.05f, test.pans) << test.name;
        EXPECT_EQ(r.log.count(engine::LogLevel::Error), 0) << r.log.dump();
    }
}

} // namespace
