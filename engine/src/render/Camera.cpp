#include "engine/render/Camera.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::setTargetSize(int width, int height) {
    m_targetWidth = std::max(width, 0);
    m_targetHeight = std::max(height, 0);
}

PixelRect Camera::pixelRect() const {
    const float w = static_cast<float>(m_targetWidth);
    const float h = static_cast<float>(m_targetHeight);
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f) * w;
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f) * h;
    const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f) * w;
    const float y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f) * h;
    PixelRect result;
    result.x = static_cast<int>(std::lround(x0));
    result.y = static_cast<int>(std::lround(y0));
    result.width = std::max(0, static_cast<int>(std::lround(x1)) - result.x);
    result.height = std::max(0, static_cast<int>(std::lround(y1)) - result.y);
    return result;
}

float Camera::aspect() const {
    const PixelRect pixels = pixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) {
        return 1.0f;
    }
    return static_cast<float>(pixels.width) / static_cast<float>(pixels.height);
}

glm::mat4 Camera::viewMatrix() const {
    // The camera's frame without scale, turned half a turn about y so that its +z (forward)
    // becomes the view's -z and its +y stays up.
    const Transform& pose = transform();
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), pose.position()) * glm::mat4_cast(pose.rotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    const float near = std::max(nearClipPlane, 1e-5f);
    const float far = std::max(farClipPlane, near * 1.001f);
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, near, far);
    }
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    glm::mat4 projection = glm::perspective(glm::radians(fov), aspect(), near, far);
    // The shift in clip space: x' = x + shift·w, so the device coordinates move by the shift.
    projection[2][0] -= lensShift.x;
    projection[2][1] -= lensShift.y;
    return projection;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    const Ray ray = viewportPointToRay({viewport.x, viewport.y});
    // The ray's direction against the view axis: how far along the ray one metre of depth is.
    const glm::vec3 axis = glm::normalize(transform().forward());
    const glm::vec3 onAxisStart = ray.origin;
    const float startDepth = glm::dot(onAxisStart - transform().position(), axis);
    const float perMetre = glm::dot(ray.direction, axis);
    const float along = perMetre > 1e-6f ? (viewport.z - startDepth) / perMetre : 0.0f;
    return ray.at(along);
}

glm::vec2 Camera::screenToViewportPoint(const glm::vec2& screen) const {
    const PixelRect pixels = pixelRect();
    const float w = pixels.width > 0 ? static_cast<float>(pixels.width) : 1.0f;
    const float h = pixels.height > 0 ? static_cast<float>(pixels.height) : 1.0f;
    return {(screen.x - static_cast<float>(pixels.x)) / w,
            (screen.y - static_cast<float>(pixels.y)) / h};
}

glm::vec2 Camera::viewportToScreenPoint(const glm::vec2& viewport) const {
    const PixelRect pixels = pixelRect();
    return {static_cast<float>(pixels.x) + viewport.x * static_cast<float>(pixels.width),
            static_cast<float>(pixels.y) + viewport.y * static_cast<float>(pixels.height)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = worldToViewportPoint(world);
    const glm::vec2 screen = viewportToScreenPoint({viewport.x, viewport.y});
    return {screen.x, screen.y, viewport.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 viewport = screenToViewportPoint({screen.x, screen.y});
    return viewportToWorldPoint({viewport.x, viewport.y, screen.z});
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    const glm::mat4 inverse = glm::inverse(viewProjectionMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const glm::vec3 direction = glm::vec3(farPoint - nearPoint);
    const float length = glm::length(direction);
    return Ray{glm::vec3(nearPoint),
               length > 0.0f ? direction / length : glm::normalize(transform().forward())};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

bool Camera::showsLayer(int layer) const {
    return layer >= 0 && layer < 32 && (cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

} // namespace engine
