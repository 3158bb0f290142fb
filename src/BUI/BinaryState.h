#pragma once
// On/off states for UI panels and menus, wired in scene files.
//
// A BinaryState is a named switch (Active or NotActive) that asks its check listeners before a
// guarded change and announces every change through editor-bound events, to which the scene binds
// what should follow (show a panel, set a button). A BinaryStateGroup keeps several states in
// step: at most a number of them active at once (one more deactivates the earliest activated),
// at least a number (deactivating below it is refused). A state joins a group by having the
// group's HandleBinaryStateChanged bound to its _onStateChanged and
// HandleBinaryStateChangeableCheck bound to its _onStateChangeableCheck:
//
//     "_onStateChanged": [{"target": {"ref": 7}, "method": "HandleBinaryStateChanged"}],
//     "_onStateChangeableCheck": [{"target": {"ref": 7}, "method":
//     "HandleBinaryStateChangeableCheck"}]
//
//     state.ChangeState(EBinaryState::Active);  // guarded: the group may refuse
//     state.StateForce(EBinaryState::NotActive); // unguarded: always changes and announces
//
// Note that the value 0 means Active. Programmatic changes raise the same events as the UI
// bindings (SetState(bool), SetState1Active(int), SetState0Active(int)) that call them.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"

#include <string>
#include <vector>

namespace engine::ui {
class Selectable;
}

namespace Brenvik::BUI {

enum class EBinaryState : int { Active = 0, NotActive = 1 };
ENGINE_REFLECT_ENUM(EBinaryState, Active, NotActive)

class BinaryState;
class UIMultiStateButton;

// One change attempt, handed to the check listeners; a listener clears CanChangeToState to refuse.
class BinaryStateChangeRequest {
public:
    BinaryStateChangeRequest(BinaryState* state, EBinaryState source, EBinaryState target)
        : _infoState(state), _stateSource(source), _stateTarget(target), _stateOnFail(source) {}

    BinaryState* InfoState() const { return _infoState; }
    EBinaryState StateSource() const { return _stateSource; }
    EBinaryState StateTarget() const { return _stateTarget; }
    bool CanChangeToState() const { return _bCanChangeToState; }
    void SetCanChangeToState(bool value) { _bCanChangeToState = value; }
    // On refusal: force StateOnFail (true) or leave everything as it is (false).
    bool SetStateOnFail() const { return _bSetStateOnFail; }
    void SetSetStateOnFail(bool value) { _bSetStateOnFail = value; }
    EBinaryState StateOnFail() const { return _stateOnFail; }

private:
    BinaryState* _infoState;
    EBinaryState _stateSource;
    EBinaryState _stateTarget;
    bool _bCanChangeToState = true;
    bool _bSetStateOnFail = true;
    EBinaryState _stateOnFail;
};

class BinaryState : public engine::Component {
public:
    std::string _sName;
    EBinaryState _eInfoState = EBinaryState::Active; // in a scene file: the state before start
    engine::BoundEvent<BinaryStateChangeRequest*> _onStateChangeableCheck;
    engine::BoundEvent<BinaryState*> _onStateChanged;
    engine::BoundEvent<BinaryState*> _onStateActivate;
    engine::BoundEvent<BinaryState*> _onStateNotActive;

    EBinaryState State() const { return _eInfoState; }
    bool IsActive() const { return _eInfoState == EBinaryState::Active; }
    // Guarded change: nothing when unchanged; else the check listeners are asked first. A refusal
    // that keeps SetStateOnFail re-announces the current state.
    void ChangeState(EBinaryState value);
    // Unguarded change: stores and raises _onStateChanged, then _onStateActivate or
    // _onStateNotActive (reading the state again before each).
    void StateForce(EBinaryState value);
    void SetState(bool active);
    void SetState1Active(int state);
    void SetState0Active(int state);

    const char* typeName() const override { return "BinaryState"; }
};

class BinaryStateGroup : public engine::Component {
public:
    int _iCountStatesActiveSimultaneously = 1;
    int _iCountStatesActiveSimultaneouslyMin = 0;
    engine::BoundEvent<BinaryStateGroup*> _onStateChangeHandled;

    void HandleBinaryStateChanged(BinaryState* binaryState);
    void HandleBinaryStateChangeableCheck(BinaryStateChangeRequest* request);

    int CountStatesActiveSimultaneously() const { return _iCountStatesActiveSimultaneously; }
    // Never more than the maximum.
    int CountStatesActiveSimultaneouslyMin() const;
    // The active members, earliest activation first (destroyed members are left out).
    std::vector<BinaryState*> BinaryStatesActive() const;

    const char* typeName() const override { return "BinaryStateGroup"; }

private:
    void dropDestroyed();
    std::vector<engine::Ref<BinaryState>> _statesActive;
    bool _bIsRecursivelyLocked = false;
};

struct PairBinaryStateEBinaryState {
    engine::Ref<BinaryState> _key;
    EBinaryState _value = EBinaryState::Active;
    static const engine::FieldTable<PairBinaryStateEBinaryState>& fieldTable();
};

// Forces states to their listed values when it starts (no checks), in order, then removes itself.
class BinaryStateInitialize : public engine::Component {
public:
    std::vector<PairBinaryStateEBinaryState> _states;
    const char* typeName() const override { return "BinaryStateInitialize"; }

protected:
    void onStart() override;
};

struct PairEBinaryStateInt {
    EBinaryState _key = EBinaryState::Active;
    int _value = 0;
    static const engine::FieldTable<PairEBinaryStateInt>& fieldTable();
};

// Mirrors a state onto a multi-state button: bind HandleBinaryStateChanged to the state's
// _onStateChanged; the first mapping of the state's value sets the button's state (with events).
class BinaryStateChangeHandlerSetMultiStateButton : public engine::Component {
public:
    engine::Ref<UIMultiStateButton> _uiButton;
    std::vector<PairEBinaryStateInt> _binaryStateToButtonStateMappings;

    void HandleBinaryStateChanged(BinaryState* binaryState);
    const char* typeName() const override { return "BinaryStateChangeHandlerSetMultiStateButton"; }
};

// Sets a control's interactable flag when this component (its object) is shown or hidden.
class SetInteractableOnState : public engine::Component {
public:
    engine::Ref<engine::ui::Selectable> _selectable;
    bool _bInteractableOnEnable = true;
    bool _bInteractableOnDisable = false;
    const char* typeName() const override { return "SetInteractableOnState"; }

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace Brenvik::BUI
