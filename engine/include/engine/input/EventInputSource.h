#pragma once
// An input source fed by a platform's events, the seam between a window or a web page and the
// engine's input: the desktop window's callbacks and the page's pointer, wheel, touch and key
// listeners call these functions as the events arrive, and the frame samples what came in.
//
//     engine::EventInputSource& events = ...;            // owned by engine::Input
//     // desktop window callbacks:
//     events.mouseMovedTopLeft(x, y);                     // window coordinates, y down
//     events.mouseButton(button, pressed);
//     events.wheel(yOffset);                              // notches, forward positive
//     events.key(engine::keyFromGlfw(code), pressed);
//     // web page listeners (CSS pixels times the device pixel ratio):
//     events.touchTopLeft(id, x, y, engine::EventInputSource::Phase::Moved);
//     events.wheel(engine::wheelNotchesFromDom(deltaY, deltaMode));
//     events.key(engine::keyFromDomCode(code), pressed);
//
// Platforms put the origin top left with y down; this source turns that into the engine's one
// convention, origin bottom left and y up, using the window height it was last told.
// Not thread-safe: call it on the main thread (both platforms deliver events there).

#include "engine/input/Input.h"

#include <string_view>

namespace engine {

class EventInputSource final : public InputSource {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    explicit EventInputSource(glm::ivec2 windowSize = {0, 0});

    RawInput sample() override;

    // Pixels of the drawable area; the display resolution and full-screen state for relative
    // measures in full screen.
    void resized(glm::ivec2 windowSize);
    void display(glm::ivec2 displaySize, bool fullScreen);

    void mouseMovedTopLeft(float x, float y);
    void mouseButton(int button, bool pressed);
    // Wheel notches, forward (away from the user) positive; they add up until the next sample.
    void wheel(float notches);
    void touchTopLeft(int id, float x, float y, Phase phase);
    void key(Key key, bool pressed);
    // A character typed (a Unicode code point; control characters and invalid code points are
    // dropped), or UTF-8 text typed at once (a page's input event).
    void typed(char32_t codePoint);
    void typedUtf8(std::string_view utf8);
    // The window lost the focus: every button, key and finger is let go.
    void focusLost();

private:
    glm::vec2 flip(float x, float y) const;

    RawInput m_state;
    // A button or key pressed and released between two samples still shows as held in the
    // next sample (a quick tap on a slow frame is not lost) and is let go after it. So does a
    // held button let go after the pointer moved: the drag's last stretch is not lost.
    unsigned m_buttonsPressed = 0;
    bool m_movedSinceSample = false;
    unsigned m_buttonsReleaseLater = 0;
    decltype(RawInput::keys) m_keysPressed;
    decltype(RawInput::keys) m_keysReleaseLater;
};

// A desktop window key code (the common GLFW numbering: ASCII for letters, digits, space and
// the grave accent; 256 and up for the named keys) as a Key; Key::None for the rest.
Key keyFromGlfw(int code);
// A web page KeyboardEvent.code ("KeyA", "Digit7", "ArrowLeft", "Escape", "Backquote", ...) as a
// Key; Key::None for the rest.
Key keyFromDomCode(std::string_view code);
// A web page WheelEvent's deltaY in its deltaMode (0 pixels, 1 lines, 2 pages) as notches,
// forward positive: 100 pixels, 3 lines or a page are one notch.
float wheelNotchesFromDom(double deltaY, int deltaMode);

} // namespace engine
