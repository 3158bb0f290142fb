#include "BUI/BinaryState.h"

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/ComponentHelper.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace Brenvik::BUI {

namespace {

// A one-shot component goes: its object too when that is childless and carries nothing else,
// else the component alone.
void removeSelf(engine::Component& component) {
    if (component.sceneObject().transform().childCount() > 0) {
        component.world().destroy(component);
    } else {
        BUtilities::ComponentHelper::DestroyEmptySceneObject(&component, true);
    }
}

} // namespace

// ---- BinaryState

void BinaryState::ChangeState(EBinaryState value) {
    if (value == _eInfoState) {
        return;
    }
    BinaryStateChangeRequest request(this, _eInfoState, value);
    _onStateChangeableCheck.invoke(&request);
    if (!request.CanChangeToState()) {
        engine::log::info(std::string("[BinaryState] StatetChangeCheck fail. SetStateOnFail: ") +
                              (request.SetStateOnFail() ? "True" : "False"),
                          this);
        if (!request.SetStateOnFail()) {
            return;
        }
        value = request.StateOnFail();
    }
    StateForce(value);
}

void BinaryState::StateForce(EBinaryState value) {
    _eInfoState = value;
    _onStateChanged.invoke(this);
    if (_eInfoState == EBinaryState::Active) {
        _onStateActivate.invoke(this);
    }
    if (_eInfoState == EBinaryState::NotActive) {
        _onStateNotActive.invoke(this);
    }
}

void BinaryState::SetState(bool active) {
    ChangeState(active ? EBinaryState::Active : EBinaryState::NotActive);
}

void BinaryState::SetState1Active(int state) {
    ChangeState(state == 1 ? EBinaryState::Active : EBinaryState::NotActive);
}

void BinaryState::SetState0Active(int state) {
    ChangeState(state == 0 ? EBinaryState::Active : EBinaryState::NotActive);
}

// ---- BinaryStateGroup

int BinaryStateGroup::CountStatesActiveSimultaneouslyMin() const {
    return std::min(_iCountStatesActiveSimultaneouslyMin, _iCountStatesActiveSimultaneously);
}

std::vector<BinaryState*> BinaryStateGroup::BinaryStatesActive() const {
    std::vector<BinaryState*> states;
    for (const auto& ref : _statesActive) {
        if (BinaryState* state = ref.get()) {
            states.push_back(state);
        }
    }
    return states;
}

void BinaryStateGroup::dropDestroyed() {
    std::erase_if(_statesActive, [](const auto& ref) { return !ref; });
}

void BinaryStateGroup::HandleBinaryStateChanged(BinaryState* binaryState) {
    if (!binaryState) {
        return;
    }
    const bool tookLock = !_bIsRecursivelyLocked;
    _bIsRecursivelyLocked = true;
    dropDestroyed();
    const auto found = std::find_if(_statesActive.begin(), _statesActive.end(),
                                    [&](const auto& ref) { return ref.get() == binaryState; });
    if (binaryState->State() == EBinaryState::NotActive) {
        if (found != _statesActive.end()) {
            _statesActive.erase(found);
        }
    } else if (found == _statesActive.end()) {
        // Make room by deactivating the earliest activated members. A loop (not one removal)
        // so that a maximum lowered at run time holds; an empty list has nothing to give up.
        while (!_statesActive.empty() &&
               static_cast<int>(_statesActive.size()) >= _iCountStatesActiveSimultaneously) {
            engine::Ref<BinaryState> oldest = _statesActive.front();
            _statesActive.erase(_statesActive.begin());
            if (BinaryState* other = oldest.get(); other && other != binaryState) {
                other->StateForce(EBinaryState::NotActive);
            }
        }
        _statesActive.push_back(binaryState);
    }
    if (tookLock) {
        _onStateChangeHandled.invoke(this);
        _bIsRecursivelyLocked = false;
    }
}

void BinaryStateGroup::HandleBinaryStateChangeableCheck(BinaryStateChangeRequest* request) {
    if (!request || request->StateTarget() != EBinaryState::NotActive ||
        !request->CanChangeToState()) {
        return;
    }
    dropDestroyed();
    const bool member =
        std::any_of(_statesActive.begin(), _statesActive.end(),
                    [&](const auto& ref) { return ref.get() == request->InfoState(); });
    // A state the group does not count as active takes nothing from the minimum.
    const bool allowed =
        !member || static_cast<int>(_statesActive.size()) > CountStatesActiveSimultaneouslyMin();
    request->SetCanChangeToState(allowed);
    request->SetSetStateOnFail(false);
}

// ---- BinaryStateInitialize

const engine::FieldTable<PairBinaryStateEBinaryState>& PairBinaryStateEBinaryState::fieldTable() {
    static const engine::FieldTable<PairBinaryStateEBinaryState> table = [] {
        engine::FieldTable<PairBinaryStateEBinaryState> t("PairBinaryStateEBinaryState");
        t.field("_key", &PairBinaryStateEBinaryState::_key)
            .field("_value", &PairBinaryStateEBinaryState::_value);
        return t;
    }();
    return table;
}

void BinaryStateInitialize::onStart() {
    for (const PairBinaryStateEBinaryState& pair : _states) {
        if (BinaryState* state = pair._key.get()) {
            state->StateForce(pair._value);
        }
    }
    removeSelf(*this);
}

// ---- BinaryStateChangeHandlerSetMultiStateButton

const engine::FieldTable<PairEBinaryStateInt>& PairEBinaryStateInt::fieldTable() {
    static const engine::FieldTable<PairEBinaryStateInt> table = [] {
        engine::FieldTable<PairEBinaryStateInt> t("PairEBinaryStateInt");
        t.field("_key", &PairEBinaryStateInt::_key).field("_value", &PairEBinaryStateInt::_value);
        return t;
    }();
    return table;
}

void BinaryStateChangeHandlerSetMultiStateButton::HandleBinaryStateChanged(
    BinaryState* binaryState) {
    UIMultiStateButton* button = _uiButton.get();
    if (!binaryState || !button) {
        return;
    }
    for (const PairEBinaryStateInt& mapping : _binaryStateToButtonStateMappings) {
        if (mapping._key == binaryState->State()) {
            button->SetState(mapping._value);
            return;
        }
    }
}

// ---- SetInteractableOnState

void SetInteractableOnState::onEnable() {
    if (engine::ui::Selectable* selectable = _selectable.get()) {
        selectable->setInteractable(_bInteractableOnEnable);
    }
}

void SetInteractableOnState::onDisable() {
    if (engine::ui::Selectable* selectable = _selectable.get()) {
        selectable->setInteractable(_bInteractableOnDisable);
    }
}

} // namespace Brenvik::BUI
