/*
 * Colours a panel's arrow and background from a shared table indexed by depth, and switches the
 * arrow on or off. Set-up runs once, from onStart or an earlier call, and each public method runs
 * it before making its own change. Missing references or an absent table are passed over.
 */
#include "ui/UIMenuItem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace Brenvik::UI {

void UIMenuItem::onStart() {
    Initialise();
}

void UIMenuItem::Initialise() {
    // Without this guard, a start that comes after IsDependant(true) would hide the arrow again.
    if (_initialised) {
        return;
    }
    _initialised = true;
    if (engine::ui::Graphic* arrow = txtArrow.get()) {
        if (ColorCount() > 0) {
            arrow->color = ColorAt(ColorCount() - 1);
        }
        arrow->sceneObject().setActive(false);
    }
}

int UIMenuItem::ColorCount() const {
    return backgroundColors ? static_cast<int>(backgroundColors->_menuColors.size()) : 0;
}

// There is no range check here: callers first compare the index with ColorCount(), which is 0
// without a table.
glm::vec4 UIMenuItem::ColorAt(int index) const {
    return backgroundColors->_menuColors[static_cast<std::size_t>(index)];
}

void UIMenuItem::IsDependant(bool flag) {
    Initialise();
    if (engine::ui::Graphic* arrow = txtArrow.get()) {
        arrow->sceneObject().setActive(flag);
    }
}

void UIMenuItem::SetArrowColor(int index) {
    Initialise();
    engine::ui::Graphic* arrow = txtArrow.get();
    if (arrow && index >= 0 && index < ColorCount()) {
        arrow->color = ColorAt(index);
    }
}

void UISwitchableTitle::CurrentHierarchy(int index) {
    Initialise();
    const int count = ColorCount();
    if (count > 0) {
        // With three colours, index 5 gives a = 2 and arrow colour 1; index -1 gives 0 for both.
        const int a = std::clamp(index, 0, count - 1);
        if (engine::ui::Image* background = imgBackgroundColor.get()) {
            background->color = ColorAt(a);
        }
        if (engine::ui::Graphic* arrow = txtArrow.get()) {
            arrow->color = ColorAt(a > 0 ? a - 1 : 0);
        }
    }
    if (engine::SceneObject* line = outline.get()) {
        line->setActive(false);
    }
}

} // namespace Brenvik::UI
