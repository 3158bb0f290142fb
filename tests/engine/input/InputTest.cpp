// Input sampled once per frame from a scripted source: touches with phases, the mouse (also
// simulated from the first finger), wheel, keys and named axes.
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Rig {
    World world;
    ScriptedInputSource* script = nullptr;
    Input input;
    Rig() : input(world, make()) {}
    std::unique_ptr<InputSource> make() {
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{1000, 500});
        script = source.get();
        return source;
    }
    void frame() { world.step(kFrame); }
    // "id:phase@x,y" per touch, in touch order.
    std::string touches() const {
        std::string out;
        for (const Touch& t : input.touches()) {
            out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" +
                   touchPhaseName(t.phase) + "@" + std::to_string(int(t.position.x)) + "," +
                   std::to_string(int(t.position.y));
        }
        return out;
    }
};

struct TouchCase {
    const char* name;
    // One entry per frame: what the user does before it, and the touches that frame reports.
    std::vector<std::pair<std::function<void(ScriptedInputSource&)>, std::string>> frames;
};

class TouchPhases : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhases, ReportsEachFrame) {
    Rig rig;
    int index = 0;
    for (const auto& [act, expected] : GetParam().frames) {
        act(*rig.script);
        rig.frame();
        EXPECT_EQ(rig.touches(), expected) << "frame " << index;
        ++index;
    }
}

using S = ScriptedInputSource;
const auto nothing = [](S&) {
};

INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(TouchCase{"TapDownMoveUp",
                                {{[](S& s) {
                                      s.touchDown(3, {10, 20});
                                  },
                                  "3:Began@10,20"},
                                 {nothing, "3:Stationary@10,20"},
                                 {[](S& s) {
                                      s.touchMove(3, {15, 20});
                                  },
                                  "3:Moved@15,20"},
                                 {[](S& s) { s.touchUp(3); }, "3:Ended@15,20"},
                                 {nothing, ""}}},
                      TouchCase{"QuickTapWithinOneFrameIsNotLost",
                                {{[](S& s) {
                                      s.touchDown(1, {5, 5});
                                      s.touchUp(1);
                                  },
                                  "1:Began@5,5"},
                                 {nothing, "1:Ended@5,5"},
                                 {nothing, ""}}},
                      TouchCase{"CancelledByThePlatform",
                                {{[](S& s) {
                                      s.touchDown(0, {1, 1});
                                  },
                                  "0:Began@1,1"},
                                 {[](S& s) { s.touchCancel(0); }, "0:Cancelled@1,1"},
                                 {nothing, ""}}},
                      TouchCase{"IdReusedWithinOneFrameIsANewTouch",
                                {{[](S& s) {
                                      s.touchDown(0, {1, 1});
                                  },
                                  "0:Began@1,1"},
                                 {[](S& s) {
                                      s.touchUp(0);
                                      s.touchDown(0, {8, 8});
                                  },
                                  "0:Ended@1,1 0:Began@8,8"},
                                 {nothing, "0:Stationary@8,8"}}},
                      TouchCase{"OldestFingerFirstWhenTheFirstLifts",
                                {{[](S& s) {
                                      s.touchDown(7, {1, 1});
                                  },
                                  "7:Began@1,1"},
                                 {[](S& s) {
                                      s.touchDown(2, {9, 9});
                                  },
                                  "7:Stationary@1,1 2:Began@9,9"},
                                 {[](S& s) { s.touchUp(7); }, "7:Ended@1,1 2:Stationary@9,9"},
                                 {nothing, "2:Stationary@9,9"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, SampledOnceAndStableWithinAFrame) {
    Rig rig;
    rig.script->moveMouse({10, 10});
    rig.frame();
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(10, 10));
    rig.script->moveMouse({50, 10}); // between frames only: this frame keeps its sample
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(10, 10));
    rig.frame();
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(50, 10));
    EXPECT_EQ(rig.input.mouseDelta(), glm::vec2(40, 0));
    EXPECT_FLOAT_EQ(rig.input.axis("Mouse X"), 4.0f);
}

TEST(Input, MouseButtonEdgesAndWheel) {
    Rig rig;
    rig.script->pressMouse(1);
    rig.script->scroll(2);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButton(1));
    EXPECT_TRUE(rig.input.mouseButtonDown(1));
    EXPECT_FALSE(rig.input.mouseButton(0));
    EXPECT_FLOAT_EQ(rig.input.axis("Mouse ScrollWheel"), 0.2f);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButton(1));
    EXPECT_FALSE(rig.input.mouseButtonDown(1));
    EXPECT_FLOAT_EQ(rig.input.axis("Mouse ScrollWheel"), 0.0f); // the wheel is per frame
    rig.script->releaseMouse(1);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButtonUp(1));
    EXPECT_FALSE(rig.input.mouseButton(7)); // out of range reads as not held
}

TEST(Input, FirstFingerDrivesTheMouseWithoutAJump) {
    Rig rig;
    rig.script->moveMouse({900, 400});
    rig.frame();
    rig.script->touchDown(0, {100, 100});
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButtonDown(0));
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(100, 100));
    EXPECT_EQ(rig.input.mouseDelta(), glm::vec2(0, 0));
    rig.script->touchMove(0, {120, 90});
    rig.frame();
    EXPECT_EQ(rig.input.mouseDelta(), glm::vec2(20, -10));
    rig.script->touchUp(0);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButtonUp(0));

    rig.input.setSimulateMouseWithTouches(false);
    rig.script->touchDown(1, {10, 10});
    rig.frame();
    EXPECT_FALSE(rig.input.mouseButton(0));
}

TEST(Input, KeysAndKeyAxes) {
    Rig rig;
    rig.input.defineKeyAxis("Lift", Key::Y, keyFromChar('a'));
    rig.script->pressKey(Key::Right);
    rig.script->pressKey(Key::A);
    rig.frame();
    EXPECT_TRUE(rig.input.keyDown(Key::A));
    EXPECT_FLOAT_EQ(rig.input.axis("Horizontal"), 0.0f); // A (left) and right cancel out
    EXPECT_FLOAT_EQ(rig.input.axis("Lift"), 1.0f);
    EXPECT_FLOAT_EQ(rig.input.axis("No Such Axis"), 0.0f);
    rig.script->releaseKey(Key::A);
    rig.frame();
    EXPECT_TRUE(rig.input.keyUp(Key::A));
    EXPECT_FLOAT_EQ(rig.input.axis("Horizontal"), 1.0f);
}

TEST(Input, ScreenSizeFollowsFullScreen) {
    Rig rig;
    rig.script->setDisplaySize({1920, 1080});
    rig.frame();
    EXPECT_EQ(rig.input.screenSize(), glm::vec2(1000, 500));
    rig.script->setFullScreen(true);
    rig.frame();
    EXPECT_EQ(rig.input.screenSize(), glm::vec2(1920, 1080));
}

} // namespace
