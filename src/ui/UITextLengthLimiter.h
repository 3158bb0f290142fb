#pragma once
// Cuts an option's text to the width of its field, ending in "...", and shows it whole in the
// full-text overlay (UIOverlayFullText, found among the parents) on a tap on the field.
//
//     auto& limiter = field.addComponent<UITextLengthLimiter>();
//     limiter.txtBold = &title;              // the text that is cut (and its light twin, if any)
//     limiter.parentTextSize = &fieldRect;   // whose width limits it
//     limiter.btnElement = &fieldButton;     // a tap shows the whole text
//     limiter.ChangeText();                  // after writing a new text into txtBold
//
// Every frame the field's width is compared with the last one; a change measures again, so a
// wider field shows more of the text (all of it once it fits). The full text shows four frames
// after the tap, for four seconds; a second tap, or a press anywhere outside the field's button,
// hides it at once. A colour panel's active-element change renews the text through
// HandleActiveElementChanged: bind it to the panel's event where the panel is made,
//
//     colorPanel.onActiveElementChanged.addListener(
//         [&limiter](const std::string& panel, const std::string& colour) {
//             limiter.HandleActiveElementChanged(panel, colour);
//         });

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class SceneObject;
namespace ui {
class Button;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::UI {

class UIOverlayFullText;

class UITextLengthLimiter : public engine::Component {
public:
    static constexpr const char* kEllipsis = "...";

    engine::Ref<engine::ui::Text> txtBold;
    engine::Ref<engine::ui::Text> txtLight; // may be absent
    engine::Ref<engine::ui::RectTransform> parentTextSize;
    engine::Ref<engine::SceneObject> goDots;
    engine::Ref<engine::ui::Button> btnElement;
    float showSeconds = 4.0f;
    int showDelayFrames = 4;

    // State, readable for tools and tests.
    float lastWidth = -1.0f;
    std::string initialText; // the full text
    bool isOpen = false;
    engine::Ref<UIOverlayFullText> textScript;

    // The bold text was rewritten: it becomes the full text, cut again.
    void ChangeText();
    // A colour panel's active element changed (panel id, colour id): as ChangeText.
    void HandleActiveElementChanged(const std::string& panelID, const std::string& colorId);
    void CheckTextTrim();
    void HandleButtonClick();

    const char* typeName() const override { return "UITextLengthLimiter"; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void trim(engine::ui::Text& text) const;
    void closeOverlay();
    engine::Routine<> keepTextOpen();

    engine::RoutineHandle _open;
    engine::Ref<engine::ui::Button> _boundButton;
    engine::ListenerId _clickListener = 0;
};

} // namespace Brenvik::UI
