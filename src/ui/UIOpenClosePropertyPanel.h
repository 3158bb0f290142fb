#pragma once
// The drawer: slides the configurator's panel area up (open) and down (closed) over a few
// frames, driven by a multi-state toggle (state 1 open, 0 closed), and closes when the user
// presses anywhere outside it.
//
//     auto& drawer = object.addComponent<UIOpenClosePropertyPanel>();
//     drawer.btnSize = &sizeToggle;         // its clicks open and close the drawer
//     drawer.mainPanel = &slidingRect;      // what moves
//     drawer._currentPanel = &panelImage;   // presses on it (or below it) keep the drawer open
//     drawer._onShowHideElements.addListener([](bool show) { ... }); // before opening, after
//                                                                     // closing
//     drawer.SetIsOpen(true);               // jumps, no animation, no toggle event
//
// Opening raises _onShowHideElements(true), waits a frame (so that what it shows is laid out),
// takes the sliding rectangle's height H and position S as the closed position, moves up by
// `speed` units per frame until it is within `openSlack` of S + H and settles at S + H minus the
// rectangle's minimum layout height. Closing moves down by `speed` per frame to the closed
// position and then raises _onShowHideElements(false). Every toggle change stops the running
// slide first. A frame longer than a 60th of a second moves by the time it took (speed × 60 ×
// seconds), so that the slide lasts as long on a slow page or device as at 60 frames a second
// instead of many times longer.
//
// Outside presses come from the scene's input processor (BInput); whether a press is inside is
// a UI raycast of the canvas the drawer lives on: inside when one of the graphics under the
// pointer is _currentPanel's or the toggle's own.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
namespace ui {
class Graphic;
class GraphicRaycaster;
class RectTransform;
} // namespace ui
} // namespace engine

namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIOpenClosePropertyPanel : public engine::Component {
public:
    using DelegateShowHideElements = engine::Event<bool>;

    engine::Ref<BUI::UIMultiStateButton> btnSize;
    engine::Ref<engine::ui::RectTransform> mainPanel;
    float speed = 25.0f;      // UI units per frame (at least; see above)
    float openSlack = 281.0f; // the slide stops this far below the full height, then settles
    engine::Ref<engine::ui::Graphic> _currentPanel;

    // State, readable for tools and tests.
    float startY = 0.0f;
    bool startIsSet = false;
    bool _isOpen = false;
    DelegateShowHideElements _onShowHideElements;

    bool IsOpen() const { return _isOpen; }
    // Jumps to open or closed without animation; the toggle follows without raising its event.
    void SetIsOpen(bool open);
    // Whether the pointer's press at a screen position lies on the drawer (see above).
    bool IsPointerOverPanel(glm::vec2 screen) const;
    void HandleSizeState(int state);
    bool IsAnimating() const;

    const char* typeName() const override { return "UIOpenClosePropertyPanel"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    float step() const; // this frame's move
    engine::Routine<> open();
    engine::Routine<> close();
    float openPosition(float start) const;
    void stopSlide();

    engine::Ref<engine::ui::GraphicRaycaster> _raycaster;
    engine::Ref<BUI::UIMultiStateButton> _boundToggle;
    engine::ListenerId _toggleListener = 0;
    bool _registered = false;
    engine::RoutineHandle _slide;
};

} // namespace Brenvik::UI
