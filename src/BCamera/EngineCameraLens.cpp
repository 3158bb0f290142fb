#include "BCamera/EngineCameraLens.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::BCamera {

engine::Camera* EngineCameraLens::EngineCamera() const {
    if (engine::Camera* set = camera.get()) {
        return set;
    }
    engine::Camera* own = sceneObject().getComponent<engine::Camera>();
    if (!own && !_reportedMissing) {
        _reportedMissing = true;
        engine::log::error("[EngineCameraLens] No Camera on '" + sceneObject().name() +
                           "': the camera controllers drive nothing");
    }
    return own;
}

engine::Camera* EngineCameraLens::Driven() {
    return EngineCamera();
}

float EngineCameraLens::FieldOfView() const {
    const engine::Camera* driven = EngineCamera();
    return driven ? driven->fieldOfView : 60.0f; // the engine camera's default
}

void EngineCameraLens::SetFieldOfView(float degrees) {
    if (engine::Camera* driven = Driven()) {
        driven->fieldOfView = degrees;
    }
}

void EngineCameraLens::SetNearClipPlane(float distance) {
    if (engine::Camera* driven = Driven()) {
        driven->nearClipPlane = distance;
    }
}

void EngineCameraLens::SetFarClipPlane(float distance) {
    if (engine::Camera* driven = Driven()) {
        driven->farClipPlane = distance;
    }
}

void EngineCameraLens::SetOrthographic(bool orthographic) {
    if (engine::Camera* driven = Driven()) {
        driven->orthographic = orthographic;
    }
}

void EngineCameraLens::SetOrthographicSize(float size) {
    if (engine::Camera* driven = Driven()) {
        driven->orthographicSize = size;
    }
}

void EngineCameraLens::SetBackgroundColor(const glm::vec4& color) {
    if (engine::Camera* driven = Driven()) {
        driven->backgroundColor = color;
    }
}

glm::vec4 EngineCameraLens::Viewport() const {
    const engine::Camera* driven = EngineCamera();
    return driven ? driven->rect : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
}

void EngineCameraLens::SetViewport(const glm::vec4& rect) {
    if (engine::Camera* driven = Driven()) {
        driven->rect = rect;
    }
}

void EngineCameraLens::SetCameraEnabled(bool enabled) {
    if (engine::Camera* driven = Driven()) {
        driven->setEnabled(enabled);
    }
}

} // namespace Brenvik::BCamera
