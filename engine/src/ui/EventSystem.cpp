// The event system: raycasts over the canvases, pointer events with hover, press, click and
// drag, scroll, and keyboard focus with navigation.

#include "engine/ui/EventSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine::ui {

namespace {

// Turns mouse and keyboard input into UI events, once per frame. process() settles the root
// canvases, raycasts at the mouse, updates hover, press, click, drag and scroll, and then handles
// the keyboard focus. The front hit decides where pointer events start, and from there they go to
// the nearest object up the parent chain that handles the kind. Targets that outlive a call are
// kept as Ref and checked for null again before use, since handlers run in between. Enabled
// systems share one list, whose last entry is current().
std::vector<EventSystem*>& enabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Collects raycast-target graphics under a point in hierarchy order (back to front).
void collectHits(const SceneObject& object, glm::vec2 screen, Rect clip, bool clipped, bool blocks,
                 int order, std::vector<RaycastHit>& hits) {
    // Stopping here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.isDestroying()) {
        return;
    }
    const auto* rect = object.getComponent<RectTransform>();
    for (const auto& component : object.components()) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            group && group->enabled()) {
            // A group that ignores its parents starts from true, so it can allow raycasts again
            // below a parent that refused them. Otherwise parent and group must both allow them.
            // The parameter is a copy, so siblings of this object are not affected.
            blocks = (group->ignoreParentGroups || blocks) && group->blocksRaycasts;
        }
    }
    if (rect) {
        if (const auto* mask = object.getComponent<RectMask>(); mask && mask->enabled()) {
            const Rect own = rect->screenRect();
            // The first mask on the way down replaces the clip, which holds nothing useful while
            // clipped is false. Nested masks can only narrow it.
            clip = clipped ? clip.intersect(own) : own;
            clipped = true;
        }
    }
    // Failing this test skips only this object. The children are still visited, since a child can
    // lie outside its parent's rect or have a group that ignores the parent's refusal.
    if (blocks && rect && (!clipped || clip.contains(screen))) {
        for (const auto& component : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic && graphic->enabled() && graphic->raycastTarget &&
                rect->containsScreenPoint(screen)) {
                // One hit per object is enough, however many of its graphics contain the point.
                hits.push_back({graphic, const_cast<SceneObject*>(&object), order});
                break;
            }
        }
    }
    for (const Transform* child : object.transform().children()) {
        collectHits(child->sceneObject(), screen, clip, clipped, blocks, order, hits);
    }
}

// Runs one event kind on this object's own handlers; finding the object is up to handlerFor(). The
// kind serves both as a mask bit and as a switch case, so it must be a single kind. kMove is not
// routed here: processKeys() calls onMove() itself because it needs the result.
void callHandlers(SceneObject& object, UiEventKind kind, PointerEventData& data) {
    // By index: a handler may add components to its object.
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        auto* handler = dynamic_cast<UiEventHandler*>(component);
        // Checked right before each call, so a component disabled by an earlier handler no longer
        // gets the event.
        if (!handler || !component->isActiveAndEnabled() || !(handler->handledUiEvents() & kind)) {
            continue;
        }
        switch (kind) {
        case kPointerEnter:
            handler->onPointerEnter(data);
            break;
        case kPointerExit:
            handler->onPointerExit(data);
            break;
        case kPointerDown:
            handler->onPointerDown(data);
            break;
        case kPointerUp:
            handler->onPointerUp(data);
            break;
        case kPointerClick:
            handler->onPointerClick(data);
            break;
        case kBeginDrag:
            handler->onBeginDrag(data);
            break;
        case kDrag:
            handler->onDrag(data);
            break;
        case kEndDrag:
            handler->onEndDrag(data);
            break;
        case kScroll:
            handler->onScroll(data);
            break;
        case kSubmit:
            handler->onSubmit();
            break;
        case kSelect:
            handler->onSelect();
            break;
        case kDeselect:
            handler->onDeselect();
            break;
        default:
            break;
        }
    }
}

// Takes a mask of kinds. The test matches the one in callHandlers(), so an object found through it
// has a handler to run.
bool handles(const SceneObject& object, unsigned kinds) {
    for (const auto& component : object.components()) {
        const auto* handler = dynamic_cast<const UiEventHandler*>(component.get());
        if (handler && component->isActiveAndEnabled() && (handler->handledUiEvents() & kinds)) {
            return true;
        }
    }
    return false;
}

// The position of an object in its hierarchy, as a path of sibling indices from its root.
std::vector<int> hierarchyPath(const SceneObject& object) {
    std::vector<int> path;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        path.push_back(t->siblingIndex());
    }
    // Root first, so that comparing paths lexicographically gives depth-first order: {0, 2} sorts
    // before its child {0, 2, 0}, which sorts before {0, 3}.
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

// ---- raycaster

Canvas* GraphicRaycaster::canvas() const {
    return sceneObject().getComponent<Canvas>();
}

// Appends to hits instead of replacing them, so that raycastAll() can gather several canvases in
// one list.
void GraphicRaycaster::raycast(glm::vec2 screen, std::vector<RaycastHit>& hits) const {
    const Canvas* c = canvas();
    if (!c || !isActiveAndEnabled() || c->renderMode != RenderMode::ScreenSpaceOverlay) {
        return;
    }
    // Marks where this canvas's hits begin, so that the reversal to front-first order leaves those
    // of earlier canvases alone.
    const std::size_t first = hits.size();
    collectHits(sceneObject(), screen, {}, false, true, c->sortingOrder, hits);
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
}

// ---- event system

EventSystem* EventSystem::current() {
    // The system enabled last wins; when it is disabled, the one enabled before it takes over
    // again.
    return enabledSystems().empty() ? nullptr : enabledSystems().back();
}

void EventSystem::onEnable() {
    enabledSystems().push_back(this);
    m_hits.reserve(32);
    m_hoverChain.reserve(16);
    m_newChain.reserve(16);
}

void EventSystem::onDisable() {
    // Leaves the list first, so current() no longer returns this system while the exit handlers
    // below run.
    std::erase(enabledSystems(), this);
    // A null hit gives an empty new chain, so every hovered object that still exists gets its
    // pointer exit.
    updateHover(nullptr);
    m_pressed = false;
}

void EventSystem::onUpdate() {
    process();
}

// The returned list is a member that the next raycast overwrites, so take what you need from it
// before calling anything that may raycast again.
const std::vector<RaycastHit>& EventSystem::raycastAll(glm::vec2 screen) {
    m_hits.clear();
    for (const Canvas* canvas : Canvas::all()) {
        // Nested canvases are skipped because the walk from the root canvas already covers their
        // objects.
        if (&canvas->world() != &world() || !canvas->isRootCanvas()) {
            continue;
        }
        if (const auto* raycaster = canvas->sceneObject().getComponent<GraphicRaycaster>()) {
            raycaster->raycast(screen, m_hits);
        }
    }
    // Higher sorting orders first; within one canvas the raycaster's front-first order stays.
    // Insertion sort: stable and without allocation.
    for (std::size_t i = 1; i < m_hits.size(); ++i) {
        const RaycastHit hit = m_hits[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders as they came: orders 0, 5, 5 become 5, 5, 0
        // with the two fives not swapped.
        for (; j > 0 && m_hits[j - 1].sortingOrder < hit.sortingOrder; --j) {
            m_hits[j] = m_hits[j - 1];
        }
        m_hits[j] = hit;
    }
    return m_hits;
}

bool EventSystem::isPointerOverUi(glm::vec2 screen) {
    return !raycastAll(screen).empty();
}

bool EventSystem::isPointerOverUi() {
    // Processes the frame now if that has not happened yet, so the answer does not depend on which
    // component updates first. Handlers may therefore run inside this call.
    process();
    return m_overUi;
}

bool EventSystem::dragStartedOnUi() {
    process();
    // Stays true while the press lasts, even after the pointer has left the UI, and does not wait
    // for dragThreshold.
    return m_pressed && m_pressOnUi;
}

// Tries the starting object before its parents, so a hit on a label inside a button finds the
// button. A null start gives null.
SceneObject* EventSystem::handlerFor(SceneObject* from, UiEventKind kind) {
    for (SceneObject* at = from; at;
         at = at->transform().parent() ? &at->transform().parent()->sceneObject() : nullptr) {
        if (handles(*at, kind)) {
            return at;
        }
    }
    return nullptr;
}

SceneObject* EventSystem::dispatch(SceneObject* from, UiEventKind kind, PointerEventData& data) {
    SceneObject* target = handlerFor(from, kind);
    if (target) {
        callHandlers(*target, kind, data);
    }
    return target;
}

void EventSystem::setSelected(SceneObject* object) {
    // Selecting the same object again sends no events.
    if (m_selected.get() == object) {
        return;
    }
    PointerEventData none;
    if (SceneObject* old = m_selected.get()) {
        // Cleared before the handler runs, so that onDeselect() finds nothing selected and a
        // nested setSelected(nullptr) returns at once.
        m_selected.reset();
        callHandlers(*old, kDeselect, none);
    }
    m_selected = object;
    if (object) {
        callHandlers(*object, kSelect, none);
    }
}

void EventSystem::settleCanvases(Input& input) {
    const glm::vec2 screen = input.screenSize();
    for (Canvas* canvas : Canvas::all()) {
        if (&canvas->world() == &world() && canvas->isRootCanvas() && screen.x > 0 &&
            screen.y > 0) {
            canvas->settle(screen, canvas->dpi());
        }
    }
}

void EventSystem::process() {
    const long long frame = world().time().frameCount;
    // Lets the work run once per frame, whether onUpdate() or one of the queries gets here first.
    if (frame == m_processedFrame || !isActiveAndEnabled()) {
        return;
    }
    // Set before any handler runs: a handler that calls isPointerOverUi() without arguments comes
    // back here and must return at once instead of recursing.
    m_processedFrame = frame;
    Input* input = m_input ? m_input : Input::current();
    if (!input) {
        return;
    }
    // Canvases come first, so that the raycast tests rects settled for the current screen size.
    // Keys come last and see the selection the pointer has just made.
    settleCanvases(*input);
    processPointer(*input);
    processKeys(*input);
}

// Compares the chain from the hit object up to its root with the previous one. Objects found only
// in the old chain get an exit, and those found only in the new one get an enter. Moving between
// two buttons in one panel notifies the buttons but not the panel.
void EventSystem::updateHover(SceneObject* hit) {
    m_newChain.clear();
    for (SceneObject* at = hit; at;
         at = at->transform().parent() ? &at->transform().parent()->sceneObject() : nullptr) {
        m_newChain.emplace_back(at);
    }
    const auto contains = [](const std::vector<Ref<SceneObject>>& chain, const SceneObject* o) {
        return std::any_of(chain.begin(), chain.end(),
                           [o](const Ref<SceneObject>& r) { return r.get() == o; });
    };
    for (const Ref<SceneObject>& old : m_hoverChain) {
        if (SceneObject* o = old.get(); o && !contains(m_newChain, o)) {
            callHandlers(*o, kPointerExit, m_pointer);
        }
    }
    for (const Ref<SceneObject>& now : m_newChain) {
        if (SceneObject* o = now.get(); o && !contains(m_hoverChain, o)) {
            callHandlers(*o, kPointerEnter, m_pointer);
        }
    }
    // Swapping keeps the storage of both lists for the next frame.
    m_hoverChain.swap(m_newChain);
}

void EventSystem::processPointer(Input& input) {
    const glm::vec2 position = input.mousePosition();
    const std::vector<RaycastHit>& hits = raycastAll(position);
    // Taken out before any handler runs, because a handler that raycasts would rewrite the list
    // behind hits.
    SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
    m_overUi = hit != nullptr;
    m_pointer.delta = position - m_pointer.position;
    m_pointer.position = position;
    m_pointer.hit = hit;
    m_pointer.scrollDelta = {0, 0};
    updateHover(hit);

    if (input.mouseButtonDown(0)) {
        m_pressed = true;
        m_pressOnUi = hit != nullptr;
        m_eligibleForClick = true;
        m_pointer.pressPosition = position;
        m_pointer.dragging = false;
        // The click and drag targets are fixed at the press, so the release can be compared with
        // them wherever the pointer has gone.
        m_clickTarget = handlerFor(hit, kPointerClick);
        m_dragTarget = handlerFor(hit, kDrag);
        // A press on empty space, or on something without a select handler, gives null here and so
        // clears the selection.
        setSelected(handlerFor(hit, kSelect));
        SceneObject* press = dispatch(hit, kPointerDown, m_pointer);
        // When nobody handles the press, the click target stands in as the object that pointer up
        // goes to.
        m_pointer.press = press ? press : m_clickTarget.get();
    }
    if (m_pressed && input.mouseButton(0)) {
        SceneObject* drag = m_dragTarget.get();
        // Movement below dragThreshold leaves the press a plain click. From (100, 100) to (106,
        // 108) the distance is 10, which starts a drag at a threshold of 10.
        if (drag && !m_pointer.dragging &&
            glm::distance(position, m_pointer.pressPosition) >= dragThreshold) {
            m_pointer.dragging = true;
            callHandlers(*drag, kBeginDrag, m_pointer);
            // An object that is both pressed and dragged keeps its press, and can still be clicked
            // if the release lands on it.
            if (SceneObject* press = m_pointer.press.get(); press && press != drag) {
                // The drag takes the press over: the pressed element lets go without a click.
                callHandlers(*press, kPointerUp, m_pointer);
                m_pointer.press.reset();
                m_eligibleForClick = false;
            }
        }
        if (drag && m_pointer.dragging && m_pointer.delta != glm::vec2(0.0f)) {
            callHandlers(*drag, kDrag, m_pointer);
        }
    }
    // Reads the button's state, so the press ends in the first processed frame that finds it up,
    // even if frames in between were not processed.
    if (m_pressed && !input.mouseButton(0)) {
        if (SceneObject* press = m_pointer.press.get()) {
            callHandlers(*press, kPointerUp, m_pointer);
        }
        SceneObject* click = m_clickTarget.get();
        // The release must lead to the same click handler as the press, though the graphics hit
        // may differ. Letting go elsewhere gives a pointer up without a click.
        if (click && m_eligibleForClick && handlerFor(hit, kPointerClick) == click) {
            callHandlers(*click, kPointerClick, m_pointer);
        }
        if (SceneObject* drag = m_dragTarget.get(); drag && m_pointer.dragging) {
            callHandlers(*drag, kEndDrag, m_pointer);
        }
        // Reset after the handlers, so that they still see dragging and the press of the gesture
        // that is ending.
        m_pressed = false;
        m_pressOnUi = false;
        m_pointer.dragging = false;
        m_pointer.press.reset();
        m_clickTarget.reset();
        m_dragTarget.reset();
    }
    const glm::vec2 wheel = input.wheelDelta();
    if (hit && wheel != glm::vec2(0.0f)) {
        m_pointer.scrollDelta = wheel;
        dispatch(hit, kScroll, m_pointer);
    }
}

void EventSystem::processKeys(Input& input) {
    SceneObject* selected = m_selected.get();
    // A selected object that has become inactive loses the focus before keys can reach it.
    if (selected && !selected->activeInHierarchy()) {
        setSelected(nullptr);
        selected = nullptr;
    }
    if (input.keyDown(Key::Tab)) {
        const bool back = input.key(Key::LeftShift) || input.key(Key::RightShift);
        std::vector<std::pair<std::vector<int>, Selectable*>> order;
        for (Selectable* s : Selectable::all()) {
            if (&s->world() == &world() && s->isActiveAndEnabled() && s->isInteractable() &&
                s->navigation != NavigationMode::None) {
                order.emplace_back(hierarchyPath(s->sceneObject()), s);
            }
        }
        if (!order.empty()) {
            std::sort(order.begin(), order.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            // Stays -1 when nothing is selected, or when the selected object is not among the
            // candidates for Tab.
            std::ptrdiff_t at = -1;
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (&order[i].second->sceneObject() == selected) {
                    at = static_cast<std::ptrdiff_t>(i);
                }
            }
            const auto n = static_cast<std::ptrdiff_t>(order.size());
            // Going back adds n - 1 so that the remainder cannot be negative: with 3 entries, back
            // from 0 gives (0 + 2) % 3 = 2, and forward from 2 gives 0. Without a current entry,
            // Tab starts at the first and Shift+Tab at the last.
            const std::ptrdiff_t next = at < 0 ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
            setSelected(&order[static_cast<std::size_t>(next)].second->sceneObject());
        }
        return;
    }
    if (!selected) {
        return;
    }
    if (input.keyDown(Key::Enter) || input.keyDown(Key::Space)) {
        PointerEventData none;
        callHandlers(*selected, kSubmit, none);
        return;
    }
    const std::pair<Key, MoveDirection> arrows[] = {{Key::Left, MoveDirection::Left},
                                                    {Key::Right, MoveDirection::Right},
                                                    {Key::Up, MoveDirection::Up},
                                                    {Key::Down, MoveDirection::Down}};
    for (const auto& [key, direction] : arrows) {
        if (!input.keyDown(key)) {
            continue;
        }
        bool used = false;
        for (const auto& component : selected->components()) {
            auto* handler = dynamic_cast<UiEventHandler*>(component.get());
            if (handler && component->isActiveAndEnabled() &&
                (handler->handledUiEvents() & kMove)) {
                // The call stands left of the || so that each handler gets the move, even after
                // another has used it.
                used = handler->onMove(direction) || used;
            }
        }
        // Focus moves only if no handler used the arrow; an InputField being edited uses it for
        // its caret.
        if (!used) {
            if (const auto* selectable = selected->getComponent<Selectable>()) {
                if (Selectable* next = selectable->findSelectable(direction)) {
                    setSelected(&next->sceneObject());
                }
            }
        }
        // Only the first arrow found down, in table order, counts in a frame.
        return;
    }
}

} // namespace engine::ui
