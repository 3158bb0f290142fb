#include "ui/UIMainPanelTemplates.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIInfoMenu.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIOpenClosePropertyPanel.h"
#include "ui/UIOverlayFullText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Brenvik::UI {

namespace {

using engine::SceneObject;
namespace ui = engine::ui;

constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 0.97f};
constexpr glm::vec4 kInk{0.11f, 0.12f, 0.14f, 1.0f};
constexpr glm::vec4 kMuted{0.42f, 0.44f, 0.48f, 1.0f};
constexpr glm::vec4 kDivider{0.90f, 0.91f, 0.92f, 1.0f};
constexpr glm::vec4 kAccent{0.05f, 0.35f, 0.85f, 1.0f};
constexpr glm::vec4 kAccentSoft{0.91f, 0.94f, 0.99f, 1.0f};
constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.07f};

// A white rounded rectangle, nine-sliced: corners of `radius` canvas units at scale 1, drawn
// from twice as many pixels so they stay smooth on dense screens.
std::shared_ptr<ui::Sprite> Rounded(const std::string& name, int radius) {
    const int r = radius * 2;
    const int size = r * 2 + 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the nearest corner circle's centre, outside the straight parts.
            const float cx = static_cast<float>(std::clamp(x, r, size - 1 - r)) + 0.5f;
            const float cy = static_cast<float>(std::clamp(y, r, size - 1 - r)) + 0.5f;
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp(static_cast<float>(r) - d + 0.5f, 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    sprite->pixelsPerUnit = 200.0f;
    const auto border = static_cast<float>(r);
    sprite->border = {border, border, border, border};
    return sprite;
}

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

// An element filling its parent.
SceneObject& Fill(engine::World& world, SceneObject& parent, const std::string& name,
                  glm::vec2 inset = {0, 0}) {
    return Element(world, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, -2.0f * inset);
}

// Child of a layout group with a fixed height.
SceneObject& Row(engine::World& world, SceneObject& parent, const std::string& name, float height) {
    SceneObject& object =
        Element(world, parent, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    if (height > 0) {
        object.addComponent<ui::LayoutElement>().preferredHeight = height;
    }
    return object;
}

ui::Text& AddText(SceneObject& object, const std::string& text, float size, glm::vec4 colour,
                  bool bold = false, engine::HorizontalAlign align = engine::HorizontalAlign::Left,
                  engine::VerticalAlign vertical = engine::VerticalAlign::Middle) {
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

ui::Image& AddCard(SceneObject& object, glm::vec4 colour = kCard) {
    auto& image = object.addComponent<ui::Image>();
    image.sprite = CardSprite();
    image.type = ui::ImageType::Sliced;
    image.color = colour;
    return image;
}

// A card's look on an element: a faint, slightly larger shadow and the white rounded
// background, as its first children (so that everything else is drawn over them) and out of
// any layout. The background is what presses on the card hit.
ui::Image& AddCardLook(engine::World& world, SceneObject& card, glm::vec4 colour = kCard) {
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
    button.colors.highlightedColor = normal * glm::vec4(0.95f, 0.95f, 0.97f, 1.0f);
    button.colors.pressedColor = normal * glm::vec4(0.85f, 0.87f, 0.92f, 1.0f);
    button.colors.selectedColor = normal;
    return button;
}

// A pill button that cycles through labelled states (one label object per state).
BUI::UIMultiStateButton& AddToggle(engine::World& world, SceneObject& object,
                                   std::initializer_list<const char*> labels, glm::vec4 background,
                                   glm::vec4 ink, float size = 14) {
    AddPillButton(object, background);
    auto& toggle = object.addComponent<BUI::UIMultiStateButton>();
    int index = 0;
    for (const char* label : labels) {
        SceneObject& text = Fill(world, object, "State" + std::to_string(index++));
        AddText(text, label, size, ink, true, engine::HorizontalAlign::Centre);
        BUI::UIMultiStateButtonState state;
        state._transform = &text;
        toggle._states.push_back(state);
    }
    return toggle;
}

// The template of one option row: the group's name on the left, the choice on the right.
SceneObject& BuildRowTemplate(engine::World& world, SceneObject& parent) {
    SceneObject& row = Row(world, parent, "OptionRowTemplate", 36);
    SceneObject& name = Element(world, row, "Name", {0, 0}, {0.45f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    SceneObject& value =
        Element(world, row, "Value", {0.45f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0});
    SceneObject& divider =
        Element(world, row, "Divider", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1});
    divider.addComponent<ui::Image>().color = kDivider;
    divider.getComponent<ui::Image>()->raycastTarget = false;
    auto& item = row.addComponent<UIMainPanelConfigItem>();
    item.txtOptionName = &AddText(name, "", 13, kMuted);
    ui::Text& valueText = AddText(value, "", 15, kInk, true, engine::HorizontalAlign::Right);
    valueText.overflow = engine::Overflow::Trim;
    item.txtOptionValue = &valueText;
    row.setActive(false);
    return row;
}

void BuildOptionList(engine::World& world, SceneObject& root, const MainPanelLayout& layout,
                     MainPanelParts& parts) {
    SceneObject& list = Element(world, root, "OptionList", {0, 0}, {0, 0}, {0, 0},
                                {layout.margin * 2 + layout.cardWidth, layout.margin}, {320, 0});
    AddCardLook(world, list);
    auto& column = list.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {20, 20, 14, 14};
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    list.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;

    // The name beside the close button, as many lines high as the name needs.
    SceneObject& title = Row(world, list, "Title", -1);
    auto& titleRow = title.addComponent<ui::HorizontalLayoutGroup>();
    titleRow.spacing = 12;
    titleRow.padding.top = 4;
    titleRow.childControlWidth = true;
    titleRow.childControlHeight = true;
    titleRow.childForceExpandWidth = false;
    titleRow.childForceExpandHeight = false;
    SceneObject& titleText =
        Element(world, title, "ProductName", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    titleText.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    ui::Text& product = AddText(titleText, "", 17, kInk, true, engine::HorizontalAlign::Left,
                                engine::VerticalAlign::Top);
    SceneObject& close = Element(world, title, "Close", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {72, 30});
    auto& closeSize = close.addComponent<ui::LayoutElement>();
    closeSize.preferredWidth = 72;
    closeSize.preferredHeight = 30;
    ui::Button& closeButton = AddPillButton(close, kAccentSoft);
    AddText(Fill(world, close, "Label"), "Close", 13, kAccent, true,
            engine::HorizontalAlign::Centre);

    SceneObject& configName = Row(world, list, "ConfigurationName", -1);
    ui::Text& configText = AddText(configName, "", 13, kMuted, false, engine::HorizontalAlign::Left,
                                   engine::VerticalAlign::Top);

    SceneObject& rows = Row(world, list, "Rows", -1);
    auto& rowColumn = rows.addComponent<ui::VerticalLayoutGroup>();
    rowColumn.childControlWidth = true;
    rowColumn.childControlHeight = true;
    rowColumn.childForceExpandHeight = false;

    parts.content->txtProductNameConfigPanel = &product;
    parts.content->txtConfigNameConfigPanel = &configText;
    parts.content->parentConfigInfoContent = &rows;
    parts.content->configItemTemplate = &BuildRowTemplate(world, root);
    parts.content->btnCloseConfigInfo = &closeButton;
    parts.content->goConfigListPanel = &list;
    parts.optionList = &list;
    list.setActive(false);
}

// One row of the info card, shown and hidden as one: a small headline over its text, or the
// text alone.
ui::Text& InfoRow(engine::World& world, SceneObject& column, const std::string& name,
                  const std::string& headline, float size, bool bold, glm::vec4 colour = kInk) {
    SceneObject& row = Row(world, column, name, -1);
    auto& rowColumn = row.addComponent<ui::VerticalLayoutGroup>();
    rowColumn.spacing = 2;
    rowColumn.padding.bottom = 12;
    rowColumn.childControlWidth = true;
    rowColumn.childControlHeight = true;
    rowColumn.childForceExpandHeight = false;
    if (!headline.empty()) {
        AddText(Row(world, row, "Headline", 18), headline, 11, kMuted, true);
    }
    SceneObject& body = Row(world, row, "Text", -1);
    ui::Text& text = AddText(body, "", size, colour, bold, engine::HorizontalAlign::Left,
                             engine::VerticalAlign::Top);
    text.wrap = true;
    text.lineSpacing = 1.1f;
    return text;
}

void BuildInfoMenu(engine::World& world, SceneObject& root, SceneObject& header,
                   const MainPanelLayout& layout, MainPanelParts& parts) {
    SceneObject& button =
        Element(world, header, "InfoButton", {1, 1}, {1, 1}, {1, 1}, {-14, -14}, {34, 34});
    BUI::UIMultiStateButton& toggle =
        AddToggle(world, button, {"i", "\xC3\x97"}, kAccentSoft, kAccent, 16);

    SceneObject& panel = Element(world, root, "InfoPanel", {1, 0}, {1, 0}, {1, 0},
                                 {-layout.margin, layout.margin}, {340, 360});
    AddCardLook(world, panel);
    SceneObject& title =
        Element(world, panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-40, 34});
    AddText(Element(world, title, "Text", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-84, 0}),
            "About this design", 17, kInk, true);
    SceneObject& close =
        Element(world, title, "Close", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {72, 30});
    ui::Button& closeButton = AddPillButton(close, kAccentSoft);
    AddText(Fill(world, close, "Label"), "Close", 13, kAccent, true,
            engine::HorizontalAlign::Centre);

    SceneObject& viewport =
        Element(world, panel, "Viewport", {0, 0}, {1, 1}, {0.5f, 1}, {0, -58}, {-40, -72});
    viewport.addComponent<ui::RectMask>();
    auto& hit = viewport.addComponent<ui::Image>(); // catches drags for the scroll view
    hit.color = {1, 1, 1, 0};
    SceneObject& content =
        Element(world, viewport, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& column = content.addComponent<ui::VerticalLayoutGroup>();
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    content.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    auto& scroll = viewport.addComponent<ui::ScrollRect>();
    scroll.content = content.getComponent<ui::RectTransform>();
    scroll.viewport = viewport.getComponent<ui::RectTransform>();
    scroll.horizontal = false;
    scroll.movementType = ui::MovementType::Clamped;

    auto& info = root.addComponent<UIInfoMenu>();
    info.infoMenuPanel = &panel;
    info.btnInfoOpenClose = &toggle;
    info.btnClose = &closeButton;
    // The configurator fills the first slot with the configuration's description and the second
    // with its short one: a lead paragraph, then a quieter one.
    info.infoItemShortDescription = &InfoRow(world, content, "ShortDescription", "", 15, false);
    info.infoItemDescription = &InfoRow(world, content, "Description", "", 14, false, kMuted);
    info.infoItemDesigner = &InfoRow(world, content, "Designer", "DESIGNER", 15, true);
    info.infoItemDesignYear = &InfoRow(world, content, "DesignYear", "YEAR", 15, true);
    info._scrollRect = &scroll;
    info._useAsIPhone = layout.phone;
    parts.info = &info;
    parts.infoToggle = &toggle;
    parts.infoPanel = &panel;
    panel.setActive(false);
}

void BuildOverlay(engine::World& world, SceneObject& root, MainPanelParts& parts) {
    SceneObject& overlay = Element(world, root, "FullText", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    AddCard(overlay, {0.11f, 0.12f, 0.14f, 0.94f});
    auto& column = overlay.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {10, 10, 6, 6};
    column.childControlWidth = true;
    column.childControlHeight = true;
    auto& fitter = overlay.addComponent<ui::ContentSizeFitter>();
    fitter.horizontalFit = ui::FitMode::PreferredSize;
    fitter.verticalFit = ui::FitMode::PreferredSize;
    SceneObject& label = Element(world, overlay, "Text", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    ui::Text& text = AddText(label, "", 14, {1, 1, 1, 1}, true);
    auto& script = root.addComponent<UIOverlayFullText>();
    script.txtConfigName = &text;
    script.tTextShow = overlay.getComponent<ui::RectTransform>();
    script.canvasScaler = root.getComponentInParent<ui::CanvasScaler>();
    parts.overlay = &script;
    overlay.setActive(false);
}

// Keeps the card on a small screen: no wider than the screen beside its margins, and no taller
// than the room under the top inset, so that the open card never covers the bar above it. An
// open card that shrank is seated again at its open position.
class MainPanelScreenFit final : public engine::Component {
public:
    engine::Ref<ui::RectTransform> card;
    engine::Ref<UIOpenClosePropertyPanel> drawer;
    MainPanelLayout layout;

    const char* typeName() const override { return "MainPanelScreenFit"; }

protected:
    void onUpdate() override {
        ui::RectTransform* rect = card.get();
        const auto* canvas = sceneObject().getComponentInParent<ui::Canvas>();
        if (!rect || !canvas) {
            return;
        }
        const glm::vec2 screen = canvas->size();
        const glm::vec2 size{std::clamp(screen.x - 2 * layout.margin, 160.0f, layout.cardWidth),
                             std::clamp(screen.y - layout.topInset - 2 * layout.margin,
                                        layout.closedHeight, layout.cardHeight)};
        if (size == rect->sizeDelta) {
            return;
        }
        rect->sizeDelta = size;
        UIOpenClosePropertyPanel* slide = drawer.get();
        if (slide && slide->IsOpen() && !slide->IsAnimating()) {
            slide->SetIsOpen(true);
        }
    }
};

} // namespace

MainPanelParts BuildMainPanel(engine::World& world, engine::SceneObject& canvas,
                              const MainPanelLayout& layout) {
    MainPanelParts parts;
    engine::World::BuildScope scope(world);
    SceneObject& root = Fill(world, canvas, "MainPanel");
    parts.root = &root;
    parts.content = &root.addComponent<UIMainPanelContent>();

    // The card: its header shows while closed, the option panels below it while open.
    SceneObject& card = Element(world, root, "Card", {0, 0}, {0, 0}, {0, 1},
                                {layout.margin, layout.margin + layout.closedHeight},
                                {layout.cardWidth, layout.cardHeight});
    ui::Image& cardImage = AddCardLook(world, card);
    card.addComponent<ui::LayoutElement>().minHeight = layout.closedHeight;
    parts.card = &card;

    SceneObject& header =
        Element(world, card, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, layout.headerHeight});
    SceneObject& texts =
        Element(world, header, "Texts", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& column = texts.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {20, 60, 16, 0};
    column.spacing = 2;
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    ui::Text& name = AddText(Row(world, texts, "ArticleName", -1), "", 23, kInk, true,
                             engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    name.lineSpacing = 0.95f;
    ui::Text& configuration = AddText(Row(world, texts, "ConfigurationName", -1), "", 14, kMuted);
    SceneObject& priceRow = Row(world, texts, "Price", 36);
    ui::Text& price = AddText(priceRow, "", 22, kInk, true, engine::HorizontalAlign::Left,
                              engine::VerticalAlign::Bottom);
    parts.content->txtProductName = &name;
    parts.content->txtPrice = &price;
    (void)configuration; // the header repeats the configuration only inside the option list
    configuration.sceneObject().setActive(false);

    SceneObject& summary =
        Element(world, header, "SummaryButton", {0, 0}, {0, 0}, {0, 0}, {20, 14}, {128, 36});
    parts.listToggle =
        &AddToggle(world, summary, {"Summary", "Hide summary"}, kAccentSoft, kAccent);
    parts.content->btnConfigList = parts.listToggle;

    SceneObject& configure =
        Element(world, header, "ConfigureButton", {1, 0}, {1, 0}, {1, 0}, {-20, 14}, {128, 36});
    parts.sizeToggle = &AddToggle(world, configure, {"Configure", "Done"}, kAccent, {1, 1, 1, 1});

    SceneObject& area = Element(world, card, "PanelArea", {0, 0}, {1, 1}, {0.5f, 1},
                                {0, -layout.headerHeight}, {-40, -layout.headerHeight - 16});
    SceneObject& divider = Element(world, card, "Divider", {0, 1}, {1, 1}, {0.5f, 0.5f},
                                   {0, -layout.headerHeight}, {-40, 1});
    divider.addComponent<ui::Image>().color = kDivider;
    divider.getComponent<ui::Image>()->raycastTarget = false;
    parts.panelArea = &area;

    auto& drawer = root.addComponent<UIOpenClosePropertyPanel>();
    drawer.btnSize = parts.sizeToggle;
    drawer.mainPanel = card.getComponent<ui::RectTransform>();
    drawer._currentPanel = &cardImage;
    drawer.openSlack = layout.closedHeight;
    drawer._onShowHideElements.addListener(
        [list = engine::Ref<BUI::UIMultiStateButton>(parts.listToggle)](bool show) {
            if (show && list) {
                list->SetState(0); // one thing at a time: the options, or their summary
            }
        });
    parts.drawer = &drawer;
    auto& fit = root.addComponent<MainPanelScreenFit>();
    fit.card = card.getComponent<ui::RectTransform>();
    fit.drawer = &drawer;
    fit.layout = layout;

    BuildOptionList(world, root, layout, parts);
    BuildInfoMenu(world, root, header, layout, parts);
    BuildOverlay(world, root, parts);
    return parts;
}

} // namespace Brenvik::UI
