/*
 * Shows a full text in an overlay placed at the element it belongs to, and hides it again.
 * ShowText positions the overlay in screen pixels, breaks the text to the screen's width through
 * WrapForScreen and rebuilds the layout. currentGO records which element owns the overlay, and
 * HideText and IsShowing depend on it.
 */
#include "ui/UIOverlayFullText.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UITextTools.h"

#include <algorithm>

namespace Brenvik::UI {

namespace {

// Prefers the canvas on the scaler's own object, then the canvas of the rectangle, and uses 1 when
// neither is found.
float ScaleOf(const engine::ui::CanvasScaler* scaler, const engine::ui::RectTransform& rect) {
    if (scaler) {
        if (auto* canvas = scaler->sceneObject().getComponent<engine::ui::Canvas>()) {
            return canvas->scaleFactor();
        }
    }
    engine::ui::Canvas* canvas = rect.canvas();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

} // namespace

std::string UIOverlayFullText::WrapForScreen(const std::string& text, float x,
                                             float screenWidth) const {
    const engine::ui::Text* label = txtConfigName.get();
    if (!label) {
        return text;
    }
    engine::ui::Canvas* canvas =
        label->rectTransform() ? label->rectTransform()->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Widths are canvas units; the screen is pixels.
    const auto width = [&](std::string_view part) {
        return TextWidth(*label, part) * scale;
    };
    if (x + width(text) <= screenWidth) {
        return text;
    }
    // Text with spaces is broken at every space, not only where a line is full, and the resulting
    // lines are not measured again: "Sofa Tavnesby Grey" becomes three lines.
    if (text.find(' ') != std::string::npos) {
        std::string broken = text;
        std::replace(broken.begin(), broken.end(), ' ', '\n');
        return broken;
    }
    std::string result;
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        // One UTF-8 character.
        std::size_t end = i + 1;
        // Continuation bytes have the form 10xxxxxx, so this keeps a multi-byte character whole;
        // splitting one would leave invalid UTF-8 on both lines.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        const std::string_view character(text.data() + i, end - i);
        std::string candidate = line;
        candidate.append(character);
        // With x = 100, a screen of 200 and characters 30 pixels wide, three fit (190) and a
        // fourth does not (220), so "ABCDEFG" becomes ABC, DEF and G. The empty-line test lets a
        // character that is too wide by itself still take a line, without a blank one before it.
        if (!line.empty() && x + width(candidate) > screenWidth) {
            result += line + "\n";
            line.assign(character);
        } else {
            line = std::move(candidate);
        }
        i = end;
    }
    return result + line;
}

void UIOverlayFullText::ShowText(engine::ui::RectTransform& rt, const std::string& text) {
    engine::ui::Text* label = txtConfigName.get();
    engine::ui::RectTransform* overlay = tTextShow.get();
    if (!label || !overlay) {
        return;
    }
    const float scale = ScaleOf(canvasScaler.get(), *overlay);
    glm::vec2 position = glm::vec2(rt.worldPosition());
    float rightPadding = 0.0f;
    if (auto* layout = overlay->sceneObject().getComponent<engine::ui::LayoutGroup>()) {
        // Padding is in canvas units and the position in pixels, hence the scale. Moving the
        // overlay out by its left and bottom padding puts its content, not its edge, at the
        // element's position.
        position.x -= layout->padding.left * scale;
        position.y -= layout->padding.bottom * scale;
        rightPadding = layout->padding.right;
    }
    overlay->sceneObject().setActive(true);
    PlaceAtScreen(*overlay, position);
    float screenWidth = 0.0f;
    if (engine::ui::Canvas* canvas = overlay->canvas()) {
        screenWidth = canvas->screenPixels().x;
    }
    label->setText(screenWidth > 0 ? WrapForScreen(text, position.x + rightPadding, screenWidth)
                                   : text);
    engine::ui::forceRebuildLayout(*overlay);
    currentGO = &rt.sceneObject();
}

void UIOverlayFullText::HideText(engine::ui::RectTransform& rt) {
    // Only the element that showed the text last can hide it. If B's ShowText runs before A's
    // HideText, A's call does nothing and B's text stays.
    if (currentGO.get() != &rt.sceneObject()) {
        return;
    }
    if (engine::ui::RectTransform* overlay = tTextShow.get()) {
        overlay->sceneObject().setActive(false);
    }
    currentGO = {};
}

bool UIOverlayFullText::IsShowing() const {
    const engine::ui::RectTransform* overlay = tTextShow.get();
    return overlay && overlay->sceneObject().activeInHierarchy() && currentGO;
}

void UIOverlayFullText::onDisable() {
    // Ownership is dropped as well, so a late HideText from the former element has no effect.
    currentGO = {};
    if (engine::ui::RectTransform* overlay = tTextShow.get()) {
        overlay->sceneObject().setActive(false);
    }
}

} // namespace Brenvik::UI
