#include "BCamera/ViewportRectMod.h"

#include "BCamera/CameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace Brenvik::BCamera {

namespace {
int screenHeight() {
    const engine::Input* input = engine::Input::current();
    return input ? static_cast<int>(input->screenSize().y) : 0;
}
} // namespace

void ViewportRectMod::onStart() {
    restart();
}

void ViewportRectMod::onUpdate() {
    const int height = screenHeight();
    if (height != _iHeight) {
        _iHeight = height;
        restart();
    }
}

void ViewportRectMod::restart() {
    stopAllRoutines();
    startRoutine([](ViewportRectMod* self) -> engine::Routine<void> {
        co_await engine::nextFrame();
        co_await engine::nextFrame();
        self->SetRect();
    }(this));
}

void ViewportRectMod::SetRect() {
    CameraController* controller = CameraManager::CurrentCameraController();
    CameraLens* lens = controller ? controller->Camera() : nullptr;
    if (!lens) {
        engine::log::warning("[ViewportRectMod.SetRect] No camera manager", this);
        return;
    }
    const UIPanelHeight* panel = nullptr;
    if (engine::SceneObject* object = _rectTransformUIMainPanel.get()) {
        for (const auto& component : object->components()) {
            if ((panel = dynamic_cast<const UIPanelHeight*>(component.get()))) {
                break;
            }
        }
    }
    const int height = screenHeight();
    if (panel && height > 0) {
        const float a = panel->SizeDeltaHeight() *
                        _rectTransformUIMainPanel->transform().lossyScale().y /
                        static_cast<float>(height);
        _rectViewport.y = a;
        _rectViewport.w = 1.0f - a;
    }
    lens->SetViewport(_rectViewport);
}

} // namespace Brenvik::BCamera
