#pragma once
// A camera as a component: how it projects (perspective or orthographic), what it clears to,
// which layers it shows and where on its target it draws; and the maths between world, viewport
// and screen points. Nothing is drawn here: a renderer reads this state (gpu/SceneRenderer.h).
//
//     auto& camera = world.createObject("Camera").addComponent<Camera>();
//     camera.transform().setPosition({0, 1, 3});
//     camera.transform().lookAt({0, 0.5f, 0});
//     camera.setTargetSize(1280, 720);
//     glm::vec3 p = camera.worldToScreenPoint({0, 0.5f, 0}); // pixels, bottom left; z metres
//     Ray ray = camera.screenPointToRay({640, 360});
//
// Conventions: the camera looks along its +z with its +y up. The world is right-handed (as glTF
// is), so the camera's -x is screen right. Screen points are pixels of the target with the
// origin at its bottom left; the viewport rectangle is (x, y, width, height) as fractions of the
// target, also from the bottom left; viewport points are fractions of that rectangle. The z of a
// screen or viewport point is the distance in metres in front of the camera along its view axis.
//
// Scene-file fields: "fieldOfView" (vertical, degrees), "nearClipPlane", "farClipPlane",
// "clearFlags" ("Skybox", "SolidColor", "Depth", "Nothing"), "backgroundColor", "cullingMask"
// (layer bits), "rect" ([x, y, width, height]), "orthographic", "orthographicSize" (half the
// view's height in metres) and "depth" (drawing order, lower first).

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/data/Ray.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENGINE_REFLECT_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

// A rectangle of pixels with its origin at the bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 0.0f}; // linear RGBA
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    // Moves the picture's centre off the viewport's, in fractions of its half size (x right, y
    // up): what the camera looks at is drawn there, e.g. in the middle of the part of the screen
    // that a side panel leaves free (perspective cameras). Picking and rays follow.
    glm::vec2 lensShift{0.0f, 0.0f};

    // The size in pixels of what the camera draws into (a window or a render texture). The
    // renderer sets it before it draws; code that converts points before then sets it itself.
    void setTargetSize(int width, int height);
    int targetWidth() const { return m_targetWidth; }
    int targetHeight() const { return m_targetHeight; }
    // The viewport rectangle in pixels of the target (the fractions clamped to the target).
    PixelRect pixelRect() const;
    int pixelWidth() const { return pixelRect().width; }
    int pixelHeight() const { return pixelRect().height; }
    // Width over height of the viewport; 1 for an empty one.
    float aspect() const;

    // World to view space, the view looking down its -z (the convention of GL clip space).
    glm::mat4 viewMatrix() const;
    // View to clip space for the viewport's aspect; depth in clip space runs -1 (near) to 1.
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec2 screenToViewportPoint(const glm::vec2& screen) const;
    glm::vec2 viewportToScreenPoint(const glm::vec2& viewport) const;

    // The ray from the near plane through the point, with a unit direction: from the camera's
    // position outwards in perspective, along the view axis when orthographic.
    Ray viewportPointToRay(const glm::vec2& viewport) const;
    Ray screenPointToRay(const glm::vec2& screen) const;

    // Whether the camera shows objects of this layer (0 to 31).
    bool showsLayer(int layer) const;

    const char* typeName() const override { return "Camera"; }

private:
    int m_targetWidth = 1280;
    int m_targetHeight = 720;
};

} // namespace engine
