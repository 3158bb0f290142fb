#pragma once
// A rectangle for a UI element: where it sits inside its parent's rectangle, by anchors, pivot,
// anchored position and size delta. Lives beside the object's Transform, whose parent chain it
// follows; the element's rectangle is computed on request from the chain, so a change is seen at
// once.
//
//     auto& rect = object.addComponent<engine::ui::RectTransform>();
//     rect.anchorMin = {0, 0};          // stretch over the parent's width ...
//     rect.anchorMax = {1, 0};
//     rect.pivot = {0.5f, 0};           // ... along its bottom edge,
//     rect.sizeDelta = {-20, 60};       // 10 units in from each side and 60 high
//     engine::ui::Rect onScreen = rect.screenRect();
//
// Units: canvas units (screen pixels divided by the canvas's scale factor), origin at the canvas's
// bottom left corner, y up, like the input's pixels. anchorMin/anchorMax are fractions of the
// parent's rectangle; the element's size is (anchorMax − anchorMin) × parent size + sizeDelta; the
// pivot (fractions of the element's own size) is placed at the anchors' reference point plus
// anchoredPosition. The Transform's local scale (x, y) scales the element and its children about
// the pivot; rotation is not applied to UI.
//
// A RectTransform whose object carries a Canvas, or whose parent has none, is a root: a canvas's
// root rectangle is the canvas (Canvas.h), any other root is sizeDelta at anchoredPosition.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::ui {

class Canvas;

struct Rect {
    float x = 0, y = 0; // bottom left corner
    float width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the bottom left, excluded on the top right, so neighbours share no point.
    bool contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    Rect intersect(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The element's rectangle in its own units relative to its pivot (x, y = −pivot × size).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // In canvas units, after the scales of the chain.
    Rect canvasRect() const;
    // In screen pixels (canvas units × the canvas's scale factor); for a world-space canvas the
    // canvas plane's units.
    Rect screenRect() const;
    // Whether a screen pixel position lies inside the element's rectangle.
    bool containsScreenPoint(glm::vec2 screen) const { return screenRect().contains(screen); }
    // The pivot in world space (for a screen-overlay canvas: screen pixels, z 0) and the world
    // scale of the element (the canvas's scale factor times the local scales).
    glm::vec3 worldPosition() const;
    glm::vec2 worldScale() const;

    // Sets the size along one axis (0 x, 1 y), keeping the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);
    // Sets the vertical position of the pivot in the parent (anchored position y).
    void setVerticalPosition(float y) { anchoredPosition.y = y; }
    // Places the element at a fixed offset from its parent's top left corner with a fixed size;
    // what layout groups do to the children they arrange.
    void placeFromTopLeft(glm::vec2 offset, glm::vec2 size);

    RectTransform* parentRect() const;
    // The canvas the element belongs to: on its object or the nearest parent.
    Canvas* canvas() const;

    const char* typeName() const override { return "RectTransform"; }

    // Canvas-space placement: canvas point = origin + scale × local point.
    struct Placement {
        glm::vec2 origin{0.0f};
        glm::vec2 scale{1.0f};
        Rect local;
    };
    Placement placement() const;
};

} // namespace engine::ui
