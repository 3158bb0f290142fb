// The orbit camera driven through scripted input and the input processor: drags orbit, the
// secondary button and two fingers pan, the wheel and pinches zoom, within the preset's limits;
// presets jump or glide; the angle helpers behind the limits.
#include "BInput/InputBlocking.h"
#include "BUtilities/MathHelper.h"
#include "CameraRig.h"

#include <functional>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>

using namespace cameratest;
using Brenvik::BUtilities::MathHelper;
using engine::ScriptedInputSource;

namespace {

constexpr float kTolerance = 1e-3f;

// One finger (or the given mouse button, or two fingers 200 px apart) pressed at start and moved
// by step per frame for count frames, then lifted. The processor swallows the first 15 px of a
// press (the click threshold), so 10 px steps report (count − 2) × 10 px.
enum class Pointer { Finger, PrimaryButton, SecondaryButton, TwoFingers };

void drag(CameraRig& rig, Pointer pointer, glm::vec2 start, glm::vec2 step, int count) {
    ScriptedInputSource& s = *rig.script;
    const glm::vec2 apart{200.0f, 0.0f};
    switch (pointer) {
    case Pointer::Finger:
        s.touchDown(0, start);
        break;
    case Pointer::TwoFingers:
        s.touchDown(0, start);
        s.touchDown(1, start + apart);
        break;
    case Pointer::PrimaryButton:
    case Pointer::SecondaryButton:
        s.moveMouse(start);
        s.pressMouse(pointer == Pointer::PrimaryButton ? 0 : 1);
        break;
    }
    rig.frame();
    glm::vec2 at = start;
    for (int i = 0; i < count; ++i) {
        at += step;
        if (pointer == Pointer::Finger || pointer == Pointer::TwoFingers) {
            s.touchMove(0, at);
            if (pointer == Pointer::TwoFingers) {
                s.touchMove(1, at + apart);
            }
        } else {
            s.moveMouse(at);
        }
        rig.frame();
    }
    if (pointer == Pointer::Finger || pointer == Pointer::TwoFingers) {
        s.touchUp(0);
        if (pointer == Pointer::TwoFingers) {
            s.touchUp(1);
        }
    } else {
        s.releaseMouse(pointer == Pointer::PrimaryButton ? 0 : 1);
    }
    rig.frame();
}

// Two fingers around (500, 250) whose spacing goes from the first to the last value.
void pinch(CameraRig& rig, std::vector<float> spacings) {
    ScriptedInputSource& s = *rig.script;
    const glm::vec2 centre{500.0f, 250.0f};
    s.touchDown(0, centre - glm::vec2(spacings[0] / 2, 0));
    s.touchDown(1, centre + glm::vec2(spacings[0] / 2, 0));
    rig.frame();
    for (std::size_t i = 1; i < spacings.size(); ++i) {
        s.touchMove(0, centre - glm::vec2(spacings[i] / 2, 0));
        s.touchMove(1, centre + glm::vec2(spacings[i] / 2, 0));
        rig.frame();
    }
    s.touchUp(0);
    s.touchUp(1);
    rig.frame();
}

struct Requested {
    float azimut;
    float elevation;
    float distance;
    glm::vec3 target;
};

struct GestureCase {
    const char* name;
    std::function<void(CameraRig&)> gesture;
    // What is requested afterwards, from the preset's start (0°, 20°, 4 m, target (0, 1, 0)).
    Requested expected;
};

class OrbitGestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(OrbitGestures, RequestTheExpectedView) {
    CameraRig rig;
    GetParam().gesture(rig);
    const Requested& e = GetParam().expected;
    EXPECT_NEAR(rig.orbit->AzimutInput(), e.azimut, kTolerance);
    EXPECT_NEAR(rig.orbit->ElevationInput(), e.elevation, kTolerance);
    EXPECT_NEAR(rig.orbit->DistanceInput(), e.distance, kTolerance);
    const glm::vec3 target = rig.orbit->TargetInput();
    EXPECT_LT(glm::length(target - e.target), kTolerance) << glm::to_string(target);
}

const glm::vec3 centre{0.0f, 1.0f, 0.0f};
// The pan's scale at the start distance: 4 m of the preset's 5.5 m maximum, 0.01 m per pixel.
const float panPerPixel = (0.00001f + 0.99999f * (4.0f / 5.5f)) * 0.01f;

INSTANTIATE_TEST_SUITE_P(
    CameraOrbit, OrbitGestures,
    ::testing::Values(
        // 100 px of the 1000 px width, right: the requested azimuth turns by −0.1 × 180°.
        GestureCase{"FingerDragRightOrbits",
                    [](CameraRig& r) {
                        drag(r, Pointer::Finger, {300, 250}, {10, 0}, 12);
                    },
                    {-18.0f, 20.0f, 4.0f, centre}},
        GestureCase{"MouseDragUpRaisesTheElevation",
                    [](CameraRig& r) {
                        // 10 px of the 500 px height passes the threshold at once: 11 moves
                        // report 100 px, a fifth of the height.
                        drag(r, Pointer::PrimaryButton, {300, 100}, {0, 10}, 11);
                    },
                    {0.0f, 20.0f + 18.0f, 4.0f, centre}},
        GestureCase{"ElevationStopsAt80",
                    [](CameraRig& r) {
                        drag(r, Pointer::Finger, {300, 10}, {0, 10}, 40);
                    },
                    {0.0f, 80.0f, 4.0f, centre}},
        GestureCase{"ElevationStopsAtMinus20",
                    [](CameraRig& r) {
                        drag(r, Pointer::Finger, {300, 490}, {0, -10}, 40);
                    },
                    {0.0f, -20.0f, 4.0f, centre}},
        // The camera's right is +x at azimuth 0: moving right by 100 px moves the target left.
        GestureCase{"TwoFingerDragPans",
                    [](CameraRig& r) {
                        drag(r, Pointer::TwoFingers, {300, 250}, {10, 0}, 12);
                    },
                    {0.0f, 20.0f, 4.0f, centre - glm::vec3(100.0f * panPerPixel, 0, 0)}},
        GestureCase{"SecondaryButtonPans",
                    [](CameraRig& r) {
                        drag(r, Pointer::SecondaryButton, {300, 250}, {10, 0}, 12);
                    },
                    {0.0f, 20.0f, 4.0f, centre - glm::vec3(100.0f * panPerPixel, 0, 0)}},
        // The target stays in the preset's collider: 1 m around the centre at most.
        GestureCase{"PanStopsAtTheCollider",
                    [](CameraRig& r) {
                        drag(r, Pointer::TwoFingers, {100, 250}, {20, 0}, 45);
                    },
                    {0.0f, 20.0f, 4.0f, centre - glm::vec3(1, 0, 0)}},
        GestureCase{"WheelForwardComesATenthCloser",
                    [](CameraRig& r) {
                        r.script->scroll(1);
                        r.frame();
                    },
                    {0.0f, 20.0f, 3.6f, centre}},
        GestureCase{"WheelBackStopsAtTheMaximum",
                    [](CameraRig& r) {
                        r.script->scroll(-5);
                        r.frame();
                    },
                    {0.0f, 20.0f, 5.5f, centre}},
        // Spacing 100 → 150 → 160: the distance scales by 100 / 160.
        GestureCase{"PinchSpreadZoomsInWithTheFingers",
                    [](CameraRig& r) {
                        pinch(r, {100, 150, 160});
                    },
                    {0.0f, 20.0f, 2.5f, centre}},
        GestureCase{"PinchTogetherStopsAtTheMaximum",
                    [](CameraRig& r) {
                        pinch(r, {300, 200, 100});
                    },
                    {0.0f, 20.0f, 5.5f, centre}},
        GestureCase{"TapMovesNothing",
                    [](CameraRig& r) {
                        drag(r, Pointer::Finger, {300, 250}, {1, 0}, 3);
                    },
                    {0.0f, 20.0f, 4.0f, centre}}),
    [](const auto& info) { return std::string(info.param.name); });

class BlockEverything : public Brenvik::BInput::InputBlocker {
public:
    bool BlockDrag(glm::vec2) override { return true; }
    bool BlockScroll(glm::vec2) override { return true; }
};

TEST(CameraOrbit, BlockingUiKeepsDragsAndScrollsOff) {
    CameraRig rig;
    BlockEverything blocker;
    Brenvik::BInput::InputBlocking::SetBlocker(&blocker);
    drag(rig, Pointer::Finger, {300, 250}, {10, 0}, 12);
    rig.script->scroll(1);
    rig.frame();
    Brenvik::BInput::InputBlocking::SetBlocker(nullptr);
    EXPECT_FLOAT_EQ(rig.orbit->AzimutInput(), 0.0f);
    EXPECT_FLOAT_EQ(rig.orbit->DistanceInput(), 4.0f);
}

TEST(CameraOrbit, ShownViewGlidesToTheRequestAndPlacesTheCamera) {
    CameraRig rig;
    EXPECT_NEAR(rig.orbit->Distance(), 4.0f, kTolerance);
    rig.orbit->DistanceInput(5.0f);
    rig.frame();
    const float afterOne = rig.orbit->Distance();
    EXPECT_GT(afterOne, 4.0f);
    EXPECT_LT(afterOne, 4.5f);
    rig.frames(180); // a critically damped spring of 0.5 s: within 0.1 mm after 3 s
    EXPECT_NEAR(rig.orbit->Distance(), 5.0f, kTolerance);
    // Behind the target along the view: 20° down, so above and in front (−z).
    const glm::vec3 expected =
        centre +
        glm::vec3(0.0f, std::sin(glm::radians(20.0f)), -std::cos(glm::radians(20.0f))) * 5.0f;
    EXPECT_LT(glm::length(rig.cameraObject.transform().position() - expected), kTolerance);
    EXPECT_LT(
        glm::length(rig.cameraObject.transform().forward() - glm::normalize(centre - expected)),
        kTolerance);
}

// Distance and target follow a 0.5 s spring; the angles a 0.25 s spring at most 50°/s.
TEST(CameraOrbit, GlideToAPreset) {
    CameraRig rig;
    engine::SceneObject& other = rig.world.createObject("other");
    other.transform().setPosition({1.0f, 0.5f, 0.0f});
    auto& next = other.addComponent<CameraRig::CameraOrbitPreset>();
    next._fRotateX = 90.0f;
    next._fDistance = 3.0f;
    next._fFOV = 40.0f;
    next._bSetNear = true;
    next._fNear = 0.05f;
    rig.orbit->SetOrbitPreset(&next, true);
    EXPECT_NEAR(rig.orbit->Distance(), 4.0f, kTolerance); // untouched until the next frame
    EXPECT_FLOAT_EQ(rig.lens.fov, 40.0f);
    EXPECT_FLOAT_EQ(rig.lens.nearPlane, 0.05f);
    rig.frames(30);
    EXPECT_NEAR(rig.orbit->Distance(), 3.0f + 0.41f, 0.02f); // (1 + ωt)e^(−ωt) of the way left
    EXPECT_GT(rig.orbit->Azimut(), 10.0f);                   // under way, below 50°/s
    EXPECT_LT(rig.orbit->Azimut(), 25.0f);
    rig.frames(210);
    EXPECT_NEAR(rig.orbit->Distance(), 3.0f, 0.01f);
    EXPECT_NEAR(rig.orbit->Azimut(), 90.0f, 0.1f);
    EXPECT_LT(glm::length(rig.orbit->Target() - glm::vec3(1.0f, 0.5f, 0.0f)), 0.01f);
}

TEST(CameraOrbit, PresetLimitsAndNoPreset) {
    CameraRig rig;
    rig.preset._bRotateXClamp = true;
    rig.preset._fRotateXLeft = -60.0f;
    rig.preset._fRotateXRight = 60.0f;
    rig.orbit->Azimut(100.0f);
    EXPECT_FLOAT_EQ(rig.orbit->Azimut(), 60.0f);
    rig.orbit->Azimut(-130.0f);
    EXPECT_FLOAT_EQ(rig.orbit->Azimut(), -60.0f);
    rig.orbit->ZoomCamera(-10.0f);
    EXPECT_FLOAT_EQ(rig.orbit->DistanceInput(), 1.5f);

    rig.orbit->SetOrbitPreset(nullptr, true); // keeps the view, removes the limits
    EXPECT_FLOAT_EQ(rig.orbit->Azimut(), -60.0f);
    rig.orbit->Azimut(100.0f);
    EXPECT_FLOAT_EQ(rig.orbit->Azimut(), 100.0f);
    rig.orbit->Target({10, 0, 0});
    EXPECT_EQ(rig.orbit->Target(), glm::vec3(10, 0, 0));
    rig.orbit->ZoomCamera(-0.999f);
    EXPECT_GT(rig.orbit->DistanceInput(), 0.0f);
}

TEST(CameraOrbit, PositionAndLookAtDeriveTheAngles) {
    CameraRig rig(false);
    rig.orbit->Target({0, 0, 0});
    rig.orbit->Position({0, 5, 0});
    EXPECT_NEAR(rig.orbit->Elevation(), 90.0f, kTolerance);
    EXPECT_NEAR(rig.orbit->Distance(), 5.0f, kTolerance);
    rig.orbit->Position({-3, 0, 0});
    EXPECT_NEAR(rig.orbit->Elevation(), 0.0f, kTolerance);
    EXPECT_NEAR(rig.orbit->Azimut(), 90.0f, kTolerance);
    EXPECT_LT(glm::length(rig.orbit->Position() - glm::vec3(-3, 0, 0)), kTolerance);
    rig.orbit->LookAt({-3, 0, 4}); // the camera stays, the view turns
    EXPECT_LT(glm::length(rig.orbit->Position() - glm::vec3(-3, 0, 0)), kTolerance);
    EXPECT_NEAR(rig.orbit->Distance(), 4.0f, kTolerance);
}

TEST(CameraOrbit, ManagerStartsTheControllerAndUnregistersItsInput) {
    CameraRig rig;
    EXPECT_EQ(Brenvik::BCamera::CameraManager::CurrentCameraController(), rig.orbit);
    EXPECT_EQ(Brenvik::BCamera::CameraManager::CurrentCameraLens(), &rig.lens);
    EXPECT_EQ(rig.manager->CameraControllers().size(), 1u);
    EXPECT_TRUE(rig.processor.IsAxisBound("Mouse ScrollWheel"));
    rig.world.destroyImmediate(rig.manager->sceneObject());
    EXPECT_FALSE(rig.processor.IsAxisBound("Mouse ScrollWheel"));
}

TEST(CameraOrbit, SwitchClearColor) {
    CameraRig rig;
    rig.orbit->SwitchClearColor(true); // no settings: logged, the state still changes
    EXPECT_TRUE(rig.orbit->LightSwitchState);
    rig.orbit->lightSwitchSettings = std::make_shared<Brenvik::BCamera::CameraBackgroundColours>();
    rig.orbit->SwitchClearColor(true);
    EXPECT_EQ(rig.lens.background, rig.orbit->lightSwitchSettings->backgroundColorLightSwitchOn);
    rig.orbit->SwitchClearColor(false);
    EXPECT_EQ(rig.lens.background, glm::vec4(1.0f));
    EXPECT_FALSE(rig.orbit->LightSwitchState);
}

struct ClampCase {
    float angle, left, right, expected;
};

TEST(MathHelper, AngleClampsThroughTheNearerBound) {
    const ClampCase cases[] = {
        {100, -60, 60, 60},    {-130, -60, 60, -60}, {30, -60, 60, 30},
        {170, 150, -150, 170}, {10, 150, -150, 150}, {-10, 150, -150, -150},
    };
    for (const ClampCase& c : cases) {
        EXPECT_FLOAT_EQ(MathHelper::ClampAngleNegative180Positive180(c.angle, c.left, c.right),
                        c.expected)
            << c.angle << " in " << c.left << ".." << c.right;
    }
    EXPECT_FLOAT_EQ(MathHelper::ModAngle(270.0f), -90.0f);
    EXPECT_FLOAT_EQ(MathHelper::ModAngle(-540.0f), -180.0f);
    EXPECT_FLOAT_EQ(MathHelper::ClampAngle(-400.0f, -90.0f, 90.0f), -40.0f);
}

TEST(CameraOrbitPreset, ApplyParametersClampsTheStartElevation) {
    CameraRig rig;
    rig.preset._fRotateY = 95.0f;
    rig.preset._bIsOrtho = true;
    rig.preset._bAutoClippingPlanes = true;
    engine::SceneObject& preview = rig.world.createObject("preview");
    RecordingLens& lens = preview.addComponent<RecordingLens>();
    rig.preset.ApplyParameters(&lens, &preview.transform());
    EXPECT_FLOAT_EQ(rig.preset._fRotateY, 80.0f);
    EXPECT_TRUE(lens.orthographic);
    EXPECT_NEAR(lens.orthographicSize, std::tan(glm::radians(30.0f)) * 4.0f, kTolerance);
    EXPECT_FLOAT_EQ(lens.nearPlane, 1.5f);
    EXPECT_NEAR(glm::distance(preview.transform().position(), centre), 4.0f, kTolerance);
}

} // namespace
