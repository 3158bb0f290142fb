/*
 * Drives the panels between two opposite states through show: a click or DoAction gets there by a
 * routine that waits two frame ends, while disabling goes there at once.
 */
#include "ui/UiSetActiveObjectsOnDisable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"

namespace Brenvik::UI {

void UiSetActiveObjectsOnDisable::onStart() {
    if (engine::ui::Button* button = btnDeletePanel.get()) {
        // Kept so that onDestroy removes the listener from this very button, even if
        // btnDeletePanel is set to another one later.
        _bound = button;
        _clickListener = button->onClick.addListener([this] {
            if (isActiveAndEnabled()) {
                _opening = startRoutine(swapLater(true));
            }
        });
    }
}

void UiSetActiveObjectsOnDisable::onDestroy() {
    if (engine::ui::Button* button = _bound.get(); button && _clickListener) {
        button->onClick.removeListener(_clickListener);
    }
    _clickListener = 0;
}

void UiSetActiveObjectsOnDisable::DoAction() {
    if (isActiveAndEnabled()) {
        startRoutine(swapLater(false));
    }
}

void UiSetActiveObjectsOnDisable::onDisable() {
    // A swap still waiting must not bring the delete menu up after show(false) has put the other
    // panels back.
    if (_opening.isRunning()) {
        stopRoutine(_opening);
    }
    show(false);
}

void UiSetActiveObjectsOnDisable::show(bool deleteMenu) {
    if (engine::SceneObject* config = pnlConfigMenu.get()) {
        config->setActive(!deleteMenu);
    }
    if (engine::SceneObject* transition = pnlTransitionMenu.get()) {
        transition->setActive(!deleteMenu);
    }
    if (engine::SceneObject* prompt = pnlDeleteMenu.get()) {
        prompt->setActive(deleteMenu);
    }
}

engine::Routine<> UiSetActiveObjectsOnDisable::swapLater(bool deleteMenu) {
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    show(deleteMenu);
}

} // namespace Brenvik::UI
