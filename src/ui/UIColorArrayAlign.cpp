/*
 * Works out how many colour buttons fit in a row and hides the surplus while the panel is closed.
 * onStart, onEnable and a width change lead to ReposColorButtons, which either shows everything or
 * calls HideButtons; the panel's event arrives at HandleShowHide. btnsHide remembers what was
 * hidden so that showHidden can bring it back before the next choice.
 */
#include "ui/UIColorArrayAlign.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIOpenClosePropertyPanel.h"

#include <cmath>

namespace Brenvik::UI {

float UIColorArrayAlign::gridWidth() const {
    engine::ui::GridLayoutGroup* grid = gridLayout.get();
    auto* rect = grid ? grid->sceneObject().getComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->width() : 0.0f;
}

void UIColorArrayAlign::onStart() {
    lastWidth = gridWidth();
    btnsHide.clear();
    if (!openCloseScript) {
        openCloseScript = sceneObject().getComponentInParent<UIOpenClosePropertyPanel>();
    }
    UIOpenClosePropertyPanel* panel = openCloseScript.get();
    if (!panel) {
        return; // without a drawer every colour simply shows
    }
    if (BUI::UIMultiStateButton* size = panel->btnSize.get()) {
        btnSize = &size->sceneObject();
    }
    _bound = panel;
    _showHideListener =
        panel->_onShowHideElements.addListener([this](bool show) { HandleShowHide(show); });
    ReposColorButtons();
    // Set last, and only with a panel, so onEnable and onUpdate do nothing until the first layout
    // is done.
    initialized = true;
}

void UIColorArrayAlign::onEnable() {
    if (initialized) {
        ReposColorButtons();
    }
}

void UIColorArrayAlign::onUpdate() {
    if (!initialized) {
        return;
    }
    const float width = gridWidth();
    if (width != lastWidth) {
        // ReposColorButtons reads lastWidth, so it has to be stored first.
        lastWidth = width;
        ReposColorButtons();
    }
}

void UIColorArrayAlign::onDestroy() {
    if (UIOpenClosePropertyPanel* panel = _bound.get(); panel && _showHideListener) {
        panel->_onShowHideElements.removeListener(_showHideListener);
    }
    _showHideListener = 0;
}

// A filled btnsColor replaces the grid's children entirely, with null entries skipped. The order
// matters, as HideButtons counts rows by index.
std::vector<BUI::UIMultiStateButton*> UIColorArrayAlign::buttons() const {
    std::vector<BUI::UIMultiStateButton*> found;
    if (!btnsColor.empty()) {
        for (const auto& ref : btnsColor) {
            if (BUI::UIMultiStateButton* button = ref.get()) {
                found.push_back(button);
            }
        }
        return found;
    }
    // Hidden ones included: this component hid them.
    if (engine::ui::GridLayoutGroup* grid = gridLayout.get()) {
        for (const engine::Transform* child : grid->transform().children()) {
            if (auto* button = child->sceneObject().getComponent<BUI::UIMultiStateButton>()) {
                found.push_back(button);
            }
        }
    }
    return found;
}

void UIColorArrayAlign::showHidden() {
    for (const auto& ref : btnsHide) {
        if (BUI::UIMultiStateButton* button = ref.get()) {
            button->sceneObject().setActive(true);
        }
    }
    btnsHide.clear();
}

void UIColorArrayAlign::ReposColorButtons() {
    if (UIOpenClosePropertyPanel* panel = openCloseScript.get(); panel && panel->IsOpen()) {
        panel->SetIsOpen(false);
    }
    engine::ui::GridLayoutGroup* grid = gridLayout.get();
    if (!grid) {
        return;
    }
    const float cell = grid->cellSize.x;
    const float step = grid->spacing.x + cell;
    // The first cell has no spacing before it, hence the + 1. Width 320, cell 40, spacing 10 and
    // padding 10 on both sides give 260 / 50 = 5.2, so 6 per row. A grid too narrow for one cell
    // gives 0 or less, and HideButtons then hides nothing.
    itemsPerRow = step > 0
                      ? static_cast<int>(std::floor(
                            (lastWidth - cell - grid->padding.right - grid->padding.left) / step)) +
                            1
                      : 0;
    const std::vector<BUI::UIMultiStateButton*> all = buttons();
    if (all.empty()) {
        return;
    }
    // With 6 per row, 12 buttons still fit and 13 do not.
    if (2 * itemsPerRow < static_cast<int>(all.size())) {
        if (engine::SceneObject* size = btnSize.get()) {
            size->setActive(true);
        }
        if (!showItems) {
            HideButtons();
        }
    } else {
        showHidden();
        if (engine::SceneObject* size = btnSize.get()) {
            size->setActive(false);
        }
    }
}

void UIColorArrayAlign::HideButtons() {
    // Rows hidden for an earlier choice come back first; with no chosen button all of them stay.
    showHidden();
    const std::vector<BUI::UIMultiStateButton*> all = buttons();
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        if (all[static_cast<std::size_t>(i)]->State() == 1) {
            chosen = i;
        }
    }
    if (chosen < 0 || itemsPerRow <= 0) {
        return;
    }
    // With 6 per row and 30 buttons, chosen 14 gives q = 15 / 6 = 2, so 6 to 17 stay. Chosen 17,
    // the end of its row, gives q = 3 and keeps 12 to 23.
    const int q = (chosen + 1) / itemsPerRow;
    const int count = static_cast<int>(all.size());
    if (q - 1 > 0) {
        for (int i = 0; i < (q - 1) * itemsPerRow && i < count; ++i) {
            btnsHide.emplace_back(all[static_cast<std::size_t>(i)]);
        }
    }
    for (int i = q == 0 ? 2 * itemsPerRow : itemsPerRow * (q + 1); i < count; ++i) {
        btnsHide.emplace_back(all[static_cast<std::size_t>(i)]);
    }
    for (const auto& ref : btnsHide) {
        // A direct call while showItems is true fills btnsHide but leaves the buttons visible.
        ref->sceneObject().setActive(showItems);
    }
}

void UIColorArrayAlign::HandleShowHide(bool show) {
    showItems = show;
    if (show) {
        showHidden();
    } else {
        HideButtons();
    }
}

} // namespace Brenvik::UI
