// Scroll views: the content's allowed range, dragging with rubber banding, inertia, the wheel.

#include "engine/ui/ScrollRect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// The displacement shown for a pull of `over` past the end of a view `view` long: it grows ever
// more slowly and never reaches the view's length.
float rubber(float over, float view) {
    // Also keeps the division below from meeting a zero length.
    if (view <= 0.0f) {
        return 0.0f;
    }
    // A pull of 100 in a view of 100 shows about 35.5; the sign of the pull is kept.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / view + 1.0f)) * view *
           (over < 0.0f ? -1.0f : 1.0f);
}

// Canvas units per unit of the content's anchored position.
glm::vec2 contentUnitScale(const RectTransform& content) {
    const RectTransform* parent = content.parentRect();
    // Callers divide by this, so a parent scaled to zero must not yield zero.
    return parent ? glm::max(glm::abs(parent->placement().scale), glm::vec2(1e-6f))
                  : glm::vec2(1.0f);
}
} // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) {
        return v;
    }
    return sceneObject().getComponent<RectTransform>();
}

unsigned ScrollRect::handledUiEvents() const {
    return kDragEvents | kScroll;
}

// Returns the correction that brings the content back into range, zero when it is already there.
// The position is only a trial: the content itself is not moved, its present box is shifted by the
// difference.
glm::vec2 ScrollRect::overshoot(glm::vec2 contentPosition) const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) {
        return {0, 0};
    }
    const glm::vec2 unit = contentUnitScale(*c);
    const Rect view = v->canvasRect();
    Rect box = c->canvasRect();
    const glm::vec2 shift = (contentPosition - c->anchoredPosition) * unit;
    box.x += shift.x;
    box.y += shift.y;
    glm::vec2 out{0.0f};
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) {
            continue;
        }
        const float cMin = box.min()[axis];
        const float cSize = box.size()[axis];
        const float vMin = view.min()[axis];
        const float vSize = view.size()[axis];
        float offset = 0;
        // Content 40 long with pivot 1 in a view from 0 to 100 wants its low edge at 60, so that
        // the upper edges meet.
        if (cSize <= vSize) {
            // Content that fits sits where its pivot puts it.
            offset = vMin + (vSize - cSize) * c->pivot[axis] - cMin;
        } else if (cMin > vMin) {
            offset = vMin - cMin;
        } else if (cMin + cSize < vMin + vSize) {
            offset = vMin + vSize - (cMin + cSize);
        }
        // Back from canvas units, so that callers can add the result straight to an anchored
        // position.
        out[axis] = offset / unit[axis];
    }
    return out;
}

// On each axis 0 shows the low end and 1 the high end, so vertically 1 is the top. With a view of
// 100 and content of 300, 200 is hidden; a content edge 200 below the view's gives 1. The result
// is not clamped, so a pull past an end leaves 0..1, and content that fits reads 0.
glm::vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) {
        return {0, 0};
    }
    const Rect view = v->canvasRect();
    const Rect box = c->canvasRect();
    glm::vec2 out{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = box.size()[axis] - view.size()[axis];
        out[axis] = hidden > 0.0f ? (view.min()[axis] - box.min()[axis]) / hidden : 0.0f;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) {
        return;
    }
    const glm::vec2 unit = contentUnitScale(*c);
    const Rect view = v->canvasRect();
    const Rect box = c->canvasRect();
    glm::vec2 target = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = box.size()[axis] - view.size()[axis];
        // Content that fits has no range to place it in, so its position on this axis stays.
        if (hidden <= 0.0f) {
            continue;
        }
        // The inverse of normalizedPosition(), apart from the clamp: 0.25 with 200 hidden puts the
        // content's low edge 50 below the view's.
        const float wantedMin = view.min()[axis] - std::clamp(position[axis], 0.0f, 1.0f) * hidden;
        target[axis] += (wantedMin - box.min()[axis]) / unit[axis];
    }
    moveContent(target);
}

void ScrollRect::scrollToTop() {
    stopMovement();
    setNormalizedPosition({normalizedPosition().x, 1.0f});
}

// Drag, wheel, inertia and setNormalizedPosition() all end here, so this is where a switched-off
// axis is held and listeners are told.
void ScrollRect::moveContent(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c) {
        return;
    }
    if (!horizontal) {
        position.x = c->anchoredPosition.x;
    }
    if (!vertical) {
        position.y = c->anchoredPosition.y;
    }
    if (position == c->anchoredPosition) {
        return;
    }
    c->anchoredPosition = position;
    const glm::vec2 now = normalizedPosition();
    if (now != m_lastNotified) {
        // Stored before the call, so that a listener that moves the content again is compared with
        // the value it has just received.
        m_lastNotified = now;
        onValueChanged.invoke(now);
    }
}

void ScrollRect::onBeginDrag(PointerEventData& data) {
    if (!content.get() || !isActiveAndEnabled()) {
        return;
    }
    m_dragging = true;
    m_velocity = {0, 0};
    // From the press on, so that the content follows the finger exactly, threshold included.
    m_dragStartPointer = data.pressPosition;
    // Each drag event is worked out from this start, not from the last position, so the rubber
    // banding doesn't build up from event to event.
    m_dragStartContent = content->anchoredPosition;
    // Makes the first speed measured in onLateUpdate() count only movement since the drag began.
    m_previousPosition = m_dragStartContent;
}

void ScrollRect::onDrag(PointerEventData& data) {
    RectTransform* c = content.get();
    // A drag that onBeginDrag() refused leaves m_dragging false and is ignored here too.
    if (!c || !m_dragging) {
        return;
    }
    const Canvas* canvas = c->canvas();
    const float pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 unit = contentUnitScale(*c);
    // Pointer travel is divided down to content units: 100 pixels at a canvas scale of 2 and a
    // parent scale of 1 move the content by 50.
    glm::vec2 position =
        m_dragStartContent + (data.position - m_dragStartPointer) / (pixelsPerUnit * unit);
    const glm::vec2 over = overshoot(position);
    if (movementType == MovementType::Clamped) {
        position += over;
    } else if (movementType == MovementType::Elastic) {
        const RectTransform* v = viewRect();
        const glm::vec2 viewSize = v ? v->rect().size() : glm::vec2(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (over[axis] != 0.0f) {
                // Adding the whole correction would stop at the end; taking the rubber part off
                // leaves some of the pull visible. Pulled 100 past the end of a view of 100, the
                // correction is -100 and about -64.5 is applied, so 35.5 shows.
                position[axis] += over[axis] - rubber(over[axis], viewSize[axis]);
            }
        }
    }
    moveContent(position);
}

void ScrollRect::onEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::onScroll(PointerEventData& data) {
    RectTransform* c = content.get();
    if (!c) {
        return;
    }
    glm::vec2 delta = data.scrollDelta;
    if (!vertical && delta.x == 0.0f) {
        delta.x = delta.y; // a horizontal view scrolls with the ordinary wheel
    }
    // Forward on the wheel shows what is above: the content moves down.
    glm::vec2 position = c->anchoredPosition + glm::vec2(-delta.x, -delta.y) * scrollSensitivity;
    // The wheel stops hard at the ends even for elastic views, so it leaves nothing to spring back
    // from.
    if (movementType != MovementType::Unrestricted) {
        position += overshoot(position);
    }
    m_velocity = {0, 0};
    moveContent(position);
}

void ScrollRect::onLateUpdate() {
    RectTransform* c = content.get();
    if (!c) {
        return;
    }
    const float dt = world().time().unscaledDeltaTime;
    // The speed below is divided by dt, so a frame without elapsed time must be left out.
    if (dt <= 0.0f) {
        return;
    }
    glm::vec2 position = c->anchoredPosition;
    if (m_dragging) {
        // Follow the drag's speed, smoothed, for the inertia after the release.
        const glm::vec2 speed = (position - m_previousPosition) / dt;
        // The weight of the newest speed is dt * 10, capped at 1: a 0.02 s frame counts for a
        // fifth, and from 0.1 s on the old speed is dropped.
        m_velocity = glm::mix(m_velocity, speed, std::min(dt * 10.0f, 1.0f));
    } else {
        const glm::vec2 over = overshoot(position);
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && over[axis] != 0.0f) {
                // Spring back to the end.
                const float k = 1.0f - std::exp(-dt * 4.0f / std::max(elasticity, 0.01f));
                const float step = over[axis] * k;
                // The exponential step never quite arrives, so the last half unit is taken at
                // once.
                position[axis] += std::abs(over[axis]) < 0.5f ? over[axis] : step;
                m_velocity[axis] = 0.0f;
            } else if (movementType == MovementType::Clamped && over[axis] != 0.0f) {
                position[axis] += over[axis];
                m_velocity[axis] = 0.0f;
            } else if (inertia) {
                position[axis] += m_velocity[axis] * dt;
                // Raising the rate to dt makes the slowdown depend on time, not on the number of
                // frames: a rate of 0.25 leaves a quarter of the speed after one second, or half
                // after half a second.
                m_velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(m_velocity[axis]) < 1.0f) {
                    m_velocity[axis] = 0.0f;
                }
            } else {
                m_velocity[axis] = 0.0f;
            }
        }
        moveContent(position);
    }
    // Read back from the content, since moveContent() may have held an axis; the next speed then
    // counts only real movement.
    m_previousPosition = c->anchoredPosition;
}

} // namespace engine::ui
