#pragma once
// The full-text overlay: one pop-up per canvas that shows an option's whole text over the field
// that shows it cut (UITextLengthLimiter), placed on that field and broken into lines where it
// would leave the screen.
//
//     overlay.ShowText(fieldRect, "Walnut, oiled, with brass feet");   // over fieldRect
//     overlay.HideText(fieldRect);        // only hides when it shows fieldRect's text
//
// Placement: the overlay's pivot goes to the field's pivot, moved left and down by the
// overlay's layout padding (left, bottom; in screen pixels through the canvas scale), so that
// its text lies where the field's text lies. Wrapping: when the text would run past the screen's
// right edge, a text with blanks gets a line break at every blank; a text without blanks is
// broken before the character that would cross the edge. The overlay sizes itself to its text
// through its own layout (a ContentSizeFitter on tTextShow).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class SceneObject;
namespace ui {
class CanvasScaler;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::UI {

class UIOverlayFullText : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtConfigName;
    engine::Ref<engine::ui::RectTransform> tTextShow;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    engine::Ref<engine::SceneObject> currentGO;

    void ShowText(engine::ui::RectTransform& rt, const std::string& text);
    void HideText(engine::ui::RectTransform& rt);
    bool IsShowing() const;

    // The text as the overlay shows it when it starts at screen x (pixels) on a screen that wide.
    std::string WrapForScreen(const std::string& text, float x, float screenWidth) const;

    const char* typeName() const override { return "UIOverlayFullText"; }

protected:
    void onDisable() override;
};

} // namespace Brenvik::UI
