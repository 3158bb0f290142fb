#include "engine/input/ScriptedInputSource.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace engine {

ScriptedInputSource::ScriptedInputSource(glm::ivec2 windowSize) {
    m_state.windowSize = windowSize;
    m_state.displaySize = windowSize;
}

RawInput ScriptedInputSource::sample() {
    RawInput out = m_state;
    m_state.wheel = glm::vec2(0.0f);
    m_state.text.clear();
    std::erase_if(m_state.contacts, [](const RawInput::Contact& c) { return !c.down; });
    return out;
}

void ScriptedInputSource::pressMouse(int button) {
    if (button >= 0 && button < Input::kMouseButtons) {
        m_state.mouseButtons |= 1u << button;
    }
}

void ScriptedInputSource::releaseMouse(int button) {
    if (button >= 0 && button < Input::kMouseButtons) {
        m_state.mouseButtons &= ~(1u << button);
    }
}

RawInput::Contact* ScriptedInputSource::contact(int id) {
    auto it = std::find_if(m_state.contacts.begin(), m_state.contacts.end(),
                           [&](const RawInput::Contact& c) { return c.id == id && c.down; });
    return it == m_state.contacts.end() ? nullptr : &*it;
}

void ScriptedInputSource::touchDown(int id, glm::vec2 position) {
    if (contact(id)) {
        log::warning("[ScriptedInputSource] Finger " + std::to_string(id) +
                     " is already down; moved instead");
        touchMove(id, position);
        return;
    }
    m_state.contacts.push_back({id, position, true, false});
}

void ScriptedInputSource::touchMove(int id, glm::vec2 position) {
    if (RawInput::Contact* c = contact(id)) {
        c->position = position;
    } else {
        log::warning("[ScriptedInputSource] Finger " + std::to_string(id) + " is not down");
    }
}

void ScriptedInputSource::lift(int id, bool cancelled) {
    if (RawInput::Contact* c = contact(id)) {
        c->down = false;
        c->cancelled = cancelled;
    } else {
        log::warning("[ScriptedInputSource] Finger " + std::to_string(id) + " is not down");
    }
}

void ScriptedInputSource::touchUp(int id) {
    lift(id, false);
}
void ScriptedInputSource::touchCancel(int id) {
    lift(id, true);
}

void ScriptedInputSource::pressKey(Key key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < static_cast<int>(Key::Count)) {
        m_state.keys.set(static_cast<std::size_t>(i));
    }
}

void ScriptedInputSource::releaseKey(Key key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < static_cast<int>(Key::Count)) {
        m_state.keys.reset(static_cast<std::size_t>(i));
    }
}

} // namespace engine
