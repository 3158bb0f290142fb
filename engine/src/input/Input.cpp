#include "engine/input/Input.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
Input* g_current = nullptr;

constexpr float kMouseAxisScale = 0.1f;
constexpr float kWheelAxisScale = 0.1f;

bool validButton(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}
std::size_t keyIndex(Key key) {
    const int value = static_cast<int>(key);
    return value > 0 && value < static_cast<int>(Key::Count) ? static_cast<std::size_t>(value) : 0;
}
} // namespace

Key keyFromChar(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '`') {
        return static_cast<Key>(c);
    }
    return Key::None;
}

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Cancelled:
        return "Cancelled";
    }
    return "?";
}

Input::Input(World& world, std::unique_ptr<InputSource> source)
    : m_world(world), m_source(std::move(source)), m_previous(g_current) {
    g_current = this;
}

Input::~Input() {
    if (g_current == this) {
        g_current = m_previous;
    }
}

Input* Input::current() {
    return g_current;
}

void Input::ensureSampled() const {
    if (!m_sampledOnce || m_sampledFrame != m_world.time().frameCount) {
        m_sampledFrame = m_world.time().frameCount;
        m_sampledOnce = true;
        sample();
    }
}

const std::string& Input::typedText() const {
    ensureSampled();
    return m_raw.text;
}

void Input::sample() const {
    m_keysPrevious = m_raw.keys;
    m_raw = m_source ? m_source->sample() : RawInput{};
    const double now = m_world.time().unscaledTime;

    // Touches: drop those reported as over last frame, then follow the contacts.
    std::erase_if(m_tracked, [](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Cancelled;
    });
    std::vector<bool> seen(m_tracked.size(), false);
    for (const RawInput::Contact& contact : m_raw.contacts) {
        // A finger lifted and a new one with the same id within one sample: two touches.
        auto it = m_tracked.begin();
        while (it != m_tracked.end() && (it->touch.fingerId != contact.id ||
                                         seen[static_cast<std::size_t>(it - m_tracked.begin())])) {
            ++it;
        }
        if (it == m_tracked.end()) {
            TrackedTouch fresh;
            fresh.touch.fingerId = contact.id;
            fresh.touch.position = contact.position;
            fresh.touch.phase = TouchPhase::Began;
            fresh.lastChange = now;
            fresh.endNextFrame = !contact.down;
            fresh.endCancelled = contact.cancelled;
            m_tracked.push_back(fresh);
            seen.push_back(true);
            continue;
        }
        seen[static_cast<std::size_t>(it - m_tracked.begin())] = true;
        Touch& touch = it->touch;
        touch.deltaPosition = contact.position - touch.position;
        touch.position = contact.position;
        touch.deltaTime = static_cast<float>(now - it->lastChange);
        if (!contact.down) {
            touch.phase = contact.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
        } else if (touch.deltaPosition != glm::vec2(0.0f)) {
            touch.phase = TouchPhase::Moved;
            it->lastChange = now;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
    }
    for (std::size_t i = 0; i < m_tracked.size(); ++i) {
        if (seen[i]) {
            continue;
        }
        TrackedTouch& tracked = m_tracked[i];
        Touch& touch = tracked.touch;
        touch.deltaPosition = glm::vec2(0.0f);
        touch.deltaTime = static_cast<float>(now - tracked.lastChange);
        if (tracked.endNextFrame && touch.phase == TouchPhase::Began) {
            // Down and up within one sample: Began last frame, over now.
            touch.phase = tracked.endCancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
        } else {
            // Gone without a lift: the platform lost it.
            touch.phase = TouchPhase::Cancelled;
        }
    }
    m_touches.clear();
    for (const TrackedTouch& tracked : m_tracked) {
        m_touches.push_back(tracked.touch);
    }

    // Mouse, or the first finger while no button is held. When the pointer changes hands (mouse
    // to finger, or a new first finger) it jumps; that jump is no movement.
    const glm::vec2 mouseBefore = m_mousePosition;
    const int pointerFingerBefore = m_pointerFinger;
    m_buttonsPrevious = m_buttons;
    m_buttons = m_raw.mouseButtons;
    m_mousePosition = m_raw.mousePosition;
    m_pointerFinger = -1;
    if (m_simulateMouse && m_buttons == 0 && !m_touches.empty()) {
        const Touch& first = m_touches.front();
        m_mousePosition = first.position;
        m_pointerFinger = first.fingerId;
        if (first.phase != TouchPhase::Ended && first.phase != TouchPhase::Cancelled) {
            m_buttons = 1u;
        }
    }
    m_mouseDelta =
        m_pointerFinger == pointerFingerBefore ? m_mousePosition - mouseBefore : glm::vec2(0.0f);
    if (!m_sampledBefore) {
        m_mouseDelta = glm::vec2(0.0f);
        m_sampledBefore = true;
    }
}

glm::vec2 Input::mousePosition() const {
    ensureSampled();
    return m_mousePosition;
}

glm::vec2 Input::mouseDelta() const {
    ensureSampled();
    return m_mouseDelta;
}

bool Input::mouseButton(int button) const {
    ensureSampled();
    return validButton(button) && (m_buttons >> button & 1u) != 0;
}

bool Input::mouseButtonDown(int button) const {
    ensureSampled();
    return validButton(button) && (m_buttons >> button & 1u) != 0 &&
           (m_buttonsPrevious >> button & 1u) == 0;
}

bool Input::mouseButtonUp(int button) const {
    ensureSampled();
    return validButton(button) && (m_buttons >> button & 1u) == 0 &&
           (m_buttonsPrevious >> button & 1u) != 0;
}

glm::vec2 Input::wheelDelta() const {
    ensureSampled();
    return m_raw.wheel;
}

const std::vector<Touch>& Input::touches() const {
    ensureSampled();
    return m_touches;
}

bool Input::key(Key key) const {
    ensureSampled();
    const std::size_t i = keyIndex(key);
    return i != 0 && m_raw.keys.test(i);
}

bool Input::keyDown(Key key) const {
    ensureSampled();
    const std::size_t i = keyIndex(key);
    return i != 0 && m_raw.keys.test(i) && !m_keysPrevious.test(i);
}

bool Input::keyUp(Key key) const {
    ensureSampled();
    const std::size_t i = keyIndex(key);
    return i != 0 && !m_raw.keys.test(i) && m_keysPrevious.test(i);
}

void Input::defineKeyAxis(std::string name, Key negative, Key positive) {
    m_keyAxes[std::move(name)] = KeyAxis{negative, positive};
}

float Input::axis(std::string_view name) const {
    ensureSampled();
    if (name == "Mouse X") {
        return m_mouseDelta.x * kMouseAxisScale;
    }
    if (name == "Mouse Y") {
        return m_mouseDelta.y * kMouseAxisScale;
    }
    if (name == "Mouse ScrollWheel") {
        return m_raw.wheel.y * kWheelAxisScale;
    }
    auto keyAxis = [&](Key negative, Key positive, Key negative2, Key positive2) {
        const bool n = key(negative) || key(negative2);
        const bool p = key(positive) || key(positive2);
        return (p ? 1.0f : 0.0f) - (n ? 1.0f : 0.0f);
    };
    if (auto it = m_keyAxes.find(name); it != m_keyAxes.end()) {
        return keyAxis(it->second.negative, it->second.positive, Key::None, Key::None);
    }
    if (name == "Horizontal") {
        return keyAxis(Key::Left, Key::Right, Key::A, Key::D);
    }
    if (name == "Vertical") {
        return keyAxis(Key::Down, Key::Up, Key::S, Key::W);
    }
    return 0.0f;
}

glm::vec2 Input::screenSize() const {
    ensureSampled();
    return glm::vec2(m_raw.fullScreen ? m_raw.displaySize : m_raw.windowSize);
}

bool Input::fullScreen() const {
    ensureSampled();
    return m_raw.fullScreen;
}

} // namespace engine
