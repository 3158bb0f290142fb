/*
 * Each enable starts two routines that run side by side: one puts the rectangle over the selected
 * article frame by frame, the other waits and then deactivates the object. That deactivation also
 * makes the first routine's loop condition false.
 */
#include "ui/AnimOnEnable.h"

#include "BCamera/CameraManager.h"
#include "BCamera/EngineCameraLens.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/UITextTools.h"

namespace Brenvik::UI {

namespace {

// The cast gives null for a missing lens as well as for a lens of another kind, so both fall
// through to the scene's first camera, as does a lens that has no camera.
engine::Camera* CurrentCamera(const engine::World& world) {
    if (auto* lens =
            dynamic_cast<BCamera::EngineCameraLens*>(BCamera::CameraManager::CurrentCameraLens())) {
        if (engine::Camera* camera = lens->EngineCamera()) {
            return camera;
        }
    }
    return world.findFirst<engine::Camera>();
}

} // namespace

void AnimOnEnable::onStart() {
    if (!anim) {
        anim = sceneObject().getComponent<engine::Animator>();
    }
}

void AnimOnEnable::onEnable() {
    startRoutine(follow());
    startRoutine(hideLater());
}

void AnimOnEnable::place() {
    engine::ui::RectTransform* rect = parentTransform.get();
    AR::GetSceneObject* selection = objectSelectionScript.get();
    engine::SceneObject* selected = selection ? selection->SceneObjectSelected() : nullptr;
    // The camera stays null without a selection, so the check below also guards the use of
    // selected.
    engine::Camera* camera = selected ? CurrentCamera(world()) : nullptr;
    if (!rect || !camera) {
        return;
    }
    const glm::vec3 screen = camera->worldToScreenPoint(selected->transform().position());
    // Otherwise the rectangle keeps its last position.
    if (screen.z > 0.0f) { // in front of the camera
        PlaceAtScreen(*rect, {screen.x, screen.y});
    }
}

engine::Routine<> AnimOnEnable::follow() {
    while (sceneObject().activeInHierarchy()) {
        place();
        co_await engine::nextFrame();
    }
}

engine::Routine<> AnimOnEnable::hideLater() {
    co_await engine::waitSeconds(animDuration);
    sceneObject().setActive(false);
}

} // namespace Brenvik::UI
