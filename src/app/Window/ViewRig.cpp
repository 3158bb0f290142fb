/*
 * Creates the input processor, camera, orbit and a fallback preset once, then answers each aiming
 * call by giving the orbit a preset. An article with its own preset supplies it directly;
 * otherwise a pose is computed from the article or a sphere and written into the single fallback
 * preset. The view size is read at each such computation, so a resize affects the framing only at
 * the next aim.
 */
#include "app/Window/ViewRig.h"

#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "BCamera/CameraOrbitPreset.h"
#include "BCamera/EngineCameraLens.h"
#include "BInput/InputProcessor.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

namespace Brenvik::App {

using BCamera::CameraOrbit::CameraOrbit;
using BCamera::CameraOrbit::CameraOrbitPreset;

// The rig keeps plain pointers to components that live in the world, so it must not be used after
// the world is gone.
ViewRig::ViewRig(engine::World& world, ViewSize viewSize) : _viewSize(std::move(viewSize)) {
    world.createObject("Input").addComponent<BInput::InputProcessor>();
    engine::SceneObject& cameraObject = world.createObject("Camera");
    _camera = &cameraObject.addComponent<engine::Camera>();
    _camera->fieldOfView = kFieldOfView;
    _camera->clearFlags = engine::CameraClearFlags::SolidColor;
    _camera->backgroundColor = {0.93f, 0.93f, 0.93f, 1.0f};
    _camera->nearClipPlane = 0.02f;
    _camera->farClipPlane = 200.0f;
    cameraObject.addComponent<BCamera::EngineCameraLens>();
    _orbit = &cameraObject.addComponent<CameraOrbit>();
    _presetObject = &world.createObject("ArticleView");
    _fallbackPreset = &_presetObject->addComponent<CameraOrbitPreset>();
    // The box shares the preset's object, so moving that object to a new centre moves both.
    _bounds = &_presetObject->addComponent<engine::BoxCollider>();
    auto& manager = world.createObject("Cameras").addComponent<BCamera::CameraManager>();
    manager._ccCameraController = _orbit;
}

void ViewRig::AimAtArticle(const Zelvar::ArticleInstance& instance, bool glide) {
    if (CameraOrbitPreset* own =
            instance.sceneObject().getComponentInChildren<CameraOrbitPreset>(true)) {
        _orbit->SetOrbitPreset(own, glide);
        return;
    }
    Zelvar::PhotoSettings framing;
    framing.fieldOfView = kFieldOfView;
    const glm::ivec2 size = _viewSize();
    // At least one pixel each way, so a view of size zero still gives a finite aspect ratio.
    framing.width = std::max(size.x, 1);
    framing.height = std::max(size.y, 1);
    glm::vec3 centre{0.0f};
    const Zelvar::OrbitPose pose = Zelvar::ArticlePhotoStudio::Framing(instance, framing, &centre);
    AimAtPose(centre, pose.azimuthDegrees, pose.polarDegrees, pose.radius, glide);
}

// A sphere just touches the view cone at radius / sin(half angle), and 1.08 adds a margin. Radius
// 1 in a square view has a half angle of 15 degrees, so the distance is 3.86 * 1.08, about 4.17.
void ViewRig::AimAtSphere(glm::vec3 centre, float radius, bool glide) {
    const glm::ivec2 size = _viewSize();
    const float aspect = float(std::max(size.x, 1)) / float(std::max(size.y, 1));
    const float halfVertical = glm::radians(kFieldOfView) * 0.5f;
    // In an upright view the width is the tighter side: aspect 0.5 narrows the half angle from 15
    // to about 7.6 degrees, which nearly doubles the distance.
    const float half = std::min(halfVertical, std::atan(std::tan(halfVertical) * aspect));
    const Zelvar::OrbitPose angles;
    // The floor keeps the distance above zero for an empty model.
    const float distance = std::max(radius, 1e-4f) / std::sin(half) * 1.08f;
    // Small or large models: the clip planes follow the distance.
    _camera->nearClipPlane = std::max(distance * 0.4f - radius * 2.5f, distance * 1e-3f);
    // Reaches past the model at the farthest zoom, 2.5 times the distance: radius 1 at 4.17 gives
    // about 15.4. The near plane above starts from the closest zoom, 0.4 times, and falls back to
    // a thousandth of the distance when the radius term makes it negative, as in this example.
    _camera->farClipPlane = distance * 2.5f + radius * 4.0f + 1.0f;
    AimAtPose(centre, angles.azimuthDegrees, angles.polarDegrees, distance, glide);
}

void ViewRig::AimAtPose(glm::vec3 centre, float azimuthDegrees, float polarDegrees, float radius,
                        bool glide) {
    _presetObject->transform().setPosition(centre);
    // The photograph's azimuth counts from +z, the orbit's puts the camera at −z.
    _fallbackPreset->_fRotateX = azimuthDegrees + 180.0f;
    // The polar angle is measured from straight up, the preset's from the horizon: 70 becomes 20.
    _fallbackPreset->_fRotateY = 90.0f - polarDegrees;
    _fallbackPreset->_fDistance = radius;
    // AimAtSphere derives its clip planes from these same factors, 0.4 and 2.5, so change them
    // together.
    _fallbackPreset->_fDistanceMin = radius * 0.4f;
    _fallbackPreset->_fDistanceMax = radius * 2.5f;
    _fallbackPreset->_fFOV = kFieldOfView;
    _bounds->size = glm::vec3(radius); // pans keep the target near the model
    // The same preset object is reused for each pose, so its fields are filled in before it is
    // handed over.
    _orbit->SetOrbitPreset(_fallbackPreset, glide);
}

} // namespace Brenvik::App
