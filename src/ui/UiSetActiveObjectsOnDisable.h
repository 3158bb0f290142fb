#pragma once
// The delete prompt's panels: a tap on the delete button swaps the configuration and
// transition menus for the delete menu (two frame ends later, once the tap is through);
// DoAction, or disabling this component, swaps them back.
//
//     auto& swap = prompt.addComponent<UiSetActiveObjectsOnDisable>();
//     swap.pnlConfigMenu = &config; swap.pnlDeleteMenu = &confirm;
//     swap.pnlTransitionMenu = &transition; swap.btnDeletePanel = &deleteButton;

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
} // namespace engine

namespace Brenvik::UI {

class UiSetActiveObjectsOnDisable : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pnlConfigMenu;
    engine::Ref<engine::SceneObject> pnlDeleteMenu;
    engine::Ref<engine::SceneObject> pnlTransitionMenu;
    engine::Ref<engine::ui::Button> btnDeletePanel;

    // Back to the configuration menus, two frame ends from now.
    void DoAction();

    const char* typeName() const override { return "UiSetActiveObjectsOnDisable"; }

protected:
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void show(bool deleteMenu);
    engine::Routine<> swapLater(bool deleteMenu);

    engine::RoutineHandle _opening;
    engine::Ref<engine::ui::Button> _bound;
    engine::ListenerId _clickListener = 0;
};

} // namespace Brenvik::UI
