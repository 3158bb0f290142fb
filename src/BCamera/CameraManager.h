#pragma once
// The scene's camera manager: owns the one camera controller, starts it when the scene is
// created and gives every other part the current camera.
//
//     if (CameraManager::Instance()) { CameraManager::CurrentCameraController()->Distance(); }
//     CameraLens* lens = CameraManager::CurrentCameraLens(); // the rule every part follows
//
// Start (when created): the controller set in the scene, else the first active one in the
// loaded scenes; Initialize(), SetEnable(true), RegisterInput(), then _onCameraChanged. Without a
// controller the manager stays idle. When destroyed it unregisters the controller's input.

#include "BCamera/CameraController.h"
#include "BCamera/CameraLens.h"
#include "BUtilities/SingletonComponentNullableInconstant.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"

#include <vector>

namespace Brenvik::BCamera {

class CameraManager : public BUtilities::SingletonComponentNullableInconstant<CameraManager> {
public:
    // (sender, the controller started)
    using CameraChangedEvent = engine::BoundEvent<CameraManager&, CameraController*>;

    const char* typeName() const override { return "CameraManager"; }

    // The controller of Instance(); null without a manager or a controller.
    static CameraController* CurrentCameraController();
    // The current camera: the lens of the current controller when a manager exists, otherwise
    // the lens on the object tagged "MainCamera". Null when there is none.
    static CameraLens* CurrentCameraLens();

    // Exactly one element, the controller (null when it is missing).
    std::vector<CameraController*> CameraControllers() const { return {_ccCameraController.get()}; }

    engine::Ref<CameraController> _ccCameraController;
    CameraChangedEvent _onCameraChanged;

protected:
    void onCreate() override;
    void onDestroy() override;
};

} // namespace Brenvik::BCamera
