/*
 * Builds UI in layers: Element creates a child with a RectTransform, Fill and Row are Element with
 * preset anchors, and the text, card and pill helpers add components to an object that already
 * exists. The two sprites are drawn in code as white shapes, so the colour set on an image or
 * button decides what is seen. Each sprite is made on first use and then shared, so a change to it
 * shows wherever it is used. The returned references do not own what they point to.
 */
#include "ui/UIElements.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Brenvik::UI {

using engine::SceneObject;
namespace ui = engine::ui;

namespace {

// A white rounded rectangle, nine-sliced: corners of `radius` canvas units at scale 1, drawn
// from twice as many pixels so they stay smooth on dense screens.
std::shared_ptr<ui::Sprite> Rounded(const std::string& name, int radius) {
    // A radius of 16 gives r = 32 and a square of 66 pixels: a 32-pixel corner at each end and a
    // two-pixel middle that slicing can stretch.
    const int r = radius * 2;
    const int size = r * 2 + 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the nearest corner circle's centre, outside the straight parts.
            const float cx = static_cast<float>(std::clamp(x, r, size - 1 - r)) + 0.5f;
            const float cy = static_cast<float>(std::clamp(y, r, size - 1 - r)) + 0.5f;
            // Where the clamp left a coordinate unchanged, that axis adds no distance, so edges
            // between corners come out straight.
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Fades the edge over about one pixel. With r = 32, a distance of 32 gives 0.5, 31 is
            // clamped to 1, and the extreme corner at about 45.3 gives 0. Only alpha varies; the
            // colour stays white, so soft edges take the tint without a dark fringe.
            const float alpha = std::clamp(static_cast<float>(r) - d + 0.5f, 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    sprite->pixelsPerUnit = 200.0f;
    // The border counts sprite pixels, hence r and not radius; a smaller value would put part of
    // the curve into the stretched middle.
    const auto border = static_cast<float>(r);
    sprite->border = {border, border, border, border};
    return sprite;
}

} // namespace

const std::shared_ptr<ui::Sprite>& CardSprite() {
    static const auto sprite = Rounded("zelvar-card", 16);
    return sprite;
}

const std::shared_ptr<ui::Sprite>& PillSprite() {
    static const auto sprite = Rounded("zelvar-pill", 18);
    return sprite;
}

SceneObject& Element(engine::World& world, SceneObject& parent, const std::string& name,
                     glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size) {
    SceneObject& object = world.createObject(name, parent.transform());
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

SceneObject& Fill(engine::World& world, SceneObject& parent, const std::string& name,
                  glm::vec2 inset) {
    // With stretched anchors the size is an offset from the parent's, so an inset of 8 needs -16,
    // which the centred pivot splits evenly between both sides.
    return Element(world, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, -2.0f * inset);
}

SceneObject& Row(engine::World& world, SceneObject& parent, const std::string& name, float height) {
    SceneObject& object =
        Element(world, parent, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    // A height of zero or less adds no LayoutElement, so the row then states no preferred height
    // of its own.
    if (height > 0) {
        object.addComponent<ui::LayoutElement>().preferredHeight = height;
    }
    return object;
}

ui::Text& AddText(SceneObject& object, const std::string& text, float size, glm::vec4 colour,
                  bool bold, engine::HorizontalAlign align, engine::VerticalAlign vertical) {
    auto& label = object.addComponent<ui::Text>();
    label.setText(text);
    label.fontSize = size;
    label.color = colour;
    label.bold = bold;
    label.horizontal = align;
    label.vertical = vertical;
    label.wrap = false;
    return label;
}

ui::Image& AddCard(SceneObject& object, glm::vec4 colour) {
    auto& image = object.addComponent<ui::Image>();
    image.sprite = CardSprite();
    image.type = ui::ImageType::Sliced;
    image.color = colour;
    return image;
}

ui::Image& AddCardLook(engine::World& world, SceneObject& card, glm::vec4 colour) {
    // Four units larger and moved down by two, the shadow shows 2 units at each side, 4 below and
    // none above. Call this before adding content, since later siblings are drawn on top.
    SceneObject& shadow =
        Element(world, card, "Shadow", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -2}, {4, 4});
    AddCard(shadow, kShadow).raycastTarget = false;
    shadow.addComponent<ui::LayoutElement>().ignoreLayout = true;
    SceneObject& background = Fill(world, card, "Background");
    background.addComponent<ui::LayoutElement>().ignoreLayout = true;
    return AddCard(background, colour);
}

ui::Button& AddPillButton(SceneObject& object, glm::vec4 normal) {
    auto& background = object.addComponent<ui::Image>();
    background.sprite = PillSprite();
    background.type = ui::ImageType::Sliced;
    auto& button = object.addComponent<ui::Button>();
    button.targetGraphic = &background;
    button.colors.normalColor = normal;
    // The alpha factor is 1, so a translucent pill keeps its transparency. Red drops more than
    // blue: pressed, kAccent goes from 0.05 to 0.0425 in red and from 0.85 to 0.782 in blue.
    button.colors.highlightedColor = normal * glm::vec4(0.95f, 0.95f, 0.97f, 1.0f);
    button.colors.pressedColor = normal * glm::vec4(0.85f, 0.87f, 0.92f, 1.0f);
    // Same as normal, so a button that keeps the selection after a click does not stay tinted.
    button.colors.selectedColor = normal;
    return button;
}

ui::Button& AddLabelledButton(engine::World& world, SceneObject& object, const std::string& text,
                              glm::vec4 background, glm::vec4 ink, ui::Text** label, float size) {
    ui::Button& button = AddPillButton(object, background);
    SceneObject& labelObject = Fill(world, object, "Label", {8, 0});
    ui::Text& written =
        AddText(labelObject, text, size, ink, true, engine::HorizontalAlign::Centre);
    // The label covers the pill, so it is kept out of hit testing and presses land on the button's
    // own image.
    written.raycastTarget = false;
    if (label) {
        *label = &written;
    }
    return button;
}

} // namespace Brenvik::UI
