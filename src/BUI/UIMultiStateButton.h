#pragma once
// Buttons that cycle through several states (open/closed, selected or not, one of n views), each
// state showing its own objects, and a component that shows an object in chosen states.
//
//     auto& button = object.addComponent<Brenvik::BUI::UIMultiStateButton>(); // beside a Button
//     button._states = {{closedIcon}, {openIcon}};
//     button._onStateChanged.addListener([](UIMultiStateButton&, int state) { ... });
//     button.SetState(1);       // shows state 1, raises _onStateChanged and _onStateChangedEvent
//
// State numbers wrap on every write: a negative one is the last state, one at or beyond the
// count is 0; a button without states ignores writes. SetState changes only when different;
// StateForce always stores, shows and raises; StateNoEvent shows without events. A click (and
// Button::press, which raises the same onClick) advances the state in SelfDriven mode; in Bound
// mode it only raises _onStateChangeRequest with the next state and the scene decides.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"

#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
}

namespace Brenvik::BUI {

enum class EUIMultiStateButtonMode { SelfDriven = 0, Bound = 1 };
ENGINE_REFLECT_ENUM(EUIMultiStateButtonMode, SelfDriven, Bound)
enum class EUIMultiStateButtonStartState {
    DontSet = 0,
    ForceSetCurrentState = 1,
    ForceSetCustomState = 2
};
ENGINE_REFLECT_ENUM(EUIMultiStateButtonStartState, DontSet, ForceSetCurrentState,
                    ForceSetCustomState)

// The objects shown while a state is current.
struct UIMultiStateButtonState {
    engine::Ref<engine::SceneObject> _transform;
    std::vector<engine::Ref<engine::SceneObject>> _transforms;
    static const engine::FieldTable<UIMultiStateButtonState>& fieldTable();
};

class UIMultiStateButton : public engine::Component {
public:
    EUIMultiStateButtonStartState _eUIMultiStateButtonStartState =
        EUIMultiStateButtonStartState::ForceSetCurrentState;
    int _iStateInitial = 0;
    std::vector<UIMultiStateButtonState> _states;
    int _iState = 0;
    engine::Ref<engine::ui::Button> _uiButton; // found on the same object when not set
    EUIMultiStateButtonMode _mode = EUIMultiStateButtonMode::SelfDriven;
    engine::Event<UIMultiStateButton&, int> _onStateChanged; // code listeners
    engine::BoundEvent<int> _onStateChangeRequest;           // Bound mode: what a click asks
    engine::BoundEvent<int> _onStateChangedEvent;

    int State() const { return _iState; }
    int StateCount() const { return static_cast<int>(_states.size()); }
    void SetState(int value);
    void StateForce(int value);
    void StateNoEvent(int value);
    // What a click on the button does.
    void Click();

    const char* typeName() const override { return "UIMultiStateButton"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    bool wrap(int& value) const;
    void show();
    void bindClick();
    engine::Ref<engine::ui::Button> _boundButton;
    engine::ListenerId _clickListener = 0;
};

// Shows an object (its own when none is set) in the listed states of a button, hides it otherwise.
class UIMultiStateButtonEnableOnState : public engine::Component {
public:
    engine::Ref<UIMultiStateButton> _uiMultiStateButton;
    engine::Ref<engine::SceneObject> _go;
    std::vector<int> _iStatesEnabled;

    void Apply(int state);
    const char* typeName() const override { return "UIMultiStateButtonEnableOnState"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<UIMultiStateButton> _listening;
    engine::ListenerId _listener = 0;
};

} // namespace Brenvik::BUI
