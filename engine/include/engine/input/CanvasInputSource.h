#pragma once
// Input from a web page's canvas: the page's mouse, wheel, touch, key and focus events, taken
// through Emscripten's HTML5 API and fed into an EventInputSource (EventInputSource.h) in the
// engine's conventions. Only the web build has it; natively create() says so and gives null.
//
//     std::string why;
//     auto source = engine::CanvasInputSource::create("#view", &why);
//     if (!source) { log::error("no canvas input: " + why); ... }
//     engine::Input input(world, std::move(source));
//
// Pixels: positions are the canvas's drawing pixels (CSS pixels times the ratio of the canvas's
// drawing size to its size on the page, which is the device pixel ratio when the drawing size
// follows the page), origin bottom left, y up, as from the desktop window.
// Mouse: pressed on the canvas, then followed over the whole page until released, so a drag that
// leaves the canvas keeps turning the view and a release outside it is not lost. Buttons are
// numbered as on the desktop: 0 primary, 1 secondary, 2 middle.
// Wheel: each event's deltaY in its deltaMode as notches (wheelNotchesFromDom), forward
// positive. Wheel and touch events over the canvas are not passed on to the page (no scrolling
// or page zoom while the view is used); the canvas's CSS should also say touch-action: none.
// Touch: every finger with its identifier and phase; a cancelled touch reads Cancelled.
// Keys: KeyboardEvent.code (keyFromDomCode) from the whole page; only the arrows and the space
// bar, which would scroll the page, are kept from it. Typed text: a key whose value is one
// character (KeyboardEvent.key, without Ctrl or Cmd). Losing the focus lets everything go.
//
// The canvas must outlive the source; destroying the source removes its listeners.

#include "engine/input/EventInputSource.h"

#include <memory>
#include <string>

namespace engine {

class CanvasInputSource final : public InputSource {
public:
    // Listens to the canvas the CSS selector names ("#view"); null, with the reason in *error,
    // outside the web build or when the page has no such element.
    static std::unique_ptr<CanvasInputSource> create(const char* canvasSelector,
                                                     std::string* error = nullptr);
    ~CanvasInputSource() override;
    CanvasInputSource(const CanvasInputSource&) = delete;
    CanvasInputSource& operator=(const CanvasInputSource&) = delete;

    RawInput sample() override;

    EventInputSource& events() { return m_events; }

    // The page's event handlers call these (the Emscripten callbacks in the source file).
    struct Handlers;

private:
    explicit CanvasInputSource(std::string canvasSelector);
    // Reads the canvas's drawing size and its scale from CSS pixels; false without the canvas.
    bool refresh();
    glm::vec2 toPixels(double cssX, double cssY) const;

    std::string m_canvas;
    EventInputSource m_events;
    glm::vec2 m_scale{1.0f};
    bool m_pressedOnCanvas = false; // a mouse button went down on the canvas and is still held
};

// A DOM MouseEvent.button (0 primary, 1 middle, 2 secondary) as the desktop's numbering
// (0 primary, 1 secondary, 2 middle); the others stay as they are.
int mouseButtonFromDom(int button);

} // namespace engine
