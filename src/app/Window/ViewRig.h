#pragma once
// The camera rig of the on-screen views (the desktop window and the web page): the scene's
// input processor, a camera with the lens adapter and the orbit camera, and the camera manager
// that starts the orbit. Drag orbits, the secondary button or two fingers pan, the wheel or a
// pinch zoom; the platform only feeds engine::Input and draws the rig's camera.
//
//     engine::Input input(world, std::move(source));      // GlfwInputSource, CanvasInputSource
//     ViewRig rig(world, [&] { return drawingSize(); });  // pixels of the view
//     rig.AimAtArticle(*instance, false);                 // or rig.AimAtSphere(centre, radius)
//     world.step(seconds);                                // each frame, then
//     renderer->render(world, rig.Camera(), *target);
//
// The view comes from the article's own orbit preset when its model has one, else from a preset
// framed to the article's bounds as its photographs are framed (ArticlePhotograph.h), with the
// zoom kept between 0.4 and 2.5 times that distance.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class BoxCollider;
class Camera;
class SceneObject;
class World;
} // namespace engine

namespace Brenvik::BCamera::CameraOrbit {
class CameraOrbit;
class CameraOrbitPreset;
} // namespace Brenvik::BCamera::CameraOrbit

namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::App {

class ViewRig {
public:
    static constexpr float kFieldOfView = 30.0f; // vertical, degrees

    using ViewSize = std::function<glm::ivec2()>;
    ViewRig(engine::World& world, ViewSize viewSize);

    // Eases to the new view when glide is set, else jumps there.
    void AimAtArticle(const Zelvar::ArticleInstance& instance, bool glide);
    // A sphere that fills the view from the photographs' default angles (any model's bounds).
    void AimAtSphere(glm::vec3 centre, float radius, bool glide);

    engine::Camera& Camera() { return *_camera; }
    BCamera::CameraOrbit::CameraOrbit& Orbit() { return *_orbit; }

private:
    // The fallback preset at centre with the photograph's angles (its convention) and radius.
    void AimAtPose(glm::vec3 centre, float azimuthDegrees, float polarDegrees, float radius,
                   bool glide);

    ViewSize _viewSize;
    engine::Camera* _camera = nullptr;
    BCamera::CameraOrbit::CameraOrbit* _orbit = nullptr;
    engine::SceneObject* _presetObject = nullptr;
    BCamera::CameraOrbit::CameraOrbitPreset* _fallbackPreset = nullptr;
    engine::BoxCollider* _bounds = nullptr;
};

} // namespace Brenvik::App
