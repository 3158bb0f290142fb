#pragma once
// A 3D-view scene for camera tests: scripted input on a 1000 × 500 window, the input processor,
// a camera object with a recording lens and the orbit camera, a preset with a box collider, and
// the camera manager that starts the camera. Frames run with a fixed 1/60 s clock.

#include "BCamera/CameraLens.h"
#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "BCamera/CameraOrbitPreset.h"
#include "BInput/InputProcessor.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace cameratest {

// Records what the controllers set on the camera.
class RecordingLens : public engine::Component, public Brenvik::BCamera::CameraLens {
public:
    float fov = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    glm::vec4 background{0.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    bool cameraEnabled = true;
    int projectionResets = 0;

    float FieldOfView() const override { return fov; }
    void SetFieldOfView(float degrees) override { fov = degrees; }
    void ResetProjectionMatrix() override { ++projectionResets; }
    void SetNearClipPlane(float distance) override { nearPlane = distance; }
    void SetFarClipPlane(float distance) override { farPlane = distance; }
    void SetOrthographic(bool value) override { orthographic = value; }
    void SetOrthographicSize(float size) override { orthographicSize = size; }
    void SetBackgroundColor(const glm::vec4& color) override { background = color; }
    glm::vec4 Viewport() const override { return viewport; }
    void SetViewport(const glm::vec4& rect) override { viewport = rect; }
    void SetCameraEnabled(bool enabled) override { cameraEnabled = enabled; }
};

struct CameraRig {
    using CameraOrbit = Brenvik::BCamera::CameraOrbit::CameraOrbit;
    using CameraOrbitPreset = Brenvik::BCamera::CameraOrbit::CameraOrbitPreset;

    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input{world, makeSource()};
    Brenvik::BInput::InputProcessor& processor =
        world.createObject("input").addComponent<Brenvik::BInput::InputProcessor>();
    engine::SceneObject& article = world.createObject("article");
    CameraOrbitPreset& preset = article.addComponent<CameraOrbitPreset>();
    engine::BoxCollider& bounds = article.addComponent<engine::BoxCollider>();
    engine::SceneObject& cameraObject = world.createObject("camera");
    RecordingLens& lens = cameraObject.addComponent<RecordingLens>();
    CameraOrbit* orbit = nullptr;
    Brenvik::BCamera::CameraManager* manager = nullptr;

    // The preset: centre (0, 1, 0), start view 4 m away at 20° elevation; the target stays in a
    // 2 m box around the centre.
    explicit CameraRig(bool withPreset = true) {
        article.transform().setPosition({0.0f, 1.0f, 0.0f});
        preset._fDistance = 4.0f;
        preset._fRotateY = 20.0f;
        bounds.size = glm::vec3(2.0f);
        orbit = &cameraObject.addComponent<CameraOrbit>();
        if (withPreset) {
            orbit->SetOrbitPreset(&preset, false);
        }
        manager = &world.createObject("cameras").addComponent<Brenvik::BCamera::CameraManager>();
        frame();
    }
    std::unique_ptr<engine::InputSource> makeSource() {
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{1000, 500});
        script = source.get();
        return source;
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
};

} // namespace cameratest
