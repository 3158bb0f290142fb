#pragma once
// Input: mouse, wheel, touches, keys and named axes, sampled once per frame from an input source.
//
//     engine::Input input(world, std::make_unique<engine::ScriptedInputSource>());
//     // in any component's onUpdate:
//     if (input.mouseButtonDown(0)) { startDrag(input.mousePosition()); }
//     for (const engine::Touch& t : input.touches()) { ... }
//     float zoom = input.axis("Mouse ScrollWheel");
//
// The state is taken from the source the first time anything asks during a frame (the world's
// frame number) and stays the same for the rest of that frame, so every reader of one frame sees
// one pointer position. Frames in which nobody asks are folded into the next sample: the source
// keeps accumulating wheel movement and reporting lifted fingers until it is sampled.
//
// Pixels: one convention for touches, mouse, UI raycasts and camera rays. The origin is the
// bottom left corner of the window, x to the right, y up; sources convert platform coordinates.
//
// Touches: ordered by when they began (touch 0 is the oldest finger still down). A finger lifted
// is reported once with the phase Ended (Cancelled when the platform cancelled it) and is gone
// the frame after; a finger that went down and up between two samples is still reported, as
// Began in one frame and Ended in the next, so quick taps are not lost.
//
// Mouse from touches: while no mouse button is held and a finger is down, mouse button 0 reads
// as held and the mouse position follows the first touch, as on touch screens (switchable).
//
// Named axes: "Mouse X", "Mouse Y" (mouse movement this frame, pixels × 0.1), "Mouse ScrollWheel"
// (wheel notches this frame × 0.1, forward positive), "Horizontal" (left/A −1, right/D +1),
// "Vertical" (down/S −1, up/W +1); more with defineKeyAxis. An unknown name reads 0.
//
// Sources: ScriptedInputSource for tests and tools; EventInputSource for a window's or a web
// page's events (it turns their top-left coordinates and key codes into the engine's).
//
// Typed text: the characters the platform produced from key presses (typedText()), apart from
// the keys themselves, for text fields.

#include <bitset>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// Keys: letters and digits are their upper-case ASCII codes ('A', '7'); the rest named here.
enum class Key : int {
    None = 0,
    Space = ' ',
    BackQuote = '`',
    Digit0 = '0',
    A = 'A',
    D = 'D',
    K = 'K',
    Q = 'Q',
    S = 'S',
    W = 'W',
    Y = 'Y',
    Z = 'Z',
    Escape = 256,
    Enter,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count = 512
};
// The key of an ASCII letter or digit ('a' and 'A' give Key::A); Key::None otherwise.
Key keyFromChar(char c);

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;              // the platform's id, stable while the finger is down
    glm::vec2 position{0.0f};      // pixels, origin bottom left
    glm::vec2 deltaPosition{0.0f}; // movement since the previous frame
    float deltaTime = 0.0f;        // seconds since the touch last changed (began or moved)
    TouchPhase phase = TouchPhase::Began;
};

// What a source reports at one sample: the state now, plus wheel movement since its last sample.
struct RawInput {
    struct Contact {
        int id = 0;
        glm::vec2 position{0.0f};
        bool down = true;       // false: lifted since the last sample (reported once)
        bool cancelled = false; // lifted by the platform, not by the user
    };
    glm::vec2 mousePosition{0.0f};
    unsigned mouseButtons = 0; // bit n: mouse button n held
    glm::vec2 wheel{0.0f};     // notches since the last sample; y forward positive
    std::vector<Contact> contacts;
    std::bitset<static_cast<std::size_t>(Key::Count)> keys; // held
    glm::ivec2 windowSize{0};                               // pixels
    glm::ivec2 displaySize{0}; // pixels of the current display resolution
    bool fullScreen = false;
    std::string text; // UTF-8 characters typed since the last sample, in order
};

// Where input comes from. sample() is called at most once per frame; a source clears what it
// accumulates (wheel, lifted contacts) when it has reported it.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual RawInput sample() = 0;
};

class Input {
public:
    static constexpr int kMouseButtons = 5;

    Input(World& world, std::unique_ptr<InputSource> source);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The most recently created input that still exists; null when there is none.
    static Input* current();

    InputSource& source() const { return *m_source; }

    // Mouse (or the first finger, see above).
    glm::vec2 mousePosition() const;
    glm::vec2 mouseDelta() const;
    bool mouseButton(int button) const;     // held
    bool mouseButtonDown(int button) const; // went down this frame
    bool mouseButtonUp(int button) const;   // went up this frame
    glm::vec2 wheelDelta() const;           // notches this frame

    const std::vector<Touch>& touches() const;
    std::size_t touchCount() const { return touches().size(); }

    bool key(Key key) const;
    bool keyDown(Key key) const;
    bool keyUp(Key key) const;

    // The characters typed this frame (UTF-8, in order; the platform's keyboard layout and
    // dead keys applied, so "ä" and "€" arrive as typed); empty when nothing was typed.
    const std::string& typedText() const;

    float axis(std::string_view name) const;
    // A key axis: −1 while negative is held, +1 while positive is held, 0 for both or none.
    void defineKeyAxis(std::string name, Key negative, Key positive);

    // Screen size for relative measures: the display resolution in full screen, else the window.
    glm::vec2 screenSize() const;
    bool fullScreen() const;

    void setSimulateMouseWithTouches(bool simulate) { m_simulateMouse = simulate; }

private:
    void ensureSampled() const;
    void sample() const;

    struct KeyAxis {
        Key negative;
        Key positive;
    };
    struct TrackedTouch {
        Touch touch;
        double lastChange = 0.0;
        bool endNextFrame = false; // went down and up within one sample
        bool endCancelled = false;
    };

    World& m_world;
    std::unique_ptr<InputSource> m_source;
    std::map<std::string, KeyAxis, std::less<>> m_keyAxes;
    bool m_simulateMouse = true;

    mutable long long m_sampledFrame = -1;
    mutable bool m_sampledOnce = false;
    mutable RawInput m_raw;
    mutable glm::vec2 m_mousePosition{0.0f};
    mutable glm::vec2 m_mouseDelta{0.0f};
    mutable int m_pointerFinger = -1; // the finger the simulated mouse follows, -1 for the mouse
    mutable bool m_sampledBefore = false;
    mutable unsigned m_buttons = 0;
    mutable unsigned m_buttonsPrevious = 0;
    mutable std::bitset<static_cast<std::size_t>(Key::Count)> m_keysPrevious;
    mutable std::vector<TrackedTouch> m_tracked;
    mutable std::vector<Touch> m_touches;
    Input* m_previous = nullptr;
};

} // namespace engine
