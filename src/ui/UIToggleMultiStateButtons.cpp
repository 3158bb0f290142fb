/*
 * Makes a group of multi-state buttons behave like radio buttons: the clicked one goes to state 1,
 * the others to 0. A click only records its button, and the next onUpdate applies the change, so
 * of several clicks before an update the last one wins. The size button stays outside the group
 * and is set to 1 at each click.
 */
#include "ui/UIToggleMultiStateButtons.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"

namespace Brenvik::UI {

void UIToggleMultiStateButtons::BindButtons() {
    // Dropping the old listeners first makes repeated calls harmless. Buttons added later join the
    // group only at the next call.
    Unbind();
    for (BUI::UIMultiStateButton* state :
         sceneObject().getComponentsInChildren<BUI::UIMultiStateButton>(true)) {
        if (state == sizeButton.get()) {
            continue;
        }
        engine::ui::Button* button = state->_uiButton.get();
        if (!button) {
            button = state->sceneObject().getComponent<engine::ui::Button>();
        }
        if (!button) {
            continue;
        }
        Binding binding;
        binding.state = state;
        binding.button = button;
        // The listener holds a reference rather than a raw pointer, and Clicked ignores one that
        // has become empty.
        engine::Ref<BUI::UIMultiStateButton> ref = state;
        binding.listener = button->onClick.addListener([this, ref] { Clicked(ref.get()); });
        _bindings.push_back(std::move(binding));
    }
}

void UIToggleMultiStateButtons::Clicked(BUI::UIMultiStateButton* button) {
    if (!button) {
        return;
    }
    _clicked = button;
    if (BUI::UIMultiStateButton* size = sizeButton.get()) {
        size->SetState(1);
    }
}

void UIToggleMultiStateButtons::onUpdate() {
    BUI::UIMultiStateButton* clicked = _clicked.get();
    if (!clicked) {
        return;
    }
    // Cleared before any SetState, so that a click recorded while the states change is kept for
    // the next update.
    _clicked = {};
    // The others first, so that listeners see the new selection last.
    for (const Binding& binding : _bindings) {
        BUI::UIMultiStateButton* state = binding.state.get();
        if (state && state != clicked) {
            state->SetState(0);
        }
    }
    clicked->SetState(1);
}

void UIToggleMultiStateButtons::Unbind() {
    for (const Binding& binding : _bindings) {
        if (engine::ui::Button* button = binding.button.get()) {
            button->onClick.removeListener(binding.listener);
        }
    }
    _bindings.clear();
}

void UIToggleMultiStateButtons::onDestroy() {
    Unbind();
}

} // namespace Brenvik::UI
