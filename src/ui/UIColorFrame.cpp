/*
 * Shows or hides the outline object through its active flag; with none set, OutlineOn returns
 * false.
 */
#include "ui/UIColorFrame.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::UI {

void UIColorFrame::SetOutline(bool on) {
    if (engine::SceneObject* line = outline.get()) {
        line->setActive(on);
    }
}

bool UIColorFrame::OutlineOn() const {
    const engine::SceneObject* line = outline.get();
    return line && line->activeSelf();
}

} // namespace Brenvik::UI
