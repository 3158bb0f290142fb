#pragma once
// A one-line text entry, and copyable text (the same field, read-only), with the clipboard.
//
//     auto& field = object.addComponent<engine::ui::InputField>();
//     field.textComponent = &label;              // the Text that shows the value
//     field.onEndEdit.addListener([](const std::string& v) { search(v); });
//     // the window or page hands typed text to the focused field:
//     if (auto* f = engine::ui::InputField::focused()) f->typeText(utf8);
//
// A click (or Tab) focuses the field; typing inserts at the caret, replacing the selection.
// Keys while focused: Left/Right move the caret by a character (with Shift they extend the
// selection), Home/End are not on every keyboard so Up/Down go to the start and the end,
// Backspace/Delete remove the selection or one character, Ctrl+A selects all, Ctrl+C copies,
// Ctrl+X cuts, Ctrl+V pastes (line breaks become spaces), Enter ends the edit (onEndEdit and
// onSubmit), Escape ends it keeping the text. Positions are byte offsets on UTF-8 character
// boundaries, so umlauts and "€" are one step. characterLimit (characters, 0 for none) caps the
// length; readOnly keeps the text but still selects and copies (copyable text).
//
// Clipboard: the process's own by default; a platform sets a backend (the desktop window's
// clipboard, the page's through the host) with Clipboard::setBackend.

#include "engine/scene/BoundEvent.h"
#include "engine/ui/Selectable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {

class Text;

class Clipboard {
public:
    static std::string text();
    static void setText(const std::string& text);
    // Both null: back to the process's own clipboard.
    static void setBackend(std::function<std::string()> get,
                           std::function<void(const std::string&)> set);
};

class InputField : public Selectable {
public:
    std::string m_text;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder; // shown while the text is empty
    int characterLimit = 0;
    bool readOnly = false;
    BoundEvent<std::string> onValueChanged;
    BoundEvent<std::string> onEndEdit;
    BoundEvent<std::string> onSubmitText; // "onSubmit" in files: Enter ended the edit

    const std::string& text() const { return m_text; }
    // Sets the text (raises onValueChanged when it changes) and puts the caret at its end.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    bool isFocused() const { return m_focused; }
    // The focused field of any world, or null.
    static InputField* focused();
    void activate();
    void deactivate(bool submit);

    // Inserts typed text at the caret (replacing the selection); ignored unless focused.
    void typeText(std::string_view utf8);
    std::size_t caret() const { return m_caret; }
    std::size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    std::size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    std::string selectedText() const;
    void selectAll();
    void copy() const;
    void cut();
    void paste();

    unsigned handledUiEvents() const override;
    void onPointerClick(PointerEventData&) override;
    void onSelect() override;
    void onDeselect() override;
    bool onMove(MoveDirection direction) override;
    const char* typeName() const override { return "InputField"; }

protected:
    void onUpdate() override;
    void onDisable() override;

private:
    void replaceSelection(std::string_view with);
    void changed();
    void show();

    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    bool m_focused = false;
    long long m_activatedFrame = -1;
};

} // namespace engine::ui
