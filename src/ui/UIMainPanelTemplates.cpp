/*
 * Builds the whole main panel in code: a card with header, a summary list, an info panel and a
 * text overlay. BuildMainPanel creates the root and its content component first, because the
 * helper builders hang their objects under that root and store what they make in the content
 * component and in the shared parts record. The objects exist before the scripts are pointed at
 * them, and the pop-ups are switched off once built. After the build, only the screen fit
 * component here keeps working, adjusting the card to the canvas size in its updates.
 */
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
#include "ui/UIElements.h"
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

// A pill button that cycles through labelled states (one label object per state).
BUI::UIMultiStateButton& AddToggle(engine::World& world, SceneObject& object,
                                   std::initializer_list<const char*> labels, glm::vec4 background,
                                   glm::vec4 ink, float size = 14) {
    // A label's place in the list is its state number: {"Configure", "Done"} shows Configure in
    // state 0 and Done in state 1. The order matters, because other code tests for state 1 as
    // open.
    UI::AddPillButton(object, background);
    auto& toggle = object.addComponent<BUI::UIMultiStateButton>();
    int index = 0;
    for (const char* label : labels) {
        SceneObject& text = UI::Fill(world, object, "State" + std::to_string(index++));
        UI::AddText(text, label, size, ink, true, engine::HorizontalAlign::Centre);
        BUI::UIMultiStateButtonState state;
        state._transform = &text;
        toggle._states.push_back(state);
    }
    return toggle;
}

// The template of one option row: the group's name on the left, the choice on the right.
SceneObject& BuildRowTemplate(engine::World& world, SceneObject& parent) {
    // The anchors split the row at 45 percent, so a row 280 wide gives 126 to the name and 154 to
    // the value, and both follow a change of width.
    SceneObject& row = UI::Row(world, parent, "OptionRowTemplate", 36);
    SceneObject& name =
        UI::Element(world, row, "Name", {0, 0}, {0.45f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    SceneObject& value =
        UI::Element(world, row, "Value", {0.45f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0});
    SceneObject& divider =
        UI::Element(world, row, "Divider", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1});
    divider.addComponent<ui::Image>().color = kDivider;
    // A decoration must not catch pointer input meant for what lies under it.
    divider.getComponent<ui::Image>()->raycastTarget = false;
    auto& item = row.addComponent<UIMainPanelConfigItem>();
    item.txtOptionName = &UI::AddText(name, "", 13, kMuted);
    ui::Text& valueText = UI::AddText(value, "", 15, kInk, true, engine::HorizontalAlign::Right);
    // A value too long for its part is cut instead of running over the name.
    valueText.overflow = engine::Overflow::Trim;
    item.txtOptionValue = &valueText;
    // The template itself stays hidden; SetConfigPanel activates each copy.
    row.setActive(false);
    return row;
}

void BuildOptionList(engine::World& world, SceneObject& root, const MainPanelLayout& layout,
                     MainPanelParts& parts) {
    // The card starts one margin from the left, so twice the margin plus the card width puts the
    // list one margin to its right: with margin 16 and width 360 it starts at 392. The height of 0
    // is only a start value, as the size fitter below sets it from the content. The pivot is at
    // the bottom, so more rows make the list grow upwards.
    SceneObject& list =
        UI::Element(world, root, "OptionList", {0, 0}, {0, 0}, {0, 0},
                    {layout.margin * 2 + layout.cardWidth, layout.margin}, {320, 0});
    UI::AddCardLook(world, list);
    auto& column = list.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {20, 20, 14, 14};
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    list.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;

    // The name beside the close button, as many lines high as the name needs.
    SceneObject& title = UI::Row(world, list, "Title", -1);
    auto& titleRow = title.addComponent<ui::HorizontalLayoutGroup>();
    titleRow.spacing = 12;
    titleRow.padding.top = 4;
    titleRow.childControlWidth = true;
    titleRow.childControlHeight = true;
    titleRow.childForceExpandWidth = false;
    titleRow.childForceExpandHeight = false;
    SceneObject& titleText =
        UI::Element(world, title, "ProductName", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    // The name is the only flexible child and takes the spare width, while the close button keeps
    // its 72.
    titleText.addComponent<ui::LayoutElement>().flexibleWidth = 1;
    ui::Text& product = UI::AddText(titleText, "", 17, kInk, true, engine::HorizontalAlign::Left,
                                    engine::VerticalAlign::Top);
    SceneObject& close =
        UI::Element(world, title, "Close", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {72, 30});
    auto& closeSize = close.addComponent<ui::LayoutElement>();
    closeSize.preferredWidth = 72;
    closeSize.preferredHeight = 30;
    ui::Button& closeButton = UI::AddPillButton(close, kAccentSoft);
    UI::AddText(UI::Fill(world, close, "Label"), "Close", 13, kAccent, true,
                engine::HorizontalAlign::Centre);

    SceneObject& configName = UI::Row(world, list, "ConfigurationName", -1);
    ui::Text& configText = UI::AddText(configName, "", 13, kMuted, false,
                                       engine::HorizontalAlign::Left, engine::VerticalAlign::Top);

    // The rows have a container of their own, so they can be replaced without touching the title
    // and the configuration name above them.
    SceneObject& rows = UI::Row(world, list, "Rows", -1);
    auto& rowColumn = rows.addComponent<ui::VerticalLayoutGroup>();
    rowColumn.childControlWidth = true;
    rowColumn.childControlHeight = true;
    rowColumn.childForceExpandHeight = false;

    parts.content->txtProductNameConfigPanel = &product;
    parts.content->txtConfigNameConfigPanel = &configText;
    parts.content->parentConfigInfoContent = &rows;
    // The template goes under the root and not into the row container, which keeps it out of the
    // list's layout.
    parts.content->configItemTemplate = &BuildRowTemplate(world, root);
    parts.content->btnCloseConfigInfo = &closeButton;
    parts.content->goConfigListPanel = &list;
    parts.optionList = &list;
    // Hidden to match the toggle, which shows the list only in state 1.
    list.setActive(false);
}

// One row of the info card, shown and hidden as one: a small headline over its text, or the
// text alone.
ui::Text& InfoRow(engine::World& world, SceneObject& column, const std::string& name,
                  const std::string& headline, float size, bool bold, glm::vec4 colour = kInk) {
    // The headline and the text are children of the row, so switching the row off also removes its
    // bottom padding and leaves no gap in the column. The returned text lies one level below the
    // row.
    SceneObject& row = UI::Row(world, column, name, -1);
    auto& rowColumn = row.addComponent<ui::VerticalLayoutGroup>();
    rowColumn.spacing = 2;
    rowColumn.padding.bottom = 12;
    rowColumn.childControlWidth = true;
    rowColumn.childControlHeight = true;
    rowColumn.childForceExpandHeight = false;
    // Without a headline no object is made for it, so the text starts at the top of the row.
    if (!headline.empty()) {
        UI::AddText(UI::Row(world, row, "Headline", 18), headline, 11, kMuted, true);
    }
    SceneObject& body = UI::Row(world, row, "Text", -1);
    ui::Text& text = UI::AddText(body, "", size, colour, bold, engine::HorizontalAlign::Left,
                                 engine::VerticalAlign::Top);
    text.wrap = true;
    text.lineSpacing = 1.1f;
    return text;
}

void BuildInfoMenu(engine::World& world, SceneObject& root, SceneObject& header,
                   const MainPanelLayout& layout, MainPanelParts& parts) {
    // The button belongs to the header and moves with the card, whereas the panel hangs under the
    // root and stays in its corner when the card slides.
    SceneObject& button =
        UI::Element(world, header, "InfoButton", {1, 1}, {1, 1}, {1, 1}, {-14, -14}, {34, 34});
    BUI::UIMultiStateButton& toggle =
        AddToggle(world, button, {"i", "\xC3\x97"}, kAccentSoft, kAccent, 16);

    // Anchor and pivot are both the bottom right corner, so the negative x moves the panel inwards
    // by one margin.
    SceneObject& panel = UI::Element(world, root, "InfoPanel", {1, 0}, {1, 0}, {1, 0},
                                     {-layout.margin, layout.margin}, {340, 360});
    UI::AddCardLook(world, panel);
    SceneObject& title =
        UI::Element(world, panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-40, 34});
    // The title is 340 - 40 = 300 wide. Taking off 84 leaves 216 for the text, then a gap of 12
    // before the 72 of the close button. The pivot on the left makes the text give way on the
    // right only.
    UI::AddText(UI::Element(world, title, "Text", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-84, 0}),
                "About this design", 17, kInk, true);
    SceneObject& close =
        UI::Element(world, title, "Close", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {72, 30});
    ui::Button& closeButton = UI::AddPillButton(close, kAccentSoft);
    UI::AddText(UI::Fill(world, close, "Label"), "Close", 13, kAccent, true,
                engine::HorizontalAlign::Centre);

    // The top edge lies 58 below the panel's top, 10 under the title, which ends at 14 + 34 = 48.
    // The height is 360 - 72 = 288, which leaves 14 free at the bottom. Changing the title's
    // height means changing both numbers.
    SceneObject& viewport =
        UI::Element(world, panel, "Viewport", {0, 0}, {1, 1}, {0.5f, 1}, {0, -58}, {-40, -72});
    viewport.addComponent<ui::RectMask>();
    auto& hit = viewport.addComponent<ui::Image>(); // catches drags for the scroll view
    // Fully transparent, since the image is there for its hit area and not its look.
    hit.color = {1, 1, 1, 0};
    // Starts with no height and is sized by its fitter. The pivot at the top makes longer text
    // extend downwards, so the beginning stays at the upper edge.
    SceneObject& content =
        UI::Element(world, viewport, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& column = content.addComponent<ui::VerticalLayoutGroup>();
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    content.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    auto& scroll = viewport.addComponent<ui::ScrollRect>();
    scroll.content = content.getComponent<ui::RectTransform>();
    scroll.viewport = viewport.getComponent<ui::RectTransform>();
    // Only vertical scrolling is wanted: the content is as wide as the viewport.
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
    // Off until the info toggle opens it; the references set above stay valid for an inactive
    // object.
    panel.setActive(false);
}

void BuildOverlay(engine::World& world, SceneObject& root, MainPanelParts& parts) {
    // Placed with no size, because the fitter takes both width and height from the text plus the
    // padding.
    SceneObject& overlay =
        UI::Element(world, root, "FullText", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    UI::AddCard(overlay, {0.11f, 0.12f, 0.14f, 0.94f});
    auto& column = overlay.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {10, 10, 6, 6};
    column.childControlWidth = true;
    column.childControlHeight = true;
    auto& fitter = overlay.addComponent<ui::ContentSizeFitter>();
    fitter.horizontalFit = ui::FitMode::PreferredSize;
    fitter.verticalFit = ui::FitMode::PreferredSize;
    SceneObject& label =
        UI::Element(world, overlay, "Text", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    ui::Text& text = UI::AddText(label, "", 14, {1, 1, 1, 1}, true);
    // The script sits on the root, not on the overlay, which is switched off below and would take
    // a component of its own out of action with it.
    auto& script = root.addComponent<UIOverlayFullText>();
    script.txtConfigName = &text;
    script.tTextShow = overlay.getComponent<ui::RectTransform>();
    // Searched upwards from the root, so the root must already be under the canvas when this runs.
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
    // A copy, so later changes to the layout passed to BuildMainPanel do not reach this component.
    MainPanelLayout layout;

    const char* typeName() const override { return "MainPanelScreenFit"; }

protected:
    // Checked in every update, so a resized window or a turned screen is followed without an
    // event.
    void onUpdate() override {
        ui::RectTransform* rect = card.get();
        const auto* canvas = sceneObject().getComponentInParent<ui::Canvas>();
        if (!rect || !canvas) {
            return;
        }
        const glm::vec2 screen = canvas->size();
        // With margin 16 and card width 360, a screen 320 wide gives 288, and one 180 wide gives
        // 148, which is raised to 160. A screen 600 high with a top inset of 56 leaves 512 for the
        // height, within its own limits. std::clamp needs ordered limits, so cardWidth must be at
        // least 160 and cardHeight at least closedHeight.
        const glm::vec2 size{std::clamp(screen.x - 2 * layout.margin, 160.0f, layout.cardWidth),
                             std::clamp(screen.y - layout.topInset - 2 * layout.margin,
                                        layout.closedHeight, layout.cardHeight)};
        // Stops here while the screen is unchanged, so the card is not laid out anew and the
        // drawer is not called in each update.
        if (size == rect->sizeDelta) {
            return;
        }
        rect->sizeDelta = size;
        UIOpenClosePropertyPanel* slide = drawer.get();
        // A closed card needs no new seat: it is placed by its top edge, which does not depend on
        // its height. A moving card is left to its animation.
        if (slide && slide->IsOpen() && !slide->IsAnimating()) {
            slide->SetIsOpen(true);
        }
    }
};

} // namespace

MainPanelParts BuildMainPanel(engine::World& world, engine::SceneObject& canvas,
                              const MainPanelLayout& layout) {
    MainPanelParts parts;
    // The scope lasts until the function returns, so every object and link of the panel is made
    // within it.
    engine::World::BuildScope scope(world);
    SceneObject& root = UI::Fill(world, canvas, "MainPanel");
    parts.root = &root;
    // Added before the rest, because the helper builders write their texts and buttons into it
    // through parts.content.
    parts.content = &root.addComponent<UIMainPanelContent>();

    // The card: its header shows while closed, the option panels below it while open.
    SceneObject& card = UI::Element(world, root, "Card", {0, 0}, {0, 0}, {0, 1},
                                    {layout.margin, layout.margin + layout.closedHeight},
                                    {layout.cardWidth, layout.cardHeight});
    ui::Image& cardImage = UI::AddCardLook(world, card);
    card.addComponent<ui::LayoutElement>().minHeight = layout.closedHeight;
    parts.card = &card;

    // Fixed to the card's top edge with its full width, which keeps it in the visible part when
    // the card is closed.
    SceneObject& header = UI::Element(world, card, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0},
                                      {0, layout.headerHeight});
    SceneObject& texts =
        UI::Element(world, header, "Texts", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& column = texts.addComponent<ui::VerticalLayoutGroup>();
    // The 60 on the right keeps long names clear of the info button, which takes 34 plus a
    // distance of 14 from the edge, 48 in all.
    column.padding = {20, 60, 16, 0};
    column.spacing = 2;
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    ui::Text& name = UI::AddText(UI::Row(world, texts, "ArticleName", -1), "", 23, kInk, true,
                                 engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    name.lineSpacing = 0.95f;
    ui::Text& configuration =
        UI::AddText(UI::Row(world, texts, "ConfigurationName", -1), "", 14, kMuted);
    SceneObject& priceRow = UI::Row(world, texts, "Price", 36);
    ui::Text& price = UI::AddText(priceRow, "", 22, kInk, true, engine::HorizontalAlign::Left,
                                  engine::VerticalAlign::Bottom);
    parts.content->txtProductName = &name;
    parts.content->txtPrice = &price;
    (void)configuration; // the header repeats the configuration only inside the option list
    // Switched off, the row takes no room in the column, and the price follows the article name
    // directly.
    configuration.sceneObject().setActive(false);

    // Held at the lower left of the header, with the configure button mirrored at the lower right,
    // so both keep their distance from the edges when the card gets narrower.
    SceneObject& summary =
        UI::Element(world, header, "SummaryButton", {0, 0}, {0, 0}, {0, 0}, {20, 14}, {128, 36});
    parts.listToggle =
        &AddToggle(world, summary, {"Summary", "Hide summary"}, kAccentSoft, kAccent);
    parts.content->btnConfigList = parts.listToggle;

    SceneObject& configure =
        UI::Element(world, header, "ConfigureButton", {1, 0}, {1, 0}, {1, 0}, {-20, 14}, {128, 36});
    parts.sizeToggle = &AddToggle(world, configure, {"Configure", "Done"}, kAccent, {1, 1, 1, 1});

    // Begins right under the header and ends 16 above the card's bottom: a card 560 high with a
    // header of 150 leaves 394. Being stretched to the card, it shrinks along when
    // MainPanelScreenFit makes the card smaller.
    SceneObject& area = UI::Element(world, card, "PanelArea", {0, 0}, {1, 1}, {0.5f, 1},
                                    {0, -layout.headerHeight}, {-40, -layout.headerHeight - 16});
    SceneObject& divider = UI::Element(world, card, "Divider", {0, 1}, {1, 1}, {0.5f, 0.5f},
                                       {0, -layout.headerHeight}, {-40, 1});
    divider.addComponent<ui::Image>().color = kDivider;
    divider.getComponent<ui::Image>()->raycastTarget = false;
    parts.panelArea = &area;

    auto& drawer = root.addComponent<UIOpenClosePropertyPanel>();
    drawer.btnSize = parts.sizeToggle;
    drawer.mainPanel = card.getComponent<ui::RectTransform>();
    drawer._currentPanel = &cardImage;
    drawer.openSlack = layout.closedHeight;
    // Captures a reference that can be tested, not a bare pointer, so the listener does nothing if
    // the toggle has gone. Setting the toggle to 0 reaches UIMainPanelContent through its own
    // listener, and that hides the list. This works in one direction: opening the summary does not
    // close the card from here.
    drawer._onShowHideElements.addListener(
        [list = engine::Ref<BUI::UIMultiStateButton>(parts.listToggle)](bool show) {
            if (show && list) {
                list->SetState(0); // one thing at a time: the options, or their summary
            }
        });
    parts.drawer = &drawer;
    // Sits on the root beside the drawer and holds references to the drawer and the card's
    // rectangle, the two things it adjusts when the canvas size changes.
    auto& fit = root.addComponent<MainPanelScreenFit>();
    fit.card = card.getComponent<ui::RectTransform>();
    fit.drawer = &drawer;
    fit.layout = layout;

    // These need the root, the content component and, for the info button, the header, so they
    // come after the card. Each fills its own members of parts, which is complete only after the
    // last one.
    BuildOptionList(world, root, layout, parts);
    BuildInfoMenu(world, root, header, layout, parts);
    BuildOverlay(world, root, parts);
    return parts;
}

} // namespace Brenvik::UI
