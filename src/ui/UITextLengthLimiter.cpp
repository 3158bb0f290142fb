/*
 * Keeps the whole text in initialText and shows a cut copy of it in up to two text widgets.
 * onUpdate watches the field's width and runs CheckTextTrim, which puts the whole text back before
 * cutting, so that cuts never add up. A tap starts keepTextOpen, which waits, shows the overlay,
 * waits again and hides it; closeOverlay ends this early. After a new text is written into
 * txtBold, ChangeText must follow, or the next check restores the old one.
 */
#include "ui/UITextLengthLimiter.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIOverlayFullText.h"
#include "ui/UITextTools.h"

namespace Brenvik::UI {

void UITextLengthLimiter::onStart() {
    textScript = sceneObject().getComponentInParent<UIOverlayFullText>();
    if (engine::ui::Button* button = btnElement.get()) {
        _boundButton = button;
        _clickListener = button->onClick.addListener([this] { HandleButtonClick(); });
    }
}

// Uses the button remembered in onStart, because btnElement is public and may point elsewhere by
// now. A listener id of 0 means none was added.
void UITextLengthLimiter::onDestroy() {
    if (engine::ui::Button* button = _boundButton.get(); button && _clickListener) {
        button->onClick.removeListener(_clickListener);
    }
    _clickListener = 0;
}

void UITextLengthLimiter::onUpdate() {
    if (engine::ui::RectTransform* field = parentTextSize.get()) {
        const float width = field->width();
        if (width != lastWidth) {
            // Stored first, since CheckTextTrim and trim both read lastWidth.
            lastWidth = width;
            CheckTextTrim();
        }
    }
    const engine::Input* input = engine::Input::current();
    if (isOpen && input && input->mouseButtonDown(0)) {
        // A press on the field's own button is its click's business (it toggles the text).
        engine::ui::Button* button = btnElement.get();
        auto* rect =
            button ? button->sceneObject().getComponent<engine::ui::RectTransform>() : nullptr;
        // Without a button rectangle, any press closes the text. Since isOpen is already set
        // during the delay frames, a press can also cancel a text that has not appeared yet.
        if (!rect || !rect->containsScreenPoint(input->mousePosition())) {
            closeOverlay();
        }
    }
}

void UITextLengthLimiter::ChangeText() {
    if (engine::ui::Text* bold = txtBold.get()) {
        initialText = bold->text();
    }
    CheckTextTrim();
}

void UITextLengthLimiter::HandleActiveElementChanged(const std::string&, const std::string&) {
    ChangeText();
}

void UITextLengthLimiter::CheckTextTrim() {
    if (engine::SceneObject* dots = goDots.get()) {
        dots->setActive(false);
    }
    engine::ui::Text* bold = txtBold.get();
    engine::ui::Text* light = txtLight.get();
    // With no whole text known yet, the bold widget supplies it and the light one keeps its own
    // text for this pass.
    if (initialText.empty()) {
        if (bold) {
            initialText = bold->text();
        }
    } else {
        if (light) {
            light->setText(initialText);
        }
        if (bold) {
            bold->setText(initialText);
        }
    }
    if (lastWidth < 0) {
        return; // not measured yet
    }
    for (engine::ui::Text* text : {light, bold}) {
        if (text && TextWidth(*text, text->text()) > lastWidth) {
            trim(*text);
        }
    }
}

void UITextLengthLimiter::trim(engine::ui::Text& text) const {
    const float ellipsis = TextWidth(text, kEllipsis);
    std::string shown = text.text();
    // Room for the dots is part of the test: with a field of 100 and dots of 12, characters go
    // until the text measures 88 or less. In a field narrower than the dots, the dots alone
    // remain.
    while (!shown.empty() && lastWidth < TextWidth(text, shown) + ellipsis) {
        PopLastCharacter(shown);
    }
    // A cut never ends in a blank before the dots.
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    text.setText(shown + kEllipsis);
}

void UITextLengthLimiter::HandleButtonClick() {
    if (!isOpen) {
        if (isActiveAndEnabled()) {
            _open = startRoutine(keepTextOpen());
        }
    } else {
        closeOverlay();
    }
}

void UITextLengthLimiter::closeOverlay() {
    // The routine has to be stopped before hiding, or one still in its delay would show the
    // overlay afterwards.
    if (_open.isRunning()) {
        stopRoutine(_open);
    }
    _open = {};
    if (UIOverlayFullText* overlay = textScript.get()) {
        if (engine::ui::Text* bold = txtBold.get(); bold && bold->rectTransform()) {
            if (engine::ui::RectTransform* parent = bold->rectTransform()->parentRect()) {
                overlay->HideText(*parent);
            }
        }
    }
    CheckTextTrim();
    isOpen = false;
}

engine::Routine<> UITextLengthLimiter::keepTextOpen() {
    isOpen = true;
    for (int i = 0; i < showDelayFrames; ++i) {
        co_await engine::endOfFrame(); // each one at the end of the next frame
    }
    engine::ui::Text* bold = txtBold.get();
    engine::Ref<engine::ui::RectTransform> parent =
        bold && bold->rectTransform() ? bold->rectTransform()->parentRect() : nullptr;
    // Overlay and parent are checked again after each wait, because either may have gone in the
    // meantime. The overlay gets initialText, as the bold widget may hold the cut text.
    if (UIOverlayFullText* overlay = textScript.get(); overlay && parent) {
        overlay->ShowText(*parent, initialText);
    }
    co_await engine::waitSeconds(showSeconds);
    if (UIOverlayFullText* overlay = textScript.get(); overlay && parent) {
        overlay->HideText(*parent);
    }
    CheckTextTrim();
    isOpen = false;
}

} // namespace Brenvik::UI
