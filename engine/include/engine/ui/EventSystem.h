#pragma once
// The event system: turns the frame's pointer and keys (engine::Input) into UI events on the
// elements under the pointer, and keeps the keyboard focus.
//
//     SceneObject& ui = world.createObject("EventSystem");
//     ui.addComponent<engine::ui::EventSystem>();          // reads engine::Input::current()
//     canvasObject.addComponent<engine::ui::GraphicRaycaster>();
//     // a component that wants pointer events implements UiEventHandler:
//     class Knob : public engine::Component, public engine::ui::UiEventHandler {
//         unsigned handledUiEvents() const override { return ui::kDragEvents; }
//         void onDrag(ui::PointerEventData& e) override { turn(e.delta.x); }
//     };
//     if (engine::ui::EventSystem::current()->dragStartedOnUi()) { /* leave the camera alone */ }
//
// Raycasts: each canvas's GraphicRaycaster lists the raycast-target graphics under a screen
// position, front first (later in the hierarchy is in front); canvases with a higher sorting
// order come first. A hit names the graphic's own object: a child's hit is not its parent's.
//
// Pointer events go to the nearest object, from the front hit upwards through its parents, with
// a handler for that event (every handler on that object gets it):
//   enter / exit   when the pointer comes onto / leaves an object or any of its children
//   down           when the button goes down; the press's target (or, when no object handles
//                  down, the nearest click handler)
//   up             to the press's target when the button goes up, wherever the pointer is
//   click          after up, when the pointer is still over the press's click handler and no
//                  drag of another object took the press over
//   begin drag / drag / end drag   to the nearest drag handler once the pointer moved more
//                  than dragThreshold pixels with the button down; when that is not the press's
//                  target, the press ends there (up, no click)
//   scroll         wheel notches, to the nearest scroll handler under the pointer
// Only mouse button 0 (or the first finger) drives presses.
//
// Keyboard: the selected object (set by a press on a selectable, or by setSelected) gets submit
// on Enter or Space and move on the arrow keys (a selectable not taking the move hands the focus
// to its neighbour in that direction); Tab and Shift+Tab step the focus through the interactable
// selectables in hierarchy order.
//
// The frame's input is processed once, the first time anything asks in a frame (the event
// system's own update, or a query such as isPointerOverUi), so every reader sees one answer.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {
class Input;
class SceneObject;
} // namespace engine

namespace engine::ui {

class Graphic;
class Selectable;

enum UiEventKind : unsigned {
    kPointerEnter = 1u << 0,
    kPointerExit = 1u << 1,
    kPointerDown = 1u << 2,
    kPointerUp = 1u << 3,
    kPointerClick = 1u << 4,
    kBeginDrag = 1u << 5,
    kDrag = 1u << 6,
    kEndDrag = 1u << 7,
    kScroll = 1u << 8,
    kSubmit = 1u << 9,
    kMove = 1u << 10,
    kSelect = 1u << 11,
    kDeselect = 1u << 12,
    kDragEvents = kBeginDrag | kDrag | kEndDrag,
};

enum class MoveDirection { Left, Right, Up, Down };

struct PointerEventData {
    glm::vec2 position{0.0f};      // screen pixels, origin bottom left
    glm::vec2 delta{0.0f};         // movement since the last frame
    glm::vec2 pressPosition{0.0f}; // where the press began
    glm::vec2 scrollDelta{0.0f};   // wheel notches, y forward positive
    int button = 0;
    bool dragging = false;
    Ref<SceneObject> hit;   // the front raycast hit now, or empty
    Ref<SceneObject> press; // the press's target, or empty
};

class UiEventHandler {
public:
    virtual ~UiEventHandler() = default;
    // The UiEventKind bits this handler takes.
    virtual unsigned handledUiEvents() const = 0;
    virtual void onPointerEnter(PointerEventData&) {}
    virtual void onPointerExit(PointerEventData&) {}
    virtual void onPointerDown(PointerEventData&) {}
    virtual void onPointerUp(PointerEventData&) {}
    virtual void onPointerClick(PointerEventData&) {}
    virtual void onBeginDrag(PointerEventData&) {}
    virtual void onDrag(PointerEventData&) {}
    virtual void onEndDrag(PointerEventData&) {}
    virtual void onScroll(PointerEventData&) {}
    virtual void onSubmit() {}
    // True when the move was used (a slider's value); false hands the focus on.
    virtual bool onMove(MoveDirection) { return false; }
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    int sortingOrder = 0;
};

// On a canvas: which of its raycast-target graphics lie under a screen position.
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
    // Appends the hits, front first.
    void raycast(glm::vec2 screen, std::vector<RaycastHit>& hits) const;
    Canvas* canvas() const;
    const char* typeName() const override { return "GraphicRaycaster"; }
};

class EventSystem : public Component {
public:
    float dragThreshold = 10.0f; // pixels
    // The input it reads; Input::current() when none is given.
    void setInput(Input* input) { m_input = input; }

    // The event system that is enabled most recently; null when none.
    static EventSystem* current();

    // Every raycast hit under a screen position over all raycasters, front first; kept in a list
    // the event system owns (valid until the next call).
    const std::vector<RaycastHit>& raycastAll(glm::vec2 screen);
    bool isPointerOverUi(glm::vec2 screen);
    // The frame's pointer is over a UI element.
    bool isPointerOverUi();
    // The press being held began on a UI element (a drag from a panel must not reach the view).
    bool dragStartedOnUi();

    SceneObject* selected() const { return m_selected.get(); }
    void setSelected(SceneObject* object);
    SceneObject* hovered() const { return m_hoverChain.empty() ? nullptr : m_hoverChain[0].get(); }

    // Processes the frame's input now if it has not been yet this frame.
    void process();

    // Sends one kind of event to the nearest handler from an object upwards; the object that
    // took it, or null.
    static SceneObject* dispatch(SceneObject* from, UiEventKind kind, PointerEventData& data);
    static SceneObject* handlerFor(SceneObject* from, UiEventKind kind);

    const char* typeName() const override { return "EventSystem"; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void processPointer(Input& input);
    void processKeys(Input& input);
    void updateHover(SceneObject* hit);
    void settleCanvases(Input& input);

    Input* m_input = nullptr;
    long long m_processedFrame = -1;
    std::vector<RaycastHit> m_hits;
    std::vector<Ref<SceneObject>> m_hoverChain; // the hovered object and its parents
    std::vector<Ref<SceneObject>> m_newChain;
    PointerEventData m_pointer;
    Ref<SceneObject> m_clickTarget;
    Ref<SceneObject> m_dragTarget;
    Ref<SceneObject> m_selected;
    bool m_pressed = false;
    bool m_pressOnUi = false;
    bool m_overUi = false;
    bool m_eligibleForClick = false;
    EventSystem* m_previous = nullptr;
};

} // namespace engine::ui
