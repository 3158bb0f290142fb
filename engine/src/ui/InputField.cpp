// The text entry: caret, selection, editing keys and the clipboard.

#include "engine/ui/InputField.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Edits one line of UTF-8 text with a caret and an anchor, both byte offsets, with the selection
// between them. Typed, pasted and deleted text goes through replaceSelection() and then changed(),
// which refreshes the display and notifies listeners. At most one field holds the focus, through a
// shared pointer that activate() takes over and deactivate() clears. While focused, onUpdate()
// turns keys into these calls. Clipboard text lives in a local string unless a backend is set.
struct ClipboardState {
    std::string own;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
ClipboardState& clipboard() {
    static ClipboardState state;
    return state;
}

// Returns a reference to the pointer itself, so callers change the focus by assigning to the
// result.
InputField*& focusedField() {
    static InputField* field = nullptr;
    return field;
}

bool continuation(char c) {
    // UTF-8 continuation bytes have the top bits 10. In C3 A9 (é), C3 masks to C0 and starts the
    // character, while A9 masks to 80 and continues it.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t previousBoundary(const std::string& s, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    --at;
    // Skips back over continuation bytes, so the caret never lands inside a character: in "aé", 3
    // bytes long, offset 3 goes to 1.
    while (at > 0 && continuation(s[at])) {
        --at;
    }
    return at;
}

std::size_t nextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) {
        return s.size();
    }
    ++at;
    while (at < s.size() && continuation(s[at])) {
        ++at;
    }
    return at;
}

// Counts code points by their first bytes, so "aé" is 2 characters in 3 bytes.
std::size_t characters(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

} // namespace

std::string Clipboard::text() {
    const ClipboardState& c = clipboard();
    return c.get ? c.get() : c.own;
}

void Clipboard::setText(const std::string& text) {
    ClipboardState& c = clipboard();
    if (c.set) {
        c.set(text);
    } else {
        c.own = text;
    }
}

void Clipboard::setBackend(std::function<std::string()> get,
                           std::function<void(const std::string&)> set) {
    clipboard().get = std::move(get);
    clipboard().set = std::move(set);
}

InputField* InputField::focused() {
    return focusedField();
}

unsigned InputField::handledUiEvents() const {
    return Selectable::handledUiEvents() | kPointerClick | kMove;
}

void InputField::setText(std::string text) {
    // Compared before the text is moved away. The caret goes to the end even when the text is the
    // same.
    const bool different = text != m_text;
    setTextWithoutNotify(std::move(text));
    if (different) {
        onValueChanged.invoke(m_text);
    }
}

void InputField::setTextWithoutNotify(std::string text) {
    m_text = std::move(text);
    m_caret = m_anchor = m_text.size();
    show();
}

void InputField::show() {
    if (Text* shown = textComponent.get()) {
        shown->setText(m_text);
    }
    if (Graphic* hint = placeholder.get()) {
        hint->setEnabled(m_text.empty());
    }
}

void InputField::activate() {
    // The press that selects a field already activates it, so the click on release stops here and
    // leaves caret and selection alone.
    if (!isActiveAndEnabled() || !isInteractable() || m_focused) {
        return;
    }
    if (InputField* other = focusedField(); other && other != this) {
        // The previous field ends its edit, callbacks included, before this one takes the focus.
        other->deactivate(false);
    }
    m_focused = true;
    focusedField() = this;
    m_activatedFrame = world().time().frameCount;
    // Selects the whole text, so that typing replaces it.
    m_anchor = 0;
    m_caret = m_text.size();
}

void InputField::deactivate(bool submit) {
    if (!m_focused) {
        return;
    }
    // Cleared before the callbacks, so that a listener calling deactivate() again cannot end the
    // same edit twice.
    m_focused = false;
    if (focusedField() == this) {
        focusedField() = nullptr;
    }
    m_anchor = m_caret;
    onEndEdit.invoke(m_text);
    if (submit) {
        onSubmitText.invoke(m_text);
    }
}

void InputField::onPointerClick(PointerEventData&) {
    activate();
}

void InputField::onSelect() {
    Selectable::onSelect();
    activate();
}

void InputField::onDeselect() {
    Selectable::onDeselect();
    deactivate(false);
}

void InputField::onDisable() {
    // A disabled field must not stay in the shared focus pointer.
    deactivate(false);
    Selectable::onDisable();
}

bool InputField::onMove(MoveDirection) {
    // While editing the arrows move the caret (handled in onUpdate), not the focus.
    return m_focused;
}

std::string InputField::selectedText() const {
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void InputField::selectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
}

void InputField::copy() const {
    if (selectionEnd() > selectionStart()) {
        Clipboard::setText(selectedText());
    }
}

void InputField::cut() {
    // Copies even when the field is read-only; only the removal is held back.
    copy();
    if (!readOnly && selectionEnd() > selectionStart()) {
        replaceSelection({});
        changed();
    }
}

void InputField::paste() {
    if (readOnly || !m_focused) {
        return;
    }
    std::string pasted = Clipboard::text();
    // Line feeds become spaces here, because typeText() would drop them and join the words.
    // "a\r\nb" is pasted as "a b".
    std::replace(pasted.begin(), pasted.end(), '\n', ' ');
    std::erase(pasted, '\r');
    typeText(pasted);
}

void InputField::typeText(std::string_view utf8) {
    if (!m_focused || readOnly || utf8.empty()) {
        return;
    }
    std::string insert(utf8);
    std::erase_if(insert, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    if (characterLimit > 0) {
        // Selected characters are about to be replaced, so they do not count. With a limit of 5
        // and "ell" selected in "hello", kept is 2 and room is 3.
        const std::size_t kept =
            characters(m_text) - characters(std::string_view(m_text).substr(
                                     selectionStart(), selectionEnd() - selectionStart()));
        const std::size_t room =
            kept >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - kept;
        std::size_t end = 0;
        for (std::size_t n = 0; n < room && end < insert.size(); ++n) {
            // Advances by whole characters, so the cut never splits one.
            end = nextBoundary(insert, end);
        }
        insert.resize(end);
    }
    // An empty insert still goes on when there is a selection, which is then removed.
    if (insert.empty() && selectionEnd() == selectionStart()) {
        return;
    }
    replaceSelection(insert);
    changed();
}

void InputField::replaceSelection(std::string_view with) {
    const std::size_t start = selectionStart();
    m_text.replace(start, selectionEnd() - start, with);
    m_caret = m_anchor = start + with.size();
}

void InputField::changed() {
    show();
    onValueChanged.invoke(m_text);
}

void InputField::onUpdate() {
    Selectable::onUpdate();
    Input* input = Input::current();
    if (!m_focused || !input) {
        return;
    }
    if (!isInteractable()) {
        deactivate(false);
        return;
    }
    const bool shift = input->key(Key::LeftShift) || input->key(Key::RightShift);
    const bool control = input->key(Key::LeftControl) || input->key(Key::RightControl);
    const auto move = [&](std::size_t to) {
        m_caret = to;
        // With Shift held the anchor stays put, so the move extends the selection.
        if (!shift) {
            m_anchor = to;
        }
    };
    if (input->keyDown(Key::Left)) {
        // Without Shift, a selection collapses to its left edge instead of moving the caret by a
        // character.
        move(!shift && selectionEnd() > selectionStart() ? selectionStart()
                                                         : previousBoundary(m_text, m_caret));
    }
    if (input->keyDown(Key::Right)) {
        move(!shift && selectionEnd() > selectionStart() ? selectionEnd()
                                                         : nextBoundary(m_text, m_caret));
    }
    if (input->keyDown(Key::Up)) {
        move(0);
    }
    if (input->keyDown(Key::Down)) {
        move(m_text.size());
    }
    if (!readOnly && input->keyDown(Key::Backspace)) {
        if (selectionEnd() == selectionStart()) {
            // Selects the character before the caret, so both cases share one removal. At offset 0
            // the selection stays empty and nobody is notified.
            m_anchor = previousBoundary(m_text, m_caret);
        }
        if (selectionEnd() > selectionStart()) {
            replaceSelection({});
            changed();
        }
    }
    if (!readOnly && input->keyDown(Key::Delete)) {
        if (selectionEnd() == selectionStart()) {
            m_anchor = nextBoundary(m_text, m_caret);
        }
        if (selectionEnd() > selectionStart()) {
            replaceSelection({});
            changed();
        }
    }
    if (control && input->keyDown(Key::A)) {
        selectAll();
    }
    if (control && input->keyDown(keyFromChar('C'))) {
        copy();
    }
    if (control && input->keyDown(keyFromChar('X'))) {
        cut();
    }
    if (control && input->keyDown(keyFromChar('V'))) {
        paste();
    }
    // The Enter that focused the field (a submit on it) does not end the edit at once.
    if (input->keyDown(Key::Enter) && world().time().frameCount != m_activatedFrame) {
        deactivate(true);
    } else if (input->keyDown(Key::Escape)) {
        deactivate(false);
    }
}

} // namespace engine::ui
