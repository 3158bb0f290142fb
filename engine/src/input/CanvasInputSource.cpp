#include "engine/input/CanvasInputSource.h"

#include <cstring>
#include <utility>

namespace engine {

int mouseButtonFromDom(int button) {
    return button == 1 ? 2 : button == 2 ? 1 : button;
}

} // namespace engine

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

// Where the element's top left corner is on the page, in CSS pixels (as clientX and clientY).
EM_JS(void, ElementOrigin, (const char* selector, double* left, double* top), {
    const element = document.querySelector(UTF8ToString(selector));
    const box = element ? element.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[left >> 3] = box.left;
    HEAPF64[top >> 3] = box.top;
});

} // namespace

namespace engine {

struct CanvasInputSource::Handlers {
    static CanvasInputSource& of(void* data) { return *static_cast<CanvasInputSource*>(data); }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* event, void* data) {
        CanvasInputSource& source = of(data);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            // Only presses on the canvas start something; the page's other presses are its own.
            source.refresh();
            const glm::vec2 at = source.toPixels(event->clientX, event->clientY);
            source.m_events.mouseMovedTopLeft(at.x, at.y);
            source.m_events.mouseButton(mouseButtonFromDom(event->button), true);
            source.m_pressedOnCanvas = true;
            return EM_TRUE; // no text selection or focus change from a drag on the view
        }
        source.refresh();
        const glm::vec2 at = source.toPixels(event->clientX, event->clientY);
        source.m_events.mouseMovedTopLeft(at.x, at.y);
        if (type == EMSCRIPTEN_EVENT_MOUSEUP && source.m_pressedOnCanvas) {
            source.m_events.mouseButton(mouseButtonFromDom(event->button), false);
            // event->buttons: what is still held after this release
            source.m_pressedOnCanvas = event->buttons != 0;
        }
        return EM_FALSE;
    }

    static EM_BOOL wheel(int, const EmscriptenWheelEvent* event, void* data) {
        of(data).m_events.wheel(
            wheelNotchesFromDom(event->deltaY, static_cast<int>(event->deltaMode)));
        return EM_TRUE; // the page neither scrolls nor zooms under the view
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void* data) {
        CanvasInputSource& source = of(data);
        source.refresh();
        const EventInputSource::Phase phase =
            type == EMSCRIPTEN_EVENT_TOUCHSTART  ? EventInputSource::Phase::Began
            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? EventInputSource::Phase::Moved
            : type == EMSCRIPTEN_EVENT_TOUCHEND  ? EventInputSource::Phase::Ended
                                                 : EventInputSource::Phase::Cancelled;
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& point = event->touches[i];
            if (!point.isChanged) {
                continue;
            }
            const glm::vec2 at = source.toPixels(point.clientX, point.clientY);
            source.m_events.touchTopLeft(static_cast<int>(point.identifier), at.x, at.y, phase);
        }
        // No scrolling, pinch zoom of the page or emulated mouse events; a cancel cannot be
        // prevented.
        return type != EMSCRIPTEN_EVENT_TOUCHCANCEL;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* event, void* data) {
        // The typed character is the key's value when that is one character ("a", "A", "ä",
        // "€", " "); named values ("Enter", "Dead") and shortcuts with Ctrl or Cmd type nothing.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->ctrlKey && !event->metaKey &&
            isOneCharacter(event->key)) {
            of(data).m_events.typedUtf8(event->key);
        }
        const Key key = keyFromDomCode(event->code);
        if (key == Key::None) {
            return EM_FALSE;
        }
        of(data).m_events.key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
        return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down ||
               key == Key::Space;
    }

    static bool isOneCharacter(const char* utf8) {
        const auto lead = static_cast<unsigned char>(utf8[0]);
        const std::size_t length = lead == 0             ? 0
                                   : lead < 0x80         ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        return length > 0 && std::strlen(utf8) == length;
    }

    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* data) {
        CanvasInputSource& source = of(data);
        source.m_events.focusLost();
        source.m_pressedOnCanvas = false;
        return EM_FALSE;
    }

    // Installs the listeners (callback given) or removes them (null).
    static void install(CanvasInputSource* source, bool on) {
        const char* canvas = source->m_canvas.c_str();
        const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        void* data = on ? source : nullptr;
        emscripten_set_mousedown_callback(canvas, data, EM_FALSE, on ? mouse : nullptr);
        emscripten_set_mousemove_callback(page, data, EM_FALSE, on ? mouse : nullptr);
        emscripten_set_mouseup_callback(page, data, EM_FALSE, on ? mouse : nullptr);
        emscripten_set_wheel_callback(canvas, data, EM_FALSE, on ? wheel : nullptr);
        emscripten_set_touchstart_callback(canvas, data, EM_FALSE, on ? touch : nullptr);
        emscripten_set_touchmove_callback(canvas, data, EM_FALSE, on ? touch : nullptr);
        emscripten_set_touchend_callback(canvas, data, EM_FALSE, on ? touch : nullptr);
        emscripten_set_touchcancel_callback(canvas, data, EM_FALSE, on ? touch : nullptr);
        emscripten_set_keydown_callback(page, data, EM_FALSE, on ? key : nullptr);
        emscripten_set_keyup_callback(page, data, EM_FALSE, on ? key : nullptr);
        emscripten_set_blur_callback(page, data, EM_FALSE, on ? blur : nullptr);
    }
};

CanvasInputSource::CanvasInputSource(std::string canvasSelector)
    : m_canvas(std::move(canvasSelector)) {}

std::unique_ptr<CanvasInputSource> CanvasInputSource::create(const char* canvasSelector,
                                                             std::string* error) {
    std::unique_ptr<CanvasInputSource> source(new CanvasInputSource(canvasSelector));
    if (!source->refresh()) {
        if (error) {
            *error = std::string("the page has no canvas '") + canvasSelector + "'";
        }
        return nullptr;
    }
    Handlers::install(source.get(), true);
    return source;
}

CanvasInputSource::~CanvasInputSource() {
    Handlers::install(this, false);
}

bool CanvasInputSource::refresh() {
    int width = 0;
    int height = 0;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_canvas_element_size(m_canvas.c_str(), &width, &height) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        emscripten_get_element_css_size(m_canvas.c_str(), &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    m_events.resized({width, height});
    // A canvas hidden or not laid out yet keeps the ratio it had.
    if (cssWidth > 0.0 && cssHeight > 0.0) {
        m_scale = {static_cast<float>(width / cssWidth), static_cast<float>(height / cssHeight)};
    }
    return true;
}

glm::vec2 CanvasInputSource::toPixels(double cssX, double cssY) const {
    double left = 0.0;
    double top = 0.0;
    ElementOrigin(m_canvas.c_str(), &left, &top);
    return {static_cast<float>((cssX - left) * m_scale.x),
            static_cast<float>((cssY - top) * m_scale.y)};
}

RawInput CanvasInputSource::sample() {
    refresh();
    // The screen in device pixels, for relative measures in full screen.
    const double ratio = emscripten_get_device_pixel_ratio();
    EmscriptenFullscreenChangeEvent screen{};
    const bool full = emscripten_get_fullscreen_status(&screen) == EMSCRIPTEN_RESULT_SUCCESS &&
                      screen.isFullscreen;
    m_events.display({static_cast<int>(screen.screenWidth * ratio),
                      static_cast<int>(screen.screenHeight * ratio)},
                     full);
    return m_events.sample();
}

} // namespace engine

#else

namespace engine {

struct CanvasInputSource::Handlers {};

CanvasInputSource::CanvasInputSource(std::string canvasSelector)
    : m_canvas(std::move(canvasSelector)) {}

CanvasInputSource::~CanvasInputSource() = default;

std::unique_ptr<CanvasInputSource> CanvasInputSource::create(const char* canvasSelector,
                                                             std::string* error) {
    if (error) {
        *error = std::string("no page canvas ('") + canvasSelector + "') outside the web build";
    }
    return nullptr;
}

bool CanvasInputSource::refresh() {
    return false;
}

glm::vec2 CanvasInputSource::toPixels(double cssX, double cssY) const {
    return {static_cast<float>(cssX), static_cast<float>(cssY)};
}

RawInput CanvasInputSource::sample() {
    return m_events.sample();
}

} // namespace engine

#endif
