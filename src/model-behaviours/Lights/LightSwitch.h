#pragma once
// A lamp's light switch. At start the lamp is off: its animation controller (set, or the one on
// this object) is disabled and its light effect object hidden. SetSwitchedOn turns both on or
// off: the effect object follows, the controller is enabled and told the trigger of the new
// state.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"

#include <string>

namespace Brenvik::ModelBehaviours {

class LightSwitch : public engine::Component {
public:
    const char* typeName() const override { return "LightSwitch"; }

    void SetSwitchedOn(bool on);
    bool SwitchedOn() const { return _bSwitchedOn; }

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> LightFX;
    std::string _sTriggerOn = "On";
    std::string _sTriggerOff = "Off";

protected:
    void onStart() override;

private:
    bool _bSwitchedOn = false;
};

} // namespace Brenvik::ModelBehaviours
