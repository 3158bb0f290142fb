#include "model-behaviours/Lights/LightSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

void LightSwitch::onStart() {
    if (!animator) {
        animator = sceneObject().getComponent<engine::Animator>();
    }
    if (engine::Animator* controller = animator.get()) {
        controller->setEnabled(false);
    } else {
        engine::log::error(
            "[LightSwitch] No Animator found on " + sceneObject().name() + " nor set", this);
    }
    if (engine::SceneObject* effect = LightFX.get()) {
        effect->setActive(false);
    } else {
        engine::log::error("LightSwitch -> LightFX Object not Found!", this);
    }
}

void LightSwitch::SetSwitchedOn(bool on) {
    _bSwitchedOn = on;
    if (engine::SceneObject* effect = LightFX.get()) {
        effect->setActive(on);
    }
    if (engine::Animator* controller = animator.get()) {
        controller->setEnabled(true);
        controller->resetTrigger(on ? _sTriggerOff : _sTriggerOn);
        controller->setTrigger(on ? _sTriggerOn : _sTriggerOff);
    }
}

} // namespace Brenvik::ModelBehaviours
