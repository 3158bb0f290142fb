// The camera following the selected article's preset holder, the viewport above the bottom
// panel, and the small camera behaviours (mouse orbit, pose smoothing, light angle).
#include "BCamera/AdjustLightToCameraAngle.h"
#include "BCamera/CameraOrbitPresetHolder.h"
#include "BCamera/Selection/SetCameraOrbitPreset.h"
#include "BCamera/SmoothCamera.h"
#include "BCamera/SmoothMouseOrbit.h"
#include "BCamera/ViewportRectMod.h"
#include "CameraRig.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/EulerAngles.h"

#include <gtest/gtest.h>

using namespace cameratest;
using namespace Brenvik::BCamera;
using CameraOrbitPreset = Brenvik::BCamera::CameraOrbit::CameraOrbitPreset;

namespace {

// An article with a preset holder on a child and two presets.
struct FollowRig : CameraRig {
    Brenvik::AR::GetSceneObject& tracker =
        world.createObject("selection").addComponent<Brenvik::AR::GetSceneObject>();
    engine::SceneObject& lamp = world.createObject("lamp");
    engine::SceneObject& holderObject = world.createObject("views", lamp.transform());
    CameraOrbitPresetHolder& holder = holderObject.addComponent<CameraOrbitPresetHolder>();
    CameraOrbitPreset& near = makePreset("near", 2.0f);
    CameraOrbitPreset& far = makePreset("far", 5.0f);
    SetCameraOrbitPreset* follower = nullptr;

    FollowRig() {
        lamp.addComponent<Brenvik::Zelvar::ArticleInstance>();
        holder.SetCameraOrbitPresetCurrent(&near);
        engine::SceneObject& object = world.createObject("follow");
        engine::World::BuildScope scope(world); // the tracker is set before onCreate
        follower = &object.addComponent<SetCameraOrbitPreset>();
        follower->_getSceneObject = engine::Ref<Brenvik::AR::GetSceneObject>(&tracker);
    }
    CameraOrbitPreset& makePreset(const char* name, float distance) {
        auto& p =
            world.createObject(name, holderObject.transform()).addComponent<CameraOrbitPreset>();
        p._fDistance = distance;
        return p;
    }
};

TEST(SetCameraOrbitPreset, FollowsTheSelectedArticlesHolder) {
    FollowRig rig;
    rig.tracker.SetSceneObjectSelected(&rig.lamp);
    EXPECT_EQ(rig.orbit->cameraOrbitPreset(), &rig.near);
    EXPECT_FLOAT_EQ(rig.orbit->DistanceInput(), 2.0f); // a glide: the request moves,
    EXPECT_FLOAT_EQ(rig.orbit->Distance(), 4.0f);      // the shown view follows
    rig.holder.SetCameraOrbitPresetCurrent(&rig.far);
    EXPECT_FLOAT_EQ(rig.orbit->DistanceInput(), 5.0f);

    rig.tracker.SetSceneObjectSelected(nullptr); // the camera stays, the holder is let go
    rig.holder.SetCameraOrbitPresetCurrent(&rig.near);
    EXPECT_EQ(rig.orbit->cameraOrbitPreset(), &rig.far);
    EXPECT_FLOAT_EQ(rig.orbit->DistanceInput(), 5.0f);
}

class PanelHeight : public engine::Component, public UIPanelHeight {
public:
    float height = 100.0f;
    float SizeDeltaHeight() const override { return height; }
};

TEST(ViewportRectMod, LeavesTheBottomPanelFreeTwoFramesAfterAHeightChange) {
    CameraRig rig;
    engine::SceneObject& panel = rig.world.createObject("panel");
    panel.addComponent<PanelHeight>();
    panel.transform().setLocalScale({1.0f, 0.5f, 1.0f}); // 50 of the 500 pixels
    auto& mod = rig.world.createObject("viewport").addComponent<ViewportRectMod>();
    mod._rectViewport = {0.1f, 0.0f, 0.8f, 1.0f};
    mod._rectTransformUIMainPanel = engine::Ref<engine::SceneObject>(&panel);
    rig.frames(2);
    EXPECT_EQ(rig.lens.viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    rig.frame();
    EXPECT_EQ(rig.lens.viewport, glm::vec4(0.1f, 0.1f, 0.8f, 0.9f));
    rig.script->setWindowSize({500, 1000}); // turned upright
    rig.frames(3);
    EXPECT_EQ(rig.lens.viewport, glm::vec4(0.1f, 0.05f, 0.8f, 0.95f));
}

TEST(SmoothMouseOrbit, TurnsClampsAndZoomsWithTheWheelAndPinch) {
    CameraRig rig(false);
    engine::SceneObject& camera = rig.world.createObject("simple camera");
    auto& orbit = camera.addComponent<SmoothMouseOrbit>();
    orbit.autoRotate = true;
    rig.frames(5);
    EXPECT_FLOAT_EQ(orbit.startX, 0.0f); // without a target nothing happens

    engine::SceneObject& target = rig.world.createObject("target");
    orbit.target = engine::Ref<engine::SceneObject>(&target);
    orbit.autoRotate = false;
    rig.script->moveMouse({100, 100});
    rig.script->pressMouse(0);
    rig.frame();
    rig.script->moveMouse({100, 400}); // 300 px up: Mouse Y 30 → elevation −72, clamped
    rig.frame();
    rig.script->releaseMouse(0);
    rig.script->scroll(10); // axis 1: one unit closer
    rig.frame();
    EXPECT_FLOAT_EQ(orbit.startY, -20.0f);
    EXPECT_FLOAT_EQ(orbit.distance, 4.0f);
    rig.frames(180);
    EXPECT_NEAR(orbit.ySmooth, -20.0f, 0.01f);
    EXPECT_NEAR(glm::distance(camera.transform().position(), glm::vec3(0.0f)), 4.0f, 1e-3f);

    // Two fingers spreading by 100 px: one unit closer. A resting finger does not turn.
    rig.script->touchDown(0, {400, 250});
    rig.script->touchDown(1, {600, 250});
    rig.frame();
    rig.script->touchMove(1, {700, 250});
    rig.frame();
    EXPECT_FLOAT_EQ(orbit.distance, 3.0f);
    const float x = orbit.startX;
    rig.frames(3);
    EXPECT_FLOAT_EQ(orbit.startX, x);
}

TEST(SmoothCamera, AveragesTheLastPosesOfItsWindow) {
    engine::World world;
    engine::SceneObject& camera = world.createObject("ar camera");
    auto& smooth = camera.addComponent<SmoothCamera>();
    smooth.UpdateSmoothingFrameCnt(3);
    world.step(0.02f);
    EXPECT_EQ(camera.transform().position(), glm::vec3(0.0f)); // nothing before the first step
    for (int i = 1; i <= 5; ++i) {
        camera.transform().setPosition({float(i), 0.0f, 0.0f});
        smooth.OnTrackablesUpdated();
    }
    EXPECT_FLOAT_EQ(smooth.smoothedPosition.x, 4.0f); // (3 + 4 + 5) / 3
    world.step(0.02f);
    EXPECT_FLOAT_EQ(camera.transform().position().x, 4.0f);

    auto& setter = world.createObject("slider").addComponent<SetCameraSmoothing>();
    setter.smoothy = engine::Ref<SmoothCamera>(&smooth);
    setter.SetSmoothingValue(12.7f);
    EXPECT_EQ(smooth.smoothingFrames, 10);
    setter.SetSmoothingValue(-1.0f);
    EXPECT_EQ(smooth.smoothingFrames, 0);
    EXPECT_LE(smooth.rotations.size(), 1u); // a smaller window acts at once
}

TEST(AdjustLightToCameraAngle, TiltsTheLightByTheCamerasPitch) {
    engine::World world;
    engine::SceneObject& camera = world.createObject("camera");
    engine::SceneObject& light = world.createObject("light");
    auto& adjust = light.addComponent<AdjustLightToCameraAngle>();
    adjust.currentCamera = engine::Ref<engine::SceneObject>(&camera);
    adjust.CameraMaxAngle = 60.0f;
    adjust.LightMaxAngle = 50.0f;
    adjust.LightMinAngle = 20.0f;
    adjust.boostAngle = 1.5f;
    const std::pair<float, float> cases[] = {{0, 75}, {30, 52.5f}, {80, 30}, {-20, 75}};
    for (const auto& [pitch, expected] : cases) {
        camera.transform().setRotation(engine::eulerDegreesToQuat({pitch, 0.0f, 0.0f}));
        world.step(0.02f);
        EXPECT_NEAR(adjust.desiredLightAngle, expected, 1e-3f) << "pitch " << pitch;
    }
}

} // namespace
