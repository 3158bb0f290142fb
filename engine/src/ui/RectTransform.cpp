// Rectangles from anchors, walked up the parent chain on request.

#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine::ui {

Rect Rect::intersect(const Rect& other) const {
    const float x0 = std::max(x, other.x);
    const float y0 = std::max(y, other.y);
    const float x1 = std::min(x + width, other.x + other.width);
    const float y1 = std::min(y + height, other.y + other.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Looks at the direct parent only; a parent object without a RectTransform makes this rectangle a
// free root.
RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent ? parent->sceneObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return sceneObject().getComponentInParent<Canvas>();
}

// Gives the rectangle around its own pivot, the pivot's place in canvas units and the accumulated
// scale. Nothing is cached, so each call climbs the whole chain again.
RectTransform::Placement RectTransform::placement() const {
    Placement out;
    const Canvas* own = sceneObject().getComponent<Canvas>();
    // A root canvas ends the climb even when its object has a parent.
    const RectTransform* parent = own && own->isRootCanvas() ? nullptr : parentRect();
    if (!parent) {
        // A root: the canvas itself, or a free rectangle.
        const glm::vec2 size = own ? own->size() : sizeDelta;
        out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        // An overlay canvas puts its lower left corner at (0, 0); other canvases put their pivot
        // there.
        out.origin = own && own->renderMode == RenderMode::ScreenSpaceOverlay
                         ? pivot * size
                         : (own ? glm::vec2(0.0f) : anchoredPosition);
        return out;
    }
    const Placement up = parent->placement();
    const glm::vec2 parentMin = up.local.min();
    const glm::vec2 parentSize = up.local.size();
    const glm::vec2 aMin = parentMin + parentSize * anchorMin;
    const glm::vec2 aMax = parentMin + parentSize * anchorMax;
    // sizeDelta adds to the span between the anchors: a parent 200 wide with anchors 0.25 and 0.75
    // gives 100, and a sizeDelta of 20 makes it 120.
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const glm::vec3& scale = transform().localScale();
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Only the scale from above moves the pivot; this object's own scale resizes it and its
    // children around that point.
    out.origin = up.origin + up.scale * pivotInParent;
    out.scale = up.scale * glm::vec2(scale.x, scale.y);
    return out;
}

Rect RectTransform::rect() const {
    return placement().local;
}

Rect RectTransform::canvasRect() const {
    const Placement p = placement();
    const glm::vec2 min = p.origin + p.scale * p.local.min();
    return {min.x, min.y, p.scale.x * p.local.width, p.scale.y * p.local.height};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    const Canvas* c = canvas();
    if (c && c->renderMode == RenderMode::ScreenSpaceOverlay) {
        const float s = c->scaleFactor();
        r = {r.x * s, r.y * s, r.width * s, r.height * s};
    }
    return r;
}

glm::vec3 RectTransform::worldPosition() const {
    const Placement p = placement();
    const Canvas* c = canvas();
    if (c && c->renderMode == RenderMode::ScreenSpaceOverlay) {
        return {p.origin * c->scaleFactor(), 0.0f};
    }
    const glm::mat4 world = c ? c->transform().localToWorldMatrix() : glm::mat4(1.0f);
    return glm::vec3(world * glm::vec4(p.origin, 0.0f, 1.0f));
}

glm::vec2 RectTransform::worldScale() const {
    const Placement p = placement();
    const Canvas* c = canvas();
    if (c && c->renderMode == RenderMode::ScreenSpaceOverlay) {
        return p.scale * c->scaleFactor();
    }
    const glm::vec3 s = c ? c->transform().lossyScale() : glm::vec3(1.0f);
    return p.scale * glm::vec2(s.x, s.y);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->rect().size()[axis] : 0.0f;
    // Solves placement()'s size formula for sizeDelta: 150 wanted in a parent of 200 with anchors
    // 0 and 1 gives -50.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::placeFromTopLeft(glm::vec2 offset, glm::vec2 size) {
    anchorMin = {0.0f, 1.0f};
    anchorMax = {0.0f, 1.0f};
    sizeDelta = size;
    // The offset counts downwards while y grows upwards, hence the minus. Offset (10, 20), size
    // (100, 50) and a centred pivot give (60, -45), so the top edge lies 20 below the parent's.
    anchoredPosition = {offset.x + pivot.x * size.x, -(offset.y + (1.0f - pivot.y) * size.y)};
}

} // namespace engine::ui
