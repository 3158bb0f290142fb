#pragma once
// Keeps a grid of colour buttons to two rows while the property panel (the drawer,
// UIOpenClosePropertyPanel, found among the parents) is closed: the rows around the chosen
// colour stay, the others hide, and the panel's size button appears so the user can open it
// and see every colour.
//
//     auto& align = grid.addComponent<UIColorArrayAlign>();
//     align.gridLayout = &gridGroup;    // its cell size, spacing and padding give the row length
//
// Buttons per row: ⌊(width − cell − padding left − padding right) / (spacing + cell)⌋ + 1.
// Up to two rows: everything shows and the size button hides. More: the closed panel hides
// rows so that two remain, counted from the chosen colour (the last button in state 1):
// with q = (chosen + 1) ÷ per row, the rows before row q − 1 and from row q + 1 on hide (rows 0
// and 1 stay for q = 0). Opening the panel shows every button; closing hides the rows again. A
// new grid width lays out again (closing the panel first).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class SceneObject;
namespace ui {
class GridLayoutGroup;
}
} // namespace engine

namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIOpenClosePropertyPanel;

class UIColorArrayAlign : public engine::Component {
public:
    engine::Ref<engine::ui::GridLayoutGroup> gridLayout;
    engine::Ref<UIOpenClosePropertyPanel> openCloseScript;
    std::vector<engine::Ref<BUI::UIMultiStateButton>> btnsColor; // the grid's buttons when empty

    // State, readable for tools and tests.
    float lastWidth = 0.0f;
    std::vector<engine::Ref<BUI::UIMultiStateButton>> btnsHide;
    engine::Ref<engine::SceneObject> btnSize;
    bool showItems = false;
    int itemsPerRow = 0;
    bool initialized = false;

    void ReposColorButtons();
    void HideButtons();
    void HandleShowHide(bool show);

    const char* typeName() const override { return "UIColorArrayAlign"; }

protected:
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    std::vector<BUI::UIMultiStateButton*> buttons() const;
    float gridWidth() const;
    void showHidden();

    engine::Ref<UIOpenClosePropertyPanel> _bound;
    engine::ListenerId _showHideListener = 0;
};

} // namespace Brenvik::UI
