// A 3D view read from a file with the product's registered components: the manager starts the
// orbit camera on its initial preset, bounded by the preset's collider, and the wheel reaches it.
#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "BInput/InputProcessor.h"
#include "CameraRig.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kView = R"({
    "name": "View",
    "children": [
        {"name": "Input", "components": [{"type": "InputProcessor", "fields": {"MouseButtonCount": 2}}]},
        {"name": "Stool", "position": [0, 0.5, 0], "components": [
            {"type": "CameraOrbitPreset", "id": "preset", "fields": {
                "_fDistance": 3, "_fRotateY": 30, "_fDistanceMin": 2, "_fDistanceMax": 4}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
        {"name": "Camera", "components": [
            {"type": "RecordingLens"},
            {"type": "CameraOrbit", "id": "orbit", "fields": {
                "_cameraOrbitPresetInit": {"ref": "preset"},
                "_cameraInputSensitivityMouse": {"_fZoom": 2},
                "_cameraSmoothingCurrent": {"_fSmoothTimeDistance": 0.1}}}]},
        {"name": "Cameras", "components": [
            {"type": "CameraManager", "fields": {"_ccCameraController": {"ref": "orbit"}}}]}
    ]
})";

TEST(CameraTemplate, ReadsAndRunsTheView) {
    engine::CapturingLogSink log;
    engine::ComponentRegistry registry;
    Brenvik::Zelvar::RegisterZelvarComponents(registry);
    registry.add<cameratest::RecordingLens>("RecordingLens");
    engine::World world;
    auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{800, 600});
    engine::ScriptedInputSource& script = *source;
    engine::Input input(world, std::move(source));
    auto view = engine::ObjectTemplate::fromText(world, kView, "View", registry);
    ASSERT_TRUE(view);
    ASSERT_NE(engine::instantiate(*view, nullptr, registry), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.dump();

    auto* orbit = dynamic_cast<Brenvik::BCamera::CameraOrbit::CameraOrbit*>(
        Brenvik::BCamera::CameraManager::CurrentCameraController());
    ASSERT_NE(orbit, nullptr);
    EXPECT_FLOAT_EQ(orbit->Distance(), 3.0f);
    EXPECT_FLOAT_EQ(orbit->Elevation(), 30.0f);
    orbit->TargetInput(orbit->ClosestPointOnCollider({5, 0.5f, 0})); // inside the stool's box
    EXPECT_EQ(orbit->TargetInput(), glm::vec3(0.5f, 0.5f, 0));

    script.scroll(1); // axis 0.1 × zoom 2: a fifth closer
    world.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(orbit->DistanceInput(), 2.4f);
    for (int i = 0; i < 60; ++i) {
        world.step(1.0f / 60.0f);
    }
    EXPECT_NEAR(orbit->Distance(), 2.4f, 1e-3f);
}

} // namespace
