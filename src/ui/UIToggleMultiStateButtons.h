#pragma once
// A container of entries of which exactly one is selected: a click on any multi-state button
// below it selects that one (state 1) and deselects every other (state 0) on the next frame.
//
//     auto& group = swatches.addComponent<UIToggleMultiStateButtons>();
//     ... create the entries below swatches ...
//     group.BindButtons();          // again whenever entries are added
//
// When the container sits in an open/close frame, sizeButton is the frame's size button; a click
// sets it to state 1 at once.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine::ui {
class Button;
}
namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIToggleMultiStateButtons : public engine::Component {
public:
    engine::Ref<BUI::UIMultiStateButton> sizeButton;

    // Listens to the clicks of every multi-state button below the container (inactive ones too).
    void BindButtons();
    // The button clicked since the last frame, or null.
    BUI::UIMultiStateButton* Pending() const { return _clicked.get(); }

    const char* typeName() const override { return "UIToggleMultiStateButtons"; }

protected:
    void onUpdate() override;
    void onDestroy() override;

private:
    struct Binding {
        engine::Ref<BUI::UIMultiStateButton> state;
        engine::Ref<engine::ui::Button> button;
        engine::ListenerId listener = 0;
    };
    void Unbind();
    void Clicked(BUI::UIMultiStateButton* button);

    std::vector<Binding> _bindings;
    engine::Ref<BUI::UIMultiStateButton> _clicked;
};

} // namespace Brenvik::UI
