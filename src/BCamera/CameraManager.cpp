#include "BCamera/CameraManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Brenvik::BCamera {

CameraController* CameraManager::CurrentCameraController() {
    CameraManager* manager = Instance();
    return manager ? manager->_ccCameraController.get() : nullptr;
}

CameraLens* CameraManager::CurrentCameraLens() {
    if (Instance()) {
        CameraController* controller = CurrentCameraController();
        return controller ? controller->Camera() : nullptr;
    }
    engine::World* world = engine::World::current();
    engine::SceneObject* main = world ? world->findWithTag("MainCamera") : nullptr;
    return main ? FindCameraLens(*main) : nullptr;
}

void CameraManager::onCreate() {
    if (!_ccCameraController) {
        _ccCameraController = engine::Ref<CameraController>(world().findFirst<CameraController>());
    }
    CameraController* controller = _ccCameraController.get();
    if (!controller) {
        return;
    }
    controller->Initialize();
    controller->SetEnable(true);
    controller->RegisterInput();
    _onCameraChanged.invoke(*this, controller);
}

void CameraManager::onDestroy() {
    if (CameraController* controller = _ccCameraController.get()) {
        controller->UnregisterInput();
    }
}

} // namespace Brenvik::BCamera
