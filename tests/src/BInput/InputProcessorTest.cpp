// The input processor over scripted input and the world's fixed frame step: presses, drags and
// clicks from touches and the mouse, two-finger pans, cancelled touches, the wheel and pinches.
#include "BInput/InputProcessor.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::BInput;
using engine::ScriptedInputSource;

namespace {

std::string num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// A scene with a processor on a 1000 × 500 window and a listener that writes down each event.
struct Rig {
    engine::World world;
    ScriptedInputSource* script = nullptr;
    engine::Input input{world, make()};
    InputProcessor& processor = world.createObject("input").addComponent<InputProcessor>();
    std::vector<std::string> events;

    std::unique_ptr<engine::InputSource> make() {
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{1000, 500});
        script = source.get();
        return source;
    }
    void listen(bool drags = true) {
        processor.RegisterPointerDown(this, [this](InputProcessor&, const PointerDownEventArgs& e) {
            events.push_back(std::string("down ") + EPointerSourceName(e._pointerSource) + " " +
                             EPointerIDNames(e._iIDActive) + " @" + num(e.PositionPointer().x) +
                             "," + num(e.PositionPointer().y));
        });
        processor.RegisterPointerUp(this, [this](InputProcessor&, const PointerUpEventArgs& e) {
            events.push_back(std::string("up ") + (e.IsClick() ? "click" : "no-click") + " " +
                             EPointerIDNames(e.IDs()));
        });
        if (drags) {
            processor.RegisterPointerDrag(this, [this](InputProcessor&,
                                                       const PointerDragEventArgs& e) {
                events.push_back("drag " + EPointerIDNames(e.IDs()) + " d" + num(e.Delta().x) +
                                 "," + num(e.Delta().y) + " start" + num(e.PositionDragStart().x));
            });
        }
        processor.RegisterAxis(InputProcessor::kScrollWheel, this,
                               [this](InputProcessor&, const AxisEventArgs& e) {
                                   events.push_back("wheel " + num(e.FValue()));
                               });
    }
    // Runs one frame and returns its events joined by "; ".
    std::string frame() {
        events.clear();
        world.step(1.0f / 60.0f);
        std::string out;
        for (const std::string& e : events) {
            out += (out.empty() ? "" : "; ") + e;
        }
        return out;
    }
};

using S = ScriptedInputSource;
using Step = std::pair<std::function<void(S&)>, std::string>;

struct GestureCase {
    const char* name;
    std::vector<Step> frames; // what the user does before each frame, and what that frame raises
};

class Gestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, RaiseTheExpectedEvents) {
    Rig rig;
    rig.listen();
    int index = 0;
    for (const auto& [act, expected] : GetParam().frames) {
        act(*rig.script);
        EXPECT_EQ(rig.frame(), expected) << "frame " << index;
        ++index;
    }
}

const auto idle = [](S&) {
};
auto move(int id, float x, float y) {
    return [=](S& s) {
        s.touchMove(id, {x, y});
    };
}

INSTANTIATE_TEST_SUITE_P(
    InputProcessor, Gestures,
    ::testing::Values(
        GestureCase{"TapIsAClick",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {idle, ""},
                     {[](S& s) { s.touchUp(0); }, "up click PointerIDNone"},
                     {idle, ""}}},
        // 15 pixels (0.015 of the width) travelled after the third move; the fourth drags.
        GestureCase{"SlowDragStartsOnceTheThresholdIsPassed",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {move(0, 105, 100), ""},
                     {move(0, 110, 100), ""},
                     {move(0, 115, 100), ""},
                     {move(0, 120, 100), "drag PointerID0 d-5,0 start100"},
                     {move(0, 120, 90), "drag PointerID0 d0,10 start100"},
                     {[](S& s) { s.touchUp(0); }, "up no-click PointerIDNone"}}},
        GestureCase{"SmallMoveIsStillAClick",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {move(0, 110, 100), ""},
                     {[](S& s) { s.touchUp(0); }, "up click PointerIDNone"}}},
        GestureCase{"CancelledTouchEndsThePressWithoutAClick",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {[](S& s) { s.touchCancel(0); }, "up no-click PointerIDNone"},
                     {[](S& s) {
                          s.touchDown(1, {400, 400});
                      },
                      "down PointerSourceTouch PointerID0 @400,400"}}},
        GestureCase{"MousePressDragAndRelease",
                    {{[](S& s) {
                          s.moveMouse({300, 200});
                          s.pressMouse(0);
                      },
                      "down PointerSourceMouse PointerID0 @300,200"},
                     {[](S& s) {
                          s.moveMouse({330, 200});
                      },
                      ""},
                     {[](S& s) {
                          s.moveMouse({340, 210});
                      },
                      "drag PointerID0 d-10,-10 start300"},
                     {[](S& s) { s.releaseMouse(0); }, "up no-click PointerIDNone"}}},
        GestureCase{"SecondaryButtonDragsAsPointerID1",
                    {{[](S& s) { s.pressMouse(1); }, "down PointerSourceMouse PointerID1 @0,0"},
                     {[](S& s) {
                          s.moveMouse({40, 0});
                      },
                      ""},
                     {[](S& s) {
                          s.moveMouse({50, 0});
                      },
                      "drag PointerID1 d-10,0 start0"},
                     {[](S& s) { s.releaseMouse(1); }, "up no-click PointerIDNone"}}},
        // The midpoint pans as PointerID1; the second finger coming and going makes no jump.
        GestureCase{"TwoFingerDragPansWithoutJumps",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {[](S& s) {
                          s.touchDown(1, {300, 100});
                      },
                      ""},
                     {[](S& s) {
                          s.touchMove(0, {100, 130});
                          s.touchMove(1, {300, 130});
                      },
                      ""},
                     {[](S& s) {
                          s.touchMove(0, {100, 140});
                          s.touchMove(1, {300, 140});
                      },
                      "drag PointerID1 d0,-10 start100"},
                     {[](S& s) { s.touchUp(1); }, "drag PointerID0 d0,0 start100"},
                     {move(0, 90, 140), "drag PointerID0 d10,0 start100"},
                     {[](S& s) { s.touchUp(0); }, "up no-click PointerIDNone"}}},
        GestureCase{"PinchIsNeverAClick",
                    {{[](S& s) {
                          s.touchDown(0, {100, 100});
                          s.touchDown(1, {200, 100});
                      },
                      "down PointerSourceTouch PointerID0 @100,100"},
                     {move(1, 201, 100), "wheel 0.00990099"},
                     {[](S& s) {
                          s.touchUp(0);
                          s.touchUp(1);
                      },
                      "up no-click PointerIDNone"}}},
        // Spacing 100 → 200 → 400: each doubling gives 1 − 1/2, and halving it 1 − 2, so a
        // camera distance scaled by (1 − value) follows the fingers. The midpoint pans meanwhile.
        GestureCase{"PinchZoomsFromItsSecondFrame",
                    {{[](S& s) {
                          s.touchDown(0, {400, 200});
                          s.touchDown(1, {500, 200});
                      },
                      "down PointerSourceTouch PointerID0 @400,200"},
                     {move(1, 600, 200), "wheel 0.5"},
                     {move(1, 800, 200), "drag PointerID1 d-100,0 start400; wheel 0.5"},
                     {move(1, 800, 200), "drag PointerID1 d0,0 start400"},
                     {move(1, 600, 200), "drag PointerID1 d100,0 start400; wheel -1"}}},
        GestureCase{"WheelReachesTheAxisListeners",
                    {{[](S& s) { s.scroll(1); }, "wheel 0.1"},
                     {idle, ""},
                     {[](S& s) { s.scroll(-2); }, "wheel -0.2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputProcessor, WithoutDragListenersALongPressIsStillNoClick) {
    Rig rig;
    rig.listen(false);
    rig.script->touchDown(0, {100, 100});
    rig.frame();
    rig.script->touchMove(0, {300, 100});
    rig.frame();
    EXPECT_TRUE(rig.processor.pointerUpReady);
    rig.script->touchUp(0);
    EXPECT_EQ(rig.frame(), "up no-click PointerIDNone");
}

TEST(InputProcessor, AxisRegistrationIsOncePerOwner) {
    Rig rig;
    int calls = 0;
    auto count = [&](InputProcessor&, const AxisEventArgs&) {
        ++calls;
    };
    rig.processor.RegisterAxis("Mouse ScrollWheel", &calls, count);
    rig.processor.RegisterAxis("Mouse ScrollWheel", &calls, count);
    rig.script->scroll(1);
    rig.frame();
    EXPECT_EQ(calls, 1);
    rig.processor.UnregisterAxis("Mouse ScrollWheel", &calls);
    EXPECT_FALSE(rig.processor.IsAxisBound("Mouse ScrollWheel"));
    rig.processor.UnregisterAxis("Mouse ScrollWheel", &calls); // not bound: nothing happens
}

TEST(InputProcessor, PointerUpClearsTheDragOwner) {
    Rig rig;
    rig.listen();
    engine::SceneObject& owner = rig.world.createObject("owner");
    rig.script->touchDown(0, {10, 10});
    rig.frame();
    rig.processor.currentDragObject = engine::Ref<engine::SceneObject>(&owner);
    rig.script->touchUp(0);
    rig.frame();
    EXPECT_FALSE(rig.processor.currentDragObject);
}

TEST(InputProcessor, DragArgumentsText) {
    const PointerDragEventArgs args(PointerID0, PointerID0 | PointerID1, {-1, 2}, {0, 0}, {5, 6, 0},
                                    {4, 8, 0}, EPointerSource::PointerSourceMouse);
    EXPECT_EQ(args.ToString(), "active: PointerID0 down: PointerID0, PointerID1 delta: (-1.00, "
                               "2.00) daxis: (0.00, 0.00) start: (5.00, 6.00, 0.00) current: "
                               "(4.00, 8.00, 0.00)");
}

} // namespace
