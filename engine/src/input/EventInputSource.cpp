#include "engine/input/EventInputSource.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

EventInputSource::EventInputSource(glm::ivec2 windowSize) {
    m_state.windowSize = windowSize;
    m_state.displaySize = windowSize;
}

RawInput EventInputSource::sample() {
    RawInput out = m_state;
    m_state.mouseButtons &= ~m_buttonsReleaseLater;
    m_state.keys &= ~m_keysReleaseLater;
    m_buttonsPressed = m_buttonsReleaseLater = 0;
    m_movedSinceSample = false;
    m_keysPressed.reset();
    m_keysReleaseLater.reset();
    m_state.wheel = glm::vec2(0.0f);
    m_state.text.clear();
    std::erase_if(m_state.contacts, [](const RawInput::Contact& c) { return !c.down; });
    return out;
}

void EventInputSource::typed(char32_t c) {
    // Control characters are keys (Enter, Backspace, Tab), not text; surrogates and values past
    // Unicode are no characters.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF) {
        return;
    }
    std::string& out = m_state.text;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void EventInputSource::typedUtf8(std::string_view utf8) {
    // Decoded and encoded again, so that broken sequences and control characters stay out.
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next >> 6) == 0x2;
            c = (c << 6) | (next & 0x3F);
        }
        i += valid ? static_cast<std::size_t>(length) : 1;
        if (valid) {
            typed(c);
        }
    }
}

void EventInputSource::resized(glm::ivec2 windowSize) {
    m_state.windowSize = windowSize;
}

void EventInputSource::display(glm::ivec2 displaySize, bool fullScreen) {
    m_state.displaySize = displaySize;
    m_state.fullScreen = fullScreen;
}

glm::vec2 EventInputSource::flip(float x, float y) const {
    return {x, static_cast<float>(m_state.windowSize.y) - y};
}

void EventInputSource::mouseMovedTopLeft(float x, float y) {
    const glm::vec2 position = flip(x, y);
    m_movedSinceSample = m_movedSinceSample || position != m_state.mousePosition;
    m_state.mousePosition = position;
}

void EventInputSource::mouseButton(int button, bool pressed) {
    if (button < 0 || button >= Input::kMouseButtons) {
        return;
    }
    const unsigned bit = 1u << button;
    if (pressed) {
        m_state.mouseButtons |= bit;
        m_buttonsPressed |= bit;
        m_buttonsReleaseLater &= ~bit;
    } else if ((m_buttonsPressed & bit) || ((m_state.mouseButtons & bit) && m_movedSinceSample)) {
        // Pressed, or dragged, since the last sample: held for one more sample, so that a quick
        // click or the end of a drag on a slow frame is not lost.
        m_buttonsReleaseLater |= bit;
    } else {
        m_state.mouseButtons &= ~bit;
    }
}

void EventInputSource::wheel(float notches) {
    m_state.wheel.y += notches;
}

void EventInputSource::touchTopLeft(int id, float x, float y, Phase phase) {
    auto it = std::find_if(m_state.contacts.begin(), m_state.contacts.end(),
                           [&](const RawInput::Contact& c) { return c.id == id && c.down; });
    const glm::vec2 position = flip(x, y);
    switch (phase) {
    case Phase::Began:
    case Phase::Moved:
        if (it == m_state.contacts.end()) {
            m_state.contacts.push_back({id, position, true, false});
        } else {
            it->position = position;
        }
        break;
    case Phase::Ended:
    case Phase::Cancelled:
        if (it != m_state.contacts.end()) {
            it->position = position;
            it->down = false;
            it->cancelled = phase == Phase::Cancelled;
        }
        break;
    }
}

void EventInputSource::key(Key key, bool pressed) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < static_cast<int>(Key::Count)) {
        const auto bit = static_cast<std::size_t>(i);
        if (pressed) {
            m_state.keys.set(bit);
            m_keysPressed.set(bit);
            m_keysReleaseLater.reset(bit);
        } else if (m_keysPressed.test(bit)) {
            m_keysReleaseLater.set(bit); // pressed since the last sample: held for one sample
        } else {
            m_state.keys.reset(bit);
        }
    }
}

void EventInputSource::focusLost() {
    m_state.mouseButtons = 0;
    m_state.keys.reset();
    m_buttonsPressed = m_buttonsReleaseLater = 0;
    m_keysPressed.reset();
    m_keysReleaseLater.reset();
    for (RawInput::Contact& contact : m_state.contacts) {
        if (contact.down) {
            contact.down = false;
            contact.cancelled = true;
        }
    }
}

Key keyFromGlfw(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ' ||
        code == '`') {
        return static_cast<Key>(code);
    }
    switch (code) {
    case 256:
        return Key::Escape;
    case 257:
        return Key::Enter;
    case 258:
        return Key::Tab;
    case 259:
        return Key::Backspace;
    case 261:
        return Key::Delete;
    case 262:
        return Key::Right;
    case 263:
        return Key::Left;
    case 264:
        return Key::Down;
    case 265:
        return Key::Up;
    case 340:
        return Key::LeftShift;
    case 341:
        return Key::LeftControl;
    case 342:
        return Key::LeftAlt;
    case 344:
        return Key::RightShift;
    case 345:
        return Key::RightControl;
    case 346:
        return Key::RightAlt;
    default:
        return Key::None;
    }
}

Key keyFromDomCode(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<Key>(code[3]);
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return static_cast<Key>(code[5]);
    }
    static constexpr std::array<std::pair<std::string_view, Key>, 16> named{{
        {"Space", Key::Space},
        {"Backquote", Key::BackQuote},
        {"Escape", Key::Escape},
        {"Enter", Key::Enter},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"Delete", Key::Delete},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftControl},
        {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt},
    }};
    for (const auto& [name, key] : named) {
        if (name == code) {
            return key;
        }
    }
    return code == "AltRight" ? Key::RightAlt : Key::None;
}

float wheelNotchesFromDom(double deltaY, int deltaMode) {
    const double perNotch = deltaMode == 1 ? 3.0 : deltaMode == 2 ? 1.0 : 100.0;
    return static_cast<float>(-deltaY / perNotch);
}

} // namespace engine
