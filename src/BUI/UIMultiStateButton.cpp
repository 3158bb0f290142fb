/*
 * Keeps a current state number and switches scene objects on or off to match it. Every write goes
 * through wrap, then show, and then, unless it is a silent one, the two change events. Clicks
 * arrive through a listener that bindClick puts on the button; depending on the mode they write
 * the next state or merely ask for it. UIMultiStateButtonEnableOnState listens to the code event
 * and toggles one object by looking the state up in a list.
 */
#include "BUI/UIMultiStateButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace Brenvik::BUI {

const engine::FieldTable<UIMultiStateButtonState>& UIMultiStateButtonState::fieldTable() {
    static const engine::FieldTable<UIMultiStateButtonState> table = [] {
        engine::FieldTable<UIMultiStateButtonState> t("UIMultiStateButtonState");
        t.field("_transform", &UIMultiStateButtonState::_transform)
            .field("_transforms", &UIMultiStateButtonState::_transforms);
        return t;
    }();
    return table;
}

// Clamps to the opposite end and does not use a remainder. With 3 states, -1 and -5 both give 2,
// while 3 and 7 both give 0. False means there is no state to choose, and callers then leave
// everything untouched.
bool UIMultiStateButton::wrap(int& value) const {
    if (_states.empty()) {
        return false;
    }
    if (value < 0) {
        value = StateCount() - 1;
    } else if (value >= StateCount()) {
        value = 0;
    }
    return true;
}

void UIMultiStateButton::SetState(int value) {
    if (!wrap(value)) {
        return;
    }
    // The comparison uses the wrapped number. With a single state, a click asks for 1, which wraps
    // to 0 and equals the current state, so no event is raised.
    if (value != _iState) {
        StateForce(value);
    }
}

void UIMultiStateButton::StateForce(int value) {
    if (!wrap(value)) {
        return;
    }
    // The number is stored and the objects are switched before the events go out, so a listener
    // that reads State() or looks at the objects finds the new state.
    _iState = value;
    show();
    _onStateChanged.invoke(*this, _iState);
    _onStateChangedEvent.invoke(_iState);
}

void UIMultiStateButton::StateNoEvent(int value) {
    if (!wrap(value) || value == _iState) {
        return;
    }
    _iState = value;
    show();
}

void UIMultiStateButton::show() {
    // Binding is repeated on each show, so a button assigned or replaced after start gets its
    // click listener at the next state change.
    bindClick();
    for (int i = 0; i < StateCount(); ++i) {
        const bool current = i == _iState;
        const UIMultiStateButtonState& state = _states[static_cast<std::size_t>(i)];
        if (engine::SceneObject* object = state._transform.get()) {
            object->setActive(current);
        }
        for (const auto& ref : state._transforms) {
            if (engine::SceneObject* object = ref.get()) {
                object->setActive(current);
            }
        }
    }
}

void UIMultiStateButton::bindClick() {
    if (!_uiButton) {
        _uiButton = sceneObject().getComponent<engine::ui::Button>();
    }
    engine::ui::Button* button = _uiButton.get();
    // Nothing to do when the wanted button is already bound with a live listener, or when there is
    // none and none was bound. Otherwise the old listener is removed first, so a replaced button
    // no longer drives this component.
    if (button == _boundButton.get() && (button == nullptr || _clickListener != 0)) {
        return;
    }
    if (engine::ui::Button* previous = _boundButton.get(); previous && _clickListener != 0) {
        previous->onClick.removeListener(_clickListener);
    }
    _clickListener = 0;
    _boundButton = button;
    if (button) {
        _clickListener = button->onClick.addListener([this] { Click(); });
    }
}

void UIMultiStateButton::Click() {
    if (_states.empty()) {
        return; // nothing to advance to (and no state count to wrap by)
    }
    if (_mode == EUIMultiStateButtonMode::SelfDriven) {
        SetState(_iState + 1);
    } else {
        // With 3 states and state 2 current, the request carries (2 + 1) % 3 = 0. _iState is not
        // touched here.
        _onStateChangeRequest.invoke((_iState + 1) % StateCount());
    }
}

void UIMultiStateButton::onStart() {
    // Done before the switch because DontSet never reaches show, and clicks must work in that case
    // too.
    bindClick();
    switch (_eUIMultiStateButtonStartState) {
    case EUIMultiStateButtonStartState::ForceSetCustomState:
        StateForce(_iStateInitial);
        break;
    case EUIMultiStateButtonStartState::ForceSetCurrentState:
        StateForce(_iState);
        break;
    case EUIMultiStateButtonStartState::DontSet:
        break;
    }
}

void UIMultiStateButton::onDestroy() {
    // The listener captures this, so it must not outlive the component on a button that does.
    if (engine::ui::Button* button = _boundButton.get(); button && _clickListener != 0) {
        button->onClick.removeListener(_clickListener);
    }
    _clickListener = 0;
    _boundButton = {};
}

// ---- UIMultiStateButtonEnableOnState

void UIMultiStateButtonEnableOnState::onStart() {
    UIMultiStateButton* button = _uiMultiStateButton.get();
    if (!button) {
        engine::log::warning("[UIMultiStateButtonEnableOnState] No button set on " + name(), this);
        return;
    }
    // The button actually subscribed to is remembered apart from the public field, so onDestroy
    // removes the listener from the right one even if the field is reassigned.
    _listening = button;
    _listener = button->_onStateChanged.addListener(
        [this](UIMultiStateButton&, int state) { Apply(state); });
    // The event reports only later changes, so the present state is applied by hand once.
    Apply(button->State());
}

void UIMultiStateButtonEnableOnState::Apply(int state) {
    engine::SceneObject* target = _go ? _go.get() : &sceneObject();
    if (!target) {
        return;
    }
    const bool shown =
        std::find(_iStatesEnabled.begin(), _iStatesEnabled.end(), state) != _iStatesEnabled.end();
    target->setActive(shown);
}

void UIMultiStateButtonEnableOnState::onDestroy() {
    if (UIMultiStateButton* button = _listening.get(); button && _listener != 0) {
        button->_onStateChanged.removeListener(_listener);
    }
    _listener = 0;
}

} // namespace Brenvik::BUI
