/*
 * Builds the table configurator's card as a tree of scene objects and afterwards keeps it placed.
 * Small helpers make the pieces (sprites, texts, chips, size fields, swatch rows), and
 * BuildTablePanel stacks them in a scrolling column and links the controllers to one
 * UIConfigMenuTable. The swatch rows are built empty and only point at templates kept under the
 * card. Once the card is activated, UIConfigMenuTableLayout measures the parent area and the
 * column's height and sets the card's rectangle from them, again whenever either changes.
 */
#include "ui/UIConfigMenuTableTemplates.h"

#include "BUI/UIMultiStateButton.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/ConfigurationPanelTemplates.h"
#include "ui/UIColorFrame.h"
#include "ui/UIConfigMenuTable.h"
#include "ui/UIScalingMenu.h"
#include "ui/UIToggleMultiStateButtons.h"

#include <algorithm>
#include <cmath>

namespace Brenvik::UI {

namespace {

using engine::SceneObject;
using engine::Transform;
namespace ui = engine::ui;
using namespace PanelStyle;

constexpr glm::vec4 kBorder{0.80f, 0.82f, 0.86f, 1.0f};
constexpr glm::vec4 kWarning{0.72f, 0.18f, 0.12f, 1.0f};
// Texture pixels drawn per unit of radius or line width. Rounded also multiplies pixelsPerUnit by
// it, so raising it sharpens the corners without changing that proportion.
constexpr int kSpriteScale = 2;

// A rounded rectangle (filled, or only its outline of `line` units), nine-sliced.
std::shared_ptr<ui::Sprite> Rounded(const std::string& name, float radius, float line = 0) {
    if (auto known = ui::SpriteLibrary::global().find(name)) {
        return known;
    }
    // The cast drops any fraction of the radius before scaling. Radius 8 gives r = 16 and a
    // texture of 36 x 36 pixels: two corners of 16 and 4 pixels between them.
    const int r = static_cast<int>(radius) * kSpriteScale;
    const int size = r * 2 + 4;
    const float inner = line * kSpriteScale;
    // Colour stays white in all pixels and the shape lives in alpha alone, so one sprite can be
    // tinted by the image that uses it.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // How far the pixel centre lies outside the middle band on this axis, 0 within it.
            // With r = 16 and size = 36, px = 0.5 gives 15.5, px = 18.5 gives 0 and px = 35.5
            // gives 15.5 again.
            const float dx = std::max({static_cast<float>(r) - px, 0.0f, px - (size - r)});
            const float dy = std::max({static_cast<float>(r) - py, 0.0f, py - (size - r)});
            // Distance inside the edge: 0 on it, r deep inside the corner's circle.
            const float depth = r - std::hypot(dx, dy);
            // Fades over one pixel around the edge to smooth the curve. With r = 16 the outermost
            // corner pixel has dx = dy = 15.5, a depth of about -5.9 and alpha 0; halfway along a
            // side the depth is 0.5 and alpha is 1.
            float a = std::clamp(depth + 0.5f, 0.0f, 1.0f);
            if (inner > 0) {
                // Near the straight edges the depth is the distance to them.
                const float edge = std::min({px, py, size - px, size - py});
                // In a corner only the distance to the arc counts, since the distance to the
                // square's sides would bend the line there.
                const float d = (dx > 0 && dy > 0) ? depth : std::min(depth, edge);
                // Cuts away what lies deeper than the line. For line = 1, inner is 2: pixels at
                // depth 0.5 and 1.5 keep full alpha and the one at 2.5 gets 0, so the outline is
                // two pixels wide.
                a *= std::clamp(inner - d + 0.5f, 0.0f, 1.0f);
            }
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    sprite->pixelsPerUnit = 100.0f * kSpriteScale;
    // The slice border lies one pixel beyond the corner, so no part of the curve is stretched. For
    // r = 16 that is 17 on each side, leaving 2 of the 36 pixels to stretch.
    const float b = static_cast<float>(r + 1);
    sprite->border = {b, b, b, b};
    ui::SpriteLibrary::global().add(sprite);
    return sprite;
}

// Creates a child hung from its parent's top left corner. The 100 x 20 size is a starting value
// that callers or a layout group replace.
SceneObject& Element(Transform& parent, const std::string& name) {
    SceneObject& object = parent.sceneObject().world().createObject(name, parent);
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.sizeDelta = {100, 20};
    return object;
}

// Creates a child that covers its parent: the anchors span it, and a zero sizeDelta then means no
// difference from the parent's size. It reuses the RectTransform that Element added.
SceneObject& Fill(Transform& parent, const std::string& name) {
    SceneObject& object = Element(parent, name);
    auto& rect = *object.getComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
    return object;
}

// Fixes an element's size for the layout groups by making minimum and preferred size equal. A
// negative value sets no minimum; callers pass -1 as the width where the surrounding column
// stretches the element anyway.
ui::LayoutElement& Sized(SceneObject& object, float width, float height) {
    auto& element = object.addComponent<ui::LayoutElement>();
    element.preferredWidth = width;
    element.preferredHeight = height;
    if (width >= 0) {
        element.minWidth = width;
    }
    if (height >= 0) {
        element.minHeight = height;
    }
    return element;
}

// Images ignore presses unless asked otherwise, so borders and overlays lying over a chip do not
// take them from the chip's own image. Slicing needs a sprite, hence the plain type without one.
ui::Image& AddImage(SceneObject& object, const std::shared_ptr<ui::Sprite>& sprite,
                    glm::vec4 colour, bool raycast = false) {
    auto& image = object.addComponent<ui::Image>();
    image.sprite = sprite;
    image.type = sprite ? ui::ImageType::Sliced : ui::ImageType::Simple;
    image.color = colour;
    image.raycastTarget = raycast;
    return image;
}

// Texts stay on one line and are trimmed when too long, so a long name cannot push the fixed row
// heights apart.
ui::Text& AddText(SceneObject& object, float size, glm::vec4 colour, bool bold,
                  engine::HorizontalAlign align = engine::HorizontalAlign::Left) {
    auto& text = object.addComponent<ui::Text>();
    text.fontSize = size;
    text.color = colour;
    text.bold = bold;
    text.horizontal = align;
    text.vertical = engine::VerticalAlign::Middle;
    text.wrap = false;
    text.overflow = engine::Overflow::Trim;
    return text;
}

// Stacks children at full width, each at its own height: width is forced to expand, height is not.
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

// The counterpart of Column: children fill the row's height and keep their own widths, unless one
// asks for flexible width.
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

// Tints for the target graphic, all close to white so that the base colour shows through. Selected
// equals normal, so a control that was merely clicked last looks like the others; being chosen is
// shown by separate objects.
ui::ColorBlock ChipColours() {
    ui::ColorBlock colours;
    colours.normalColor = colours.selectedColor = {1, 1, 1, 1};
    colours.highlightedColor = {0.95f, 0.96f, 0.99f, 1};
    colours.pressedColor = {0.89f, 0.92f, 0.98f, 1};
    colours.disabledColor = {1, 1, 1, 0.5f};
    colours.fadeDuration = 0.08f;
    return colours;
}

ui::Text& Heading(Transform& parent, const std::string& text) {
    SceneObject& heading = Element(parent, "Heading");
    Sized(heading, -1, 16);
    ui::Text& label = AddText(heading, 12, kMuted, true);
    label.setText(text);
    return label;
}

// A choice chip: a white rounded box with a border and a label; chosen, it turns the accent's
// soft colour with an accent border. State 1 of its multi-state button is "chosen".
SceneObject& MakeChip(Transform& parent, const std::string& name, float width) {
    SceneObject& chip = Element(parent, name);
    chip.getComponent<ui::RectTransform>()->sizeDelta = {width, 36};
    Sized(chip, width, 36);
    // The only image of the chip that takes presses, and the one the button tints.
    auto& base = AddImage(chip, Rounded("zelvar.table.chip", 8), {1, 1, 1, 1}, true);
    auto& button = chip.addComponent<ui::Button>();
    button.targetGraphic = &base;
    button.colors = ChipColours();

    SceneObject& border = Fill(chip.transform(), "Border");
    AddImage(border, Rounded("zelvar.table.chip.line", 8, 1), kBorder);
    // Children are drawn in the order they are made: the overlay covers the grey border, and the
    // label, made last, stays readable on top of it.
    SceneObject& chosen = Fill(chip.transform(), "Chosen");
    AddImage(chosen, Rounded("zelvar.table.chip", 8), kAccentSoft);
    SceneObject& chosenLine = Fill(chosen.transform(), "Line");
    AddImage(chosenLine, Rounded("zelvar.table.chip.bold", 8, 2), kAccent);
    SceneObject& label = Fill(chip.transform(), "Label");
    AddText(label, 14, kInk, true, engine::HorizontalAlign::Centre);

    auto& state = chip.addComponent<BUI::UIMultiStateButton>();
    state._mode = BUI::EUIMultiStateButtonMode::Bound; // the row's container selects
    // The index is the state: 0 has no object of its own, 1 shows the overlay.
    state._states = {BUI::UIMultiStateButtonState{}, BUI::UIMultiStateButtonState{&chosen, {}}};
    // Going through 1 makes the following step to 0 a real change of state, so the chip ends
    // unchosen, and neither call raises an event.
    state.StateNoEvent(1);
    state.StateNoEvent(0);
    return chip;
}

// The edge's swatch: a chip whose label names the option and whose border is the outline a
// light colour gets.
SceneObject& MakeLabelSwatch(Transform& parent) {
    SceneObject& chip = MakeChip(parent, "Swatch", 104);
    auto& frame = chip.addComponent<UIColorFrame>();
    frame.swatchImage = chip.getComponent<ui::Image>();
    // MakeChip returns only the chip, so its border is looked up by name among the direct
    // children. Renaming "Border" there would leave the outline unset here.
    for (Transform* child : chip.transform().children()) {
        if (child->sceneObject().name() == "Border") {
            frame.outline = &child->sceneObject();
        }
    }
    return chip;
}

// Makes a titled row whose swatches are created later from swatchTemplate. The row keeps pointers
// to the template and the table, so both must live as long as it does. `cell` should match the
// template's size, as {104, 36} does for the edge's labelled chip.
UIColorController& MakeSwatchRow(Transform& parent, const std::string& title,
                                 const std::string& optionName, SceneObject& swatchTemplate,
                                 glm::vec2 cell, UIConfigMenuTable& table) {
    SceneObject& section = Element(parent, "Section " + optionName);
    Column(section, 8);
    SceneObject& top = Element(section.transform(), "Title");
    Sized(top, -1, 16);
    Row(top, 8);
    SceneObject& heading = Element(top.transform(), "Heading");
    // Takes the width left over by the 200 units of the colour name, which pushes that name to the
    // right end of the line.
    heading.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    AddText(heading, 12, kMuted, true).setText(title);
    SceneObject& name = Element(top.transform(), "ColorName");
    Sized(name, 200, 16);
    ui::Text& nameText = AddText(name, 12, kInk, true, engine::HorizontalAlign::Right);

    SceneObject& swatches = Element(section.transform(), "Swatches");
    auto& grid = swatches.addComponent<ui::GridLayoutGroup>();
    grid.cellSize = cell;
    grid.spacing = {8, 8};
    grid.padding = {-4, 0, 0, 0}; // the rings' outer edge lines up with the heading
    // Lets the grid grow in height as its swatches wrap onto more lines; the section and the
    // scrolling content follow.
    swatches.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    swatches.addComponent<UIToggleMultiStateButtons>();

    auto& row = section.addComponent<UIColorController>();
    row.prefabColorItem = &swatchTemplate;
    row.parentContent = &swatches;
    row.txtColorName = &nameText;
    row.optionName = optionName;
    row.tableScript = &table;
    return row;
}

// Makes one dimension's section: a stepper, a field for typing the size, and a message line.
// `title` is the visible heading, while `label` is handed to the controller as its own text.
UISizeController& MakeSizeField(Transform& parent, const std::string& title,
                                const std::string& optionName, const std::string& label) {
    SceneObject& section = Element(parent, "Section " + optionName);
    Column(section, 6);
    SceneObject& stepperObject = MakeScalingStepper(section.transform());
    auto* stepper = stepperObject.getComponent<UIScalingItem>();
    stepper->Heading(title);

    SceneObject& typed = Element(section.transform(), "Typed");
    Sized(typed, -1, 34);
    Row(typed, 8);
    SceneObject& hint = Element(typed.transform(), "Hint");
    Sized(hint, 120, 34);
    AddText(hint, 13, kMuted, false).setText("or enter in cm");
    SceneObject& box = Element(typed.transform(), "Field");
    Sized(box, 84, 34);
    // The box's image takes the presses that focus the field; the border and the value above it
    // let them through.
    auto& boxImage = AddImage(box, Rounded("zelvar.table.chip", 8), {1, 1, 1, 1}, true);
    SceneObject& boxLine = Fill(box.transform(), "Border");
    AddImage(boxLine, Rounded("zelvar.table.chip.line", 8, 1), kBorder);
    SceneObject& valueObject = Fill(box.transform(), "Value");
    ui::Text& value = AddText(valueObject, 15, kInk, true, engine::HorizontalAlign::Centre);
    auto& field = box.addComponent<ui::InputField>();
    field.textComponent = &value;
    field.targetGraphic = &boxImage;
    field.colors = ChipColours();
    field.characterLimit = 8;

    SceneObject& message = Element(section.transform(), "Message");
    Sized(message, -1, 16);
    ui::Text& messageText = AddText(message, 12, kWarning, false);
    // Hidden until there is something to say, so that it takes no room in the column.
    message.setActive(false);

    auto& controller = section.addComponent<UISizeController>();
    controller.optionName = optionName;
    controller.scalingScript = stepper;
    controller.inputField = &field;
    controller.txtMessage = &messageText;
    controller.strLabel = label;
    return controller;
}

} // namespace

// Only the width decides, so turning a device can change the result: 768 x 1024 gives Tablet, 1024
// x 768 Desktop, and a phone held sideways at 844 x 390 gets Tablet.
TablePanelLayout ChooseTablePanelLayout(glm::vec2 areaSize) {
    if (areaSize.x < 600.0f) {
        return TablePanelLayout::Phone;
    }
    return areaSize.x < 1024.0f ? TablePanelLayout::Tablet : TablePanelLayout::Desktop;
}

TablePanelParts BuildTablePanel(engine::World& world, SceneObject& area,
                                const TablePanelBinding& binding, AR::GetSceneObject* selection) {
    TablePanelParts parts;
    SceneObject& card = world.createObject("TablePanel", area.transform());
    // Switched off before anything is added, so the components are complete and linked to each
    // other by the time the card is first enabled.
    card.setActive(false);
    card.addComponent<ui::RectTransform>();
    // The card's background takes presses, so they stay off the 3D view.
    AddImage(card, Rounded("zelvar.table.card", 14), {1, 1, 1, 0.97f}, true);
    parts.root = &card;

    SceneObject& viewport = Fill(card.transform(), "Viewport");
    viewport.addComponent<ui::RectMask>();
    SceneObject& content = Element(viewport.transform(), "Content");
    auto& contentRect = *content.getComponent<ui::RectTransform>();
    // Spans the viewport's width and hangs from its top edge; with the pivot at the top, added
    // height extends downwards and the price line stays put.
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    contentRect.sizeDelta = {0, 0};
    Column(content, 18, {20, 20, 18, 20});
    // Gives the content its full natural height. The scroll range depends on it, and
    // UIConfigMenuTableLayout reads it to size the card.
    content.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    auto& scroll = card.addComponent<ui::ScrollRect>();
    scroll.viewport = viewport.getComponent<ui::RectTransform>();
    scroll.content = &contentRect;
    scroll.horizontal = false;

    // Swatch templates: inactive, outside the rows, copied for every swatch.
    SceneObject& templates = Element(card.transform(), "Templates");
    templates.addComponent<ui::LayoutElement>().ignoreLayout = true;
    templates.setActive(false);
    SceneObject& colourSwatch = MakeColorSwatch(templates.transform());
    SceneObject& labelSwatch = MakeLabelSwatch(templates.transform());

    auto& table = card.addComponent<UIConfigMenuTable>();
    table.selectionScript = selection;
    parts.table = &table;

    // The price line.
    SceneObject& priceRow = Element(content.transform(), "Price");
    Sized(priceRow, -1, 30);
    parts.price = &AddText(priceRow, 24, kInk, true);
    table.txtPrice = parts.price;

    // The configuration buttons.
    SceneObject& versions = Element(content.transform(), "Section configuration");
    Column(versions, 8);
    Heading(versions.transform(), "VERSION");
    SceneObject& buttons = Element(versions.transform(), "Buttons");
    Sized(buttons, -1, 36);
    Row(buttons, 8).childForceExpandWidth = true;
    auto& surface = versions.addComponent<UISurfaceController>();
    // Buttons appear in the order of the binding's list. Each chip starts from 120 units, and
    // equal flexible widths share out the rest of the row.
    for (const auto& [sku, label] : binding.configurations) {
        SceneObject& chip = MakeChip(buttons.transform(), "Configuration " + sku, 120);
        chip.getComponent<ui::LayoutElement>()->flexibleWidth = 1;
        // The flag includes inactive objects in the search, which matters because the whole card
        // is inactive while it is built.
        chip.getComponentInChildren<ui::Text>(true)->setText(label);
        auto& button = chip.addComponent<UIButtonSKU>();
        button.strSKU = sku;
        button.btn = chip.getComponent<BUI::UIMultiStateButton>();
        surface.btns.emplace_back(&button);
        parts.configurationButtons.push_back(&button);
    }
    // Comes after the loop, when the chips to bind already are children of the row.
    buttons.addComponent<UIToggleMultiStateButtons>().BindButtons();
    // The link goes both ways: the buttons' controller reaches the table and the table reaches the
    // controller. The swatch rows are linked likewise, through tableScript and the table's colour
    // fields.
    surface.configTable = &table;
    table.surfaceTable = &surface;
    parts.configurations = &surface;

    parts.length = &MakeSizeField(content.transform(), "LENGTH", binding.length, "length");
    parts.width = &MakeSizeField(content.transform(), "WIDTH", binding.width, "width");
    table.sizeFieldLength = parts.length;
    table.sizeFieldWidth = parts.width;

    parts.top = &MakeSwatchRow(content.transform(), "TOP", binding.top, colourSwatch,
                               {kSwatch, kSwatch}, table);
    parts.frame = &MakeSwatchRow(content.transform(), "BASE", binding.frame, colourSwatch,
                                 {kSwatch, kSwatch}, table);
    parts.edge =
        &MakeSwatchRow(content.transform(), "EDGE", binding.edge, labelSwatch, {104, 36}, table);
    table.colorTable = parts.top;
    table.colorFrame = parts.frame;
    table.colorEdge = parts.edge;

    // The card has no useful rectangle until this component is enabled along with it and places
    // it.
    card.addComponent<UIConfigMenuTableLayout>();
    return parts;
}

// ---- layout

void UIConfigMenuTableLayout::onEnable() {
    // No real area has a negative size, so the comparison in onUpdate fails and the card is placed
    // afresh, even if the area has not changed since it was last shown. Calling onUpdate directly
    // does so at once.
    _areaSize = {-1.0f, -1.0f};
    onUpdate();
}

void UIConfigMenuTableLayout::onUpdate() {
    Transform* parent = sceneObject().transform().parent();
    auto* area = parent ? parent->sceneObject().getComponent<ui::RectTransform>() : nullptr;
    if (!area) {
        return;
    }
    const glm::vec2 size = area->rect().size();
    auto* scroll = sceneObject().getComponent<ui::ScrollRect>();
    const float content = scroll && scroll->content ? scroll->content->rect().height : 0.0f;
    // Exact comparison is enough, as an undisturbed layout yields the same numbers again. The
    // content height changes when swatches are added or a size message appears, and also when a
    // new card width wraps the swatches differently; the next update then corrects the card's
    // height.
    if (size == _areaSize && content == _contentHeight) {
        return;
    }
    // Stored before the call because Apply works from these two fields.
    _areaSize = size;
    _contentHeight = content;
    Apply(ChooseTablePanelLayout(size));
}

// Places the card from the last measured area, so it needs an earlier onUpdate to be meaningful. A
// layout set from outside lasts until the area or content next changes, when the width decides
// again.
void UIConfigMenuTableLayout::Apply(TablePanelLayout layout) {
    _layout = layout;
    auto* rect = sceneObject().getComponent<ui::RectTransform>();
    if (!rect) {
        return;
    }
    const float margin = 16.0f;
    if (layout == TablePanelLayout::Phone) {
        // A sheet over the lower part of the screen, the article visible above it.
        const float height = std::max(240.0f, std::round(_areaSize.y * 0.48f));
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 0};
        rect->pivot = {0.5f, 0};
        rect->anchoredPosition = {0, 8};
        // The negative width leaves 8 units free on each side. An area of 390 x 844 gives a sheet
        // 374 wide and 405 high; at a height of only 200, the minimum of 240 is cut to 184 so the
        // sheet still fits.
        rect->sizeDelta = {-16, std::min(height, std::max(0.0f, _areaSize.y - 16))};
        return;
    }
    // A card at the top right, as tall as its content (scrolling when the screen is shorter).
    const float width = layout == TablePanelLayout::Desktop ? 380.0f : 340.0f;
    const float room = std::max(0.0f, _areaSize.y - 2 * margin);
    rect->anchorMin = {1, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {1, 1};
    rect->anchoredPosition = {-margin, -margin};
    // While the content has no height yet, the card takes all the room. On a desktop 800 units
    // high the room is 768: content of 500 gives a card of 500, content of 900 gives 768 and
    // scrolls.
    rect->sizeDelta = {width, _contentHeight > 0 ? std::min(_contentHeight, room) : room};
}

} // namespace Brenvik::UI
