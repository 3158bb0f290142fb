#include "BCamera/SmoothMouseOrbit.h"

#include "BCamera/CameraSmoothing.h"
#include "BInput/InputBlocking.h"
#include "BUtilities/MathHelper.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace Brenvik::BCamera {

using BInput::InputBlocking;
using BUtilities::MathHelper;

void SmoothMouseOrbit::onLateUpdate() {
    engine::SceneObject* targetObject = target.get();
    const engine::Input* input = engine::Input::current();
    if (!targetObject) {
        return;
    }
    if (autoRotate) {
        startX += 0.1f;
    }
    if (input) {
        if (input->mouseButtonDown(0)) {
            clicked = true;
        }
        if (input->mouseButtonUp(0)) {
            clicked = false;
        }
        const auto& touches = input->touches();
        if (touches.empty()) {
            if (input->mouseButtonDown(0)) {
                _v3PositionPointerDown = glm::vec3(input->mousePosition(), 0.0f);
            }
            if (clicked && !InputBlocking::BlockDrag(glm::vec2(_v3PositionPointerDown))) {
                startX += input->axis("Mouse X") * xSpeed * 0.02f;
                startY -= input->axis("Mouse Y") * ySpeed * 0.02f;
            }
            if (!InputBlocking::BlockDrag(input->mousePosition())) {
                distance = std::clamp(distance - input->axis("Mouse ScrollWheel"), distanceMin,
                                      distanceMax);
            }
            startY = std::clamp(startY, yMinLimit, yMaxLimit);
            if (clampX) {
                startX = std::clamp(startX, xMinLimit, xMaxLimit);
            }
        } else {
            const engine::Touch& first = touches.front();
            if (first.phase == engine::TouchPhase::Began) {
                touchDeltaPosition = glm::vec2(0.0f);
                _v3PositionPointerDown = glm::vec3(first.position, 0.0f);
            } else if (first.phase == engine::TouchPhase::Moved) {
                touchDeltaPosition = first.deltaPosition;
            } else {
                touchDeltaPosition = glm::vec2(0.0f); // a resting finger does not turn
            }
            if (!InputBlocking::BlockDrag(glm::vec2(_v3PositionPointerDown))) {
                startX += touchDeltaPosition.x * xSpeed * 0.005f;
                startY -= touchDeltaPosition.y * ySpeed * 0.005f;
            }
            if (touches.size() == 2) {
                const engine::Touch& a = touches[0];
                const engine::Touch& b = touches[1];
                const float before =
                    glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
                const float now = glm::distance(a.position, b.position);
                // Spreading the fingers brings the camera closer.
                distance = std::clamp(distance + (before - now) * 0.01f, distanceMin, distanceMax);
            }
        }
    }

    const float dt = world().time().deltaTime;
    constexpr float unlimited = std::numeric_limits<float>::infinity();
    xSmooth = SmoothDamp(xSmooth, startX, xVelocity, smoothTime, unlimited, dt);
    ySmooth = SmoothDamp(ySmooth, startY, yVelocity, smoothTime, unlimited, dt);
    if (clampX) {
        xSmooth = MathHelper::ClampAngle(xSmooth, xMinLimit, xMaxLimit);
    }
    ySmooth = MathHelper::ClampAngle(ySmooth, yMinLimit, yMaxLimit);
    const glm::quat rotation = engine::eulerDegreesToQuat({ySmooth, xSmooth, 0.0f});

    engine::Transform& targetTransform = targetObject->transform();
    glm::vec3 targetPosition = targetTransform.position();
    auto tryHeight = [&](float height) {
        if (height >= targetHeightMin && height <= targetHeightMax) {
            targetPosition.y = height;
        }
    };
    if (adjustTargetAuto) {
        targetPosition.y = (distance - 3.0f) * -0.35f * 0.5f + 0.1f;
    }
    if (adjustTargetMouse && input && input->mouseButton(1)) {
        tryHeight(targetPosition.y + input->axis("Mouse Y") * 0.02f);
    }
    if (adjustTargetKey && input) {
        if (input->key(engine::Key::Y) || input->key(engine::Key::Down)) {
            tryHeight(targetPosition.y - 0.02f);
        }
        if (input->key(engine::Key::A) || input->key(engine::Key::Up)) {
            tryHeight(targetPosition.y + 0.02f);
        }
    }
    if (targetPosition != targetTransform.position()) {
        targetTransform.setPosition(targetPosition);
    }

    posSmooth = targetPosition;
    transform().setRotation(rotation);
    transform().setPosition(rotation * glm::vec3(0.0f, 0.0f, -distance) + posSmooth);
}

} // namespace Brenvik::BCamera
