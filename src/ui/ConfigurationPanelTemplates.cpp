/*
 * Draws the panel sprites in code and builds the widget trees of the option panels. Small helpers
 * make an element, place or size it, and put an image, text, button or layout group on it; the
 * Make functions combine them and give the behaviour components pointers to the finished parts.
 * Each Make function takes a parent transform and returns the new object below it, so
 * DefaultPanelTemplates can hand them out as plain functions and nothing is built until one is
 * called. Sprites are painted at first use and shared afterwards.
 */
#include "ui/ConfigurationPanelTemplates.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIColorFrame.h"
#include "ui/UIColorPanel.h"
#include "ui/UIListItem.h"
#include "ui/UIListPanel.h"
#include "ui/UIMenuItem.h"
#include "ui/UIPropertyPanel.h"
#include "ui/UIScalingMenu.h"
#include "ui/UIToggleMultiStateButtons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Brenvik::UI {

namespace {

using engine::SceneObject;
using engine::Transform;
namespace ui = engine::ui;
using namespace PanelStyle;

// ---- sprites drawn in code, at twice the canvas resolution for smooth edges on dense screens

constexpr int kSpriteScale = 2;

// Samples the coverage at pixel centres and writes it to alpha only; red, green and blue stay 255,
// so the image's colour decides the tint. The coverage may run outside 0 to 1, since it is clamped
// here. Every call paints and registers a new sprite, which is why the callers keep the result in
// a function-local static.
std::shared_ptr<ui::Sprite> Paint(const std::string& name, int size,
                                  const std::function<float(float x, float y)>& coverage,
                                  float border = 0) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float a = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    // Grows with the pixel size of the rings, so raising kSpriteScale makes them finer without
    // changing their nominal size.
    sprite->pixelsPerUnit = 100.0f * kSpriteScale;
    sprite->border = {border, border, border, border};
    ui::SpriteLibrary::global().add(sprite);
    return sprite;
}

// Coverage of a disc of radius r about the centre of a size × size sprite.
float Disc(float x, float y, int size, float r) {
    // The distance to the rim plus a half, in pixels, so the edge fades over one pixel: with r =
    // 31 a point 30.5 from the centre gives 1, 31 gives 0.5 and 31.5 gives 0. The value stays
    // unclamped because RingSprite negates it.
    const float c = size * 0.5f;
    return r - std::hypot(x - c, y - c) + 0.5f;
}

// A radius of 31 in a 64 pixel square keeps the fading rim, which ends 31.5 pixels from the
// centre, inside the sprite. The swatch halo, the colour disc, the filled radio and the step
// buttons all use this one.
const std::shared_ptr<ui::Sprite>& CircleSprite() {
    static const auto sprite =
        Paint("zelvar.panel.circle", 64, [](float x, float y) { return Disc(x, y, 64, 31.0f); });
    return sprite;
}

// A ring whose stroke is `width` canvas units at a diameter of `diameter` units.
std::shared_ptr<ui::Sprite> RingSprite(const std::string& name, float diameter, float width) {
    // The cast drops a fraction of the diameter before the scaling. The radio's 18 units with a
    // stroke of 1.5 give size 36, outer 17.5 and inner 14.5, a stroke of 3 pixels.
    const int size = static_cast<int>(diameter) * kSpriteScale;
    const float outer = size * 0.5f - 0.5f;
    const float inner = outer - width * kSpriteScale;
    // Takes the lesser of two coverages, inside the outer circle and outside the inner one. Adding
    // 1 after the negation restores the half pixel offset, leaving distance - inner + 0.5. With
    // the radio's radii a point 14.5 from the centre gives 0.5, 16 gives full cover and 17.5 gives
    // 0.5 again.
    return Paint(name, size, [=](float x, float y) {
        return std::min(Disc(x, y, size, outer), -Disc(x, y, size, inner) + 1.0f);
    });
}

const std::shared_ptr<ui::Sprite>& SelectionRing() {
    static const auto sprite = RingSprite("zelvar.panel.selection-ring", kSwatch, 2.0f);
    return sprite;
}

// The 30 units equal the size of the colour disc and of the outline element in MakeColorSwatch;
// the three have to change together.
const std::shared_ptr<ui::Sprite>& SwatchOutline() {
    static const auto sprite = RingSprite("zelvar.panel.swatch-outline", 30.0f, 1.0f);
    return sprite;
}

// The 18 units equal the side of the "Radio" element in MakeListEntry, so the stroke is shown at
// its nominal width.
const std::shared_ptr<ui::Sprite>& RadioRing() {
    static const auto sprite = RingSprite("zelvar.panel.radio", 18.0f, 1.5f);
    return sprite;
}

// A rounded rectangle (corner radius 12 units), nine-sliced; with an edge of one unit that is
// slightly darker, so a white card stands off a white page.
std::shared_ptr<ui::Sprite> RoundedSprite(const std::string& name, bool edge, float radius) {
    // A radius of 12 gives r = 24 and size = 52: a corner at each end and a straight middle of 4
    // pixels.
    const int r = static_cast<int>(radius) * kSpriteScale;
    const int size = r * 2 + 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the inner rectangle, as for a rounded box.
            const float px = x + 0.5f, py = y + 0.5f;
            // Zero within the inner rectangle and growing outwards on both sides: at r = 24 and
            // size = 52, px = 0.5 gives 23.5, px = 26.5 gives 0 and px = 51.5 gives 23.5 again.
            // Along a straight side one of dx and dy is zero, so only the corners come out round.
            const float dx = std::max({static_cast<float>(r) - px, 0.0f, px - (size - r)});
            const float dy = std::max({static_cast<float>(r) - py, 0.0f, py - (size - r)});
            const float d = std::hypot(dx, dy); // 0 inside, r at the edge
            // At r = 24 the outermost pixel of a straight side has d = 23.5 and stays opaque,
            // while the very corner pixel has d of about 33.2 and becomes clear.
            const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            // The darker band begins 2 * kSpriteScale pixels inside the rim. At r = 24 it fades in
            // between d = 19.5 and 20.5; from there outwards the shade is 0.91, stored as 232.
            const float shade =
                edge ? 1.0f - 0.09f * std::clamp(d - (r - 2.0f * kSpriteScale) + 0.5f, 0.0f, 1.0f)
                     : 1.0f;
            const auto i = static_cast<std::size_t>((y * size + x) * 4);
            rgba[i] = rgba[i + 1] = rgba[i + 2] =
                static_cast<std::uint8_t>(std::lround(shade * 255));
            rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    sprite->pixelsPerUnit = 100.0f * kSpriteScale;
    // One pixel more than the radius keeps the whole curve in the unstretched corners: 25 + 25 of
    // 52 pixels leave 2 in the middle to stretch. A border above zero is also what makes AddImage
    // choose slicing.
    const float b = static_cast<float>(r + 1);
    sprite->border = {b, b, b, b};
    ui::SpriteLibrary::global().add(sprite);
    return sprite;
}

const std::shared_ptr<ui::Sprite>& CardSprite() {
    static const auto sprite = RoundedSprite("zelvar.panel.card", true, 12.0f);
    return sprite;
}

// Has no edge shading, so the hover tint and the selected tint of a list row are even right up to
// the rim.
const std::shared_ptr<ui::Sprite>& RowSprite() {
    static const auto sprite = RoundedSprite("zelvar.panel.row", false, 8.0f);
    return sprite;
}

// A small triangle pointing down: the notch that ties an option panel to the one above it.
const std::shared_ptr<ui::Sprite>& NotchSprite() {
    static const auto sprite = Paint("zelvar.panel.notch", 32, [](float x, float y) {
        // Top edge full width, apex at the bottom centre (y grows downwards in the sprite).
        const float half = 16.0f * (1.0f - y / 32.0f);
        // `half` is half the width of the triangle at this height. Midway down, at y = 16, it is
        // 8, so the cover is full from x = 8.5 to 23.5 and reaches zero at 7.5 and 24.5.
        return half - std::abs(x - 16.0f) + 0.5f;
    });
    return sprite;
}

// ---- elements

SceneObject& Element(Transform& parent, const std::string& name) {
    // Anchors and pivot start at the parent's top left. The size of 100 by 20 is only a beginning:
    // callers set another, stretch the anchors, or leave it to the layout group above.
    SceneObject& object = parent.sceneObject().world().createObject(name, parent);
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.sizeDelta = {100, 20};
    return object;
}

// An element filling its parent, inset by the given margins (left, right, top, bottom).
SceneObject& Fill(Transform& parent, const std::string& name, glm::vec4 inset = {0, 0, 0, 0}) {
    SceneObject& object = Element(parent, name);
    auto& rect = *object.getComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    // The y axis points up, hence bottom minus top. The list title's inset {42, 34, 0, 0} in a row
    // 200 wide gives an offset of 4 and a width of 200 - 76 = 124, which spans 42 to 166.
    rect.anchoredPosition = {(inset.x - inset.y) * 0.5f, (inset.w - inset.z) * 0.5f};
    rect.sizeDelta = {-(inset.x + inset.y), -(inset.z + inset.w)};
    return object;
}

// An element of a fixed size at a point of its parent (anchor and pivot the same fraction).
SceneObject& Placed(Transform& parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size) {
    SceneObject& object = Element(parent, name);
    auto& rect = *object.getComponent<ui::RectTransform>();
    // The position is thus the offset between matching points: {0, 1} measures top left to top
    // left, {0.5, 0.5} centre to centre.
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

ui::LayoutElement& Sized(SceneObject& object, float preferredWidth, float preferredHeight) {
    auto& element = object.addComponent<ui::LayoutElement>();
    element.preferredWidth = preferredWidth;
    element.preferredHeight = preferredHeight;
    // A negative size states no preference, as for the headline's width of -1. A given height
    // becomes the minimum as well, so a column short of room keeps the element at full height; the
    // width gets no such floor.
    if (preferredHeight >= 0) {
        element.minHeight = preferredHeight;
    }
    return element;
}

ui::Image& AddImage(SceneObject& object, const std::shared_ptr<ui::Sprite>& sprite,
                    glm::vec4 colour, bool raycast = false) {
    auto& image = object.addComponent<ui::Image>();
    image.sprite = sprite;
    // Card and row sprites have a border and are sliced; the circle, the rings and the notch have
    // none and scale as a whole. A null sprite also ends up as Simple.
    image.type = sprite && sprite->border.left > 0 ? ui::ImageType::Sliced : ui::ImageType::Simple;
    image.color = colour;
    // Off unless asked for, so that rings, discs and tints do not catch the pointer in place of
    // the button they lie on.
    image.raycastTarget = raycast;
    return image;
}

ui::Text& AddText(SceneObject& object, float size, glm::vec4 colour, bool bold,
                  engine::HorizontalAlign align = engine::HorizontalAlign::Left) {
    auto& text = object.addComponent<ui::Text>();
    text.fontSize = size;
    text.color = colour;
    text.bold = bold;
    text.horizontal = align;
    text.vertical = engine::VerticalAlign::Middle;
    // A long name stays on one line and is trimmed, which rows of a fixed height depend on.
    text.wrap = false;
    text.overflow = engine::Overflow::Trim;
    return text;
}

// Children take the full width but keep their own heights; spare height is not shared out among
// them.
ui::VerticalLayoutGroup& Column(SceneObject& object, float spacing, ui::Padding padding = {}) {
    auto& column = object.addComponent<ui::VerticalLayoutGroup>();
    column.spacing = spacing;
    column.padding = padding;
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandWidth = true;
    column.childForceExpandHeight = false;
    return column;
}

// The counterpart of Column: children stretch to the row's height, while spare width is left for
// the child that has a flexibleWidth.
ui::HorizontalLayoutGroup& Row(SceneObject& object, float spacing) {
    auto& row = object.addComponent<ui::HorizontalLayoutGroup>();
    row.spacing = spacing;
    row.childControlWidth = true;
    row.childControlHeight = true;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = true;
    row.childAlignment = ui::Alignment::MiddleLeft;
    return row;
}

// Hover and press as a faint darkening of a clear background; nothing sticks after a click.
ui::ColorBlock QuietColours(glm::vec4 normal = {1, 1, 1, 0}) {
    // Hover and press build on the normal alpha: the default of 0 gives 0.06 and 0.13, an opaque
    // normal colour would give 0.56 and 0.63.
    ui::ColorBlock colours;
    colours.normalColor = normal;
    colours.selectedColor = normal;
    colours.highlightedColor = {0.0f, 0.05f, 0.15f, normal.w * 0.5f + 0.06f};
    colours.pressedColor = {0.0f, 0.05f, 0.15f, normal.w * 0.5f + 0.13f};
    colours.disabledColor = {normal.x, normal.y, normal.z, normal.w * 0.4f};
    colours.fadeDuration = 0.08f;
    return colours;
}

// The button refers to the graphic by address, so the graphic has to live as long as the button;
// the callers here pass an image on the same object.
ui::Button& AddButton(SceneObject& object, ui::Graphic& target, const ui::ColorBlock& colours) {
    auto& button = object.addComponent<ui::Button>();
    button.targetGraphic = &target;
    button.colors = colours;
    // The button took its normal tint from the default colours when it was enabled.
    target.crossFadeColor(colours.normalColor * colours.colorMultiplier, 0.0f, true, true);
    return button;
}

// A card: the rounded background coloured by depth, the notch to the panel above, a headline,
// and the column its content stacks in.
SceneObject& Card(Transform& parent, const std::string& name, UIPropertyPanel** property) {
    // Hands the property panel back through `property` with its headline set but no content. The
    // caller has to add a content element and assign it, as MakePanelFrame and MakeScalingPanel
    // do; being added after the headline, it stacks below it.
    SceneObject& card = Element(parent, name);
    auto& background = AddImage(card, CardSprite(), {1, 1, 1, 1});
    Column(card, 12, {16, 16, 14, 16});

    // The notch's top lies 10 units above the card and it is 10 high, so its tip rests on the
    // card's upper edge and it fills the gap of 10 that PreparePanelColumn leaves between panels.
    SceneObject& notch = Placed(card.transform(), "Arrow", {0, 1}, {26, 10}, {22, 10});
    // Without this the card's column would stack the notch as its first row.
    notch.addComponent<ui::LayoutElement>().ignoreLayout = true;
    auto& arrow = AddImage(notch, NotchSprite(), {1, 1, 1, 1});

    SceneObject& headline = Element(card.transform(), "Headline");
    Sized(headline, -1, 22);
    auto& headlineText = AddText(headline, 17, kInk, true);

    auto& title = card.addComponent<UISwitchableTitle>();
    title.txtArrow = &arrow;
    title.backgroundColors = DefaultMenuColors();
    title.imgBackgroundColor = &background;

    *property = &card.addComponent<UIPropertyPanel>();
    (*property)->txtHeadline = &headlineText;
    return card;
}

} // namespace

// Hands out one shared palette, so a change made through any of the pointers reaches every card
// that holds it. The steps go from white to a pale blue because red falls furthest, to 0.935, and
// blue least, to 0.978.
std::shared_ptr<SO_MenuColors> DefaultMenuColors() {
    static const auto colours = [] {
        auto made = std::make_shared<SO_MenuColors>();
        made->_menuColors = {{1.000f, 1.000f, 1.000f, 1.0f},
                             {0.975f, 0.980f, 0.992f, 1.0f},
                             {0.955f, 0.965f, 0.985f, 1.0f},
                             {0.935f, 0.950f, 0.978f, 1.0f}};
        return made;
    }();
    return colours;
}

// May be called again on the same container: a vertical layout group already there is kept, with
// its own spacing and padding.
void PreparePanelColumn(SceneObject& container) {
    if (!container.getComponent<ui::VerticalLayoutGroup>()) {
        Column(container, 10, {12, 12, 12, 12});
    }
}

// The content column starts empty and is reached through the property panel's `content`. It adds
// no spacing of its own; the card's 12 units separate it from the headline.
SceneObject& MakePanelFrame(Transform& parent) {
    UIPropertyPanel* property = nullptr;
    SceneObject& card = Card(parent, "PanelFrame", &property);
    SceneObject& content = Element(card.transform(), "Content");
    Column(content, 0);
    property->content = &content;
    return card;
}

// Halo and selection ring fill the kSwatch square, while the colour disc and its outline are 30
// units wide about the same centre, so the ring shows in the space around the disc.
SceneObject& MakeColorSwatch(Transform& parent) {
    SceneObject& swatch = Element(parent, "Swatch");
    swatch.getComponent<ui::RectTransform>()->sizeDelta = {kSwatch, kSwatch};
    Sized(swatch, kSwatch, kSwatch);
    // The swatch's own circle takes the pointer and shows hover and press.
    auto& halo = AddImage(swatch, CircleSprite(), {1, 1, 1, 1}, true);
    AddButton(swatch, halo, QuietColours());

    SceneObject& ring = Fill(swatch.transform(), "SelectionRing");
    AddImage(ring, SelectionRing(), kAccent);
    SceneObject& disc = Placed(swatch.transform(), "Colour", {0.5f, 0.5f}, {0, 0}, {30, 30});
    auto& colour = AddImage(disc, CircleSprite(), {1, 1, 1, 1});
    SceneObject& outline = Placed(swatch.transform(), "Outline", {0.5f, 0.5f}, {0, 0}, {30, 30});
    AddImage(outline, SwatchOutline(), {0.72f, 0.74f, 0.78f, 1});
    outline.setActive(false);

    auto& frame = swatch.addComponent<UIColorFrame>();
    frame.outline = &outline;
    frame.swatchImage = &colour;

    auto& state = swatch.addComponent<BUI::UIMultiStateButton>();
    state._mode = BUI::EUIMultiStateButtonMode::Bound; // the container selects (one at a time)
    // State 0 lists no object and state 1 lists the ring, so the ring has to exist before this
    // step.
    state._states = {BUI::UIMultiStateButtonState{}, BUI::UIMultiStateButtonState{&ring, {}}};
    state.StateNoEvent(1);
    state.StateNoEvent(0); // the ring hidden from the first frame on
    return swatch;
}

SceneObject& MakeColorPanel(Transform& parent) {
    SceneObject& panel = Element(parent, "ColorPanel");
    Column(panel, 10);
    SceneObject& name = Element(panel.transform(), "ColorName");
    Sized(name, -1, 16);
    auto& nameText = AddText(name, 12, kMuted, true);

    // The selection group goes on this container, whose children are the swatches, and not on the
    // panel, which also holds the colour name.
    SceneObject& swatches = Element(panel.transform(), "Swatches");
    auto& grid = swatches.addComponent<ui::GridLayoutGroup>();
    grid.cellSize = {kSwatch, kSwatch};
    grid.spacing = {8, 8};
    grid.padding = {-4, 0, 0, 0}; // the rings' outer edge lines up with the text
    swatches.addComponent<UIToggleMultiStateButtons>();

    auto& colours = panel.addComponent<UIColorPanel>();
    colours.swatchContainer = &swatches;
    // Stores the function, not an object: a swatch comes into being only when this is called with
    // a parent.
    colours.swatchTemplate = &MakeColorSwatch;
    colours.txtColorName = &nameText;
    return panel;
}

SceneObject& MakeListEntry(Transform& parent) {
    SceneObject& entry = Element(parent, "Entry");
    entry.getComponent<ui::RectTransform>()->sizeDelta = {200, kEntryHeight};
    Sized(entry, -1, kEntryHeight);
    auto& background = AddImage(entry, RowSprite(), {1, 1, 1, 1}, true);
    AddButton(entry, background, QuietColours());

    SceneObject& selected = Fill(entry.transform(), "Selected");
    AddImage(selected, RowSprite(), kAccentSoft);
    // Both radio pictures occupy the same square of 18 units, 12 in from the left and centred in
    // height. The white dot is a child of the filled one, so it appears and disappears with it.
    SceneObject& off = Placed(entry.transform(), "Radio", {0, 0.5f}, {12, 0}, {18, 18});
    off.getComponent<ui::RectTransform>()->pivot = {0, 0.5f};
    AddImage(off, RadioRing(), {0.70f, 0.72f, 0.76f, 1});
    SceneObject& on = Placed(entry.transform(), "RadioOn", {0, 0.5f}, {12, 0}, {18, 18});
    on.getComponent<ui::RectTransform>()->pivot = {0, 0.5f};
    AddImage(on, CircleSprite(), kAccent);
    SceneObject& dot = Placed(on.transform(), "Dot", {0.5f, 0.5f}, {0, 0}, {7, 7});
    AddImage(dot, CircleSprite(), {1, 1, 1, 1});

    // The left margin of 42 clears the radio, which ends at 12 + 18 = 30, by 12 units; the right
    // margin of 34 clears the mark, which takes 10 + 20 = 30, by 4.
    SceneObject& title = Fill(entry.transform(), "Title", {42, 34, 0, 0});
    auto& titleText = AddText(title, 15, kInk, false);
    SceneObject& next = Placed(entry.transform(), "Next", {1, 0.5f}, {-10, 1}, {20, 30});
    next.getComponent<ui::RectTransform>()->pivot = {1, 0.5f};
    AddText(next, 22, kMuted, false, engine::HorizontalAlign::Centre).setText("\xE2\x80\xBA");

    auto& item = entry.addComponent<UIListItem>();
    item.txtNames = {&titleText};
    item.goNextSymbol = &next;

    auto& state = entry.addComponent<BUI::UIMultiStateButton>();
    state._mode = BUI::EUIMultiStateButtonMode::Bound;
    // State 0 lists the empty radio; state 1 lists the row tint together with the filled radio.
    // The calls below end on 0, so a new entry starts unselected.
    state._states = {BUI::UIMultiStateButtonState{&off, {}},
                     BUI::UIMultiStateButtonState{&selected, {&on}}};
    state.StateNoEvent(1);
    state.StateNoEvent(0);
    return entry;
}

// The entries' selection group and the list component share the panel object here, as the list has
// no inner container.
SceneObject& MakeListPanel(Transform& parent) {
    SceneObject& panel = Element(parent, "ListPanel");
    Column(panel, 2);
    panel.addComponent<UIToggleMultiStateButtons>();
    panel.addComponent<UIListPanel>().entryTemplate = &MakeListEntry;
    return panel;
}

namespace {

// A round step button with a symbol.
ui::Button& StepButton(Transform& parent, const std::string& name, const char* symbol) {
    SceneObject& object = Element(parent, name);
    Sized(object, 40, 40);
    auto& background = AddImage(object, CircleSprite(), {1, 1, 1, 1}, true);
    ui::ColorBlock colours;
    // Clearly darker than the deepest card colour, so the button reads on every card.
    colours.normalColor = colours.selectedColor = {0.87f, 0.90f, 0.97f, 1};
    colours.highlightedColor = {0.81f, 0.86f, 0.96f, 1};
    colours.pressedColor = {0.74f, 0.80f, 0.94f, 1};
    colours.disabledColor = {0.87f, 0.90f, 0.97f, 0.35f};
    colours.fadeDuration = 0.08f;
    auto& button = AddButton(object, background, colours);
    // The bottom margin of 2 moves the label's centre up by (2 - 0) / 2 = 1 unit, which raises the
    // symbol slightly within the circle.
    SceneObject& label = Fill(object.transform(), "Symbol", {0, 0, 0, 2});
    AddText(label, 22, kAccent, true, engine::HorizontalAlign::Centre).setText(symbol);
    return button;
}

} // namespace

// The order of creation is the order from left to right, so the value has to be made between the
// two buttons. It takes the width they leave: in a panel 300 wide, 300 - 2 * 40 - 2 * 8 = 204.
SceneObject& MakeWebListPanel(Transform& parent) {
    SceneObject& panel = Element(parent, "WebListPanel");
    Sized(panel, -1, 40);
    Row(panel, 8);
    auto& list = panel.addComponent<UIListIPanel_Web>();
    list.btnPrevious = &StepButton(panel.transform(), "Previous", "\xE2\x80\xB9");
    SceneObject& value = Element(panel.transform(), "Value");
    value.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    list._txtValue = &AddText(value, 16, kInk, true, engine::HorizontalAlign::Centre);
    list.btnNext = &StepButton(panel.transform(), "Next", "\xE2\x80\xBA");
    return panel;
}

// Two rows of fixed height, 18 and 40 with a gap of 6, make a stepper 64 units high. Apart from
// the slash and the button symbols the texts get no content here; UIScalingItem receives pointers
// to them.
SceneObject& MakeScalingStepper(Transform& parent) {
    SceneObject& stepper = Element(parent, "Stepper");
    Column(stepper, 6);
    auto& item = stepper.addComponent<UIScalingItem>();
    item.UpperCase = false;

    SceneObject& top = Element(stepper.transform(), "Range");
    Sized(top, -1, 18);
    Row(top, 4);
    // The flexible heading takes the spare width and so pushes the minimum, slash and maximum to
    // the right end of the row.
    SceneObject& heading = Element(top.transform(), "Heading");
    heading.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    item.txtHeading = &AddText(heading, 12, kMuted, true);
    item.txtMinValue = &AddText(Element(top.transform(), "Min"), 12, kMuted, false);
    item.txtSlash = &AddText(Element(top.transform(), "Slash"), 12, kMuted, false);
    item.txtSlash->setText("/");
    item.txtMaxValue = &AddText(Element(top.transform(), "Max"), 12, kMuted, false);

    SceneObject& controls = Element(stepper.transform(), "Controls");
    Sized(controls, -1, 40);
    Row(controls, 8);
    item.btnPrevious = &StepButton(controls.transform(), "Previous", "\xE2\x80\x93");
    SceneObject& current = Element(controls.transform(), "Current");
    current.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    item.txtCurrentValue = &AddText(current, 17, kInk, true, engine::HorizontalAlign::Centre);
    item.btnNext = &StepButton(controls.transform(), "Next", "+");
    return stepper;
}

// Brings its own card, unlike the colour and list panels, which have no background or headline.
// The property panel and the scaling menu both point at the same steppers column, so the two must
// be kept in step.
SceneObject& MakeScalingPanel(Transform& parent) {
    UIPropertyPanel* property = nullptr;
    SceneObject& card = Card(parent, "ScalingPanel", &property);
    SceneObject& steppers = Element(card.transform(), "Steppers");
    Column(steppers, 14);
    property->content = &steppers;
    auto& menu = card.addComponent<UIScalingMenu>();
    menu.parentContent = &steppers;
    menu.itemTemplate = &MakeScalingStepper;
    return card;
}

// Has a fixed height and no layout group, so it keeps its place in a column without any content.
SceneObject& MakePanelPlaceholder(Transform& parent) {
    SceneObject& slot = Element(parent, "Placeholder");
    Sized(slot, -1, kPlaceholderHeight);
    AddImage(slot, CardSprite(), {0.90f, 0.91f, 0.93f, 0.55f});
    return slot;
}

UIConfigurationTemplates DefaultPanelTemplates(bool webLayout) {
    UIConfigurationTemplates templates;
    templates.frame = &MakePanelFrame;
    templates.colorPanel = &MakeColorPanel;
    // The layout choice affects the list panel alone; the other templates are the same for both.
    // Both list builders share one signature, which lets either stand here.
    templates.listPanel = webLayout ? &MakeWebListPanel : &MakeListPanel;
    templates.scalingPanel = &MakeScalingPanel;
    templates.placeholder = &MakePanelPlaceholder;
    return templates;
}

} // namespace Brenvik::UI
