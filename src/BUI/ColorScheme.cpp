/*
 * Copies colours out of a shared scheme into a control's colour block or a graphic's colour.
 * UIColorScheme walks its links on start; each link works out what kind of element it points at
 * and passes the matching value through UIHelper, which returns a changed copy that the link
 * writes back. Nothing stays subscribed afterwards, so a later edit to the scheme reaches an
 * element only if a link is applied again. The article source table at the end is a separate
 * lookup that uses no scheme.
 */
#include "BUI/ColorScheme.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Brenvik::BUI {

glm::vec4 UIHelper::GetColorSchemeColor(glm::vec4 colour, const ColorSchemeAsset* scheme, int set,
                                        bool /*gammaCorrected*/) {
    // The set is a bit mask, so Normal counts whatever else is in it: 5 (Normal and Pressed) gives
    // the graphic colour, 6 (Highlighted and Pressed) leaves the input as it was.
    if (scheme && (set & ColorSchemeSetNormal)) {
        return scheme->_colorGraphic;
    }
    return colour;
}

engine::ui::ColorBlock
UIHelper::GetColorSchemeColorBlockCorrected(engine::ui::ColorBlock colorBlock,
                                            const ColorSchemeAsset* scheme, int set,
                                            bool /*gammaCorrected*/) {
    if (!scheme) {
        return colorBlock;
    }
    if (set & ColorSchemeSetNormal) {
        colorBlock.normalColor = scheme->_colorSelectableNormal;
    }
    if (set & ColorSchemeSetHighlighted) {
        colorBlock.highlightedColor = scheme->_colorSelectableHighlight;
        // Keyboard focus shows as highlighted, so it follows the scheme too.
        colorBlock.selectedColor = scheme->_colorSelectableHighlight;
    }
    if (set & ColorSchemeSetPressed) {
        colorBlock.pressedColor = scheme->_colorSelectablePressed;
    }
    if (set & ColorSchemeSetDisabled) {
        colorBlock.disabledColor = scheme->_colorSelectableDisabled;
    }
    return colorBlock;
}

glm::vec2 UIHelper::TextSize(const engine::ui::Text& text) {
    const auto size = text.preferredSize();
    return {size.width, size.height};
}

const engine::FieldTable<UIColorSchemeLink>& UIColorSchemeLink::fieldTable() {
    static const engine::FieldTable<UIColorSchemeLink> table = [] {
        engine::FieldTable<UIColorSchemeLink> t("UIColorSchemeLink");
        t.field("_uiBehaviour", &UIColorSchemeLink::_uiBehaviour)
            .field("_colorSchemeAsset", &UIColorSchemeLink::_colorSchemeAsset)
            .field("_colorSchemeSet", &UIColorSchemeLink::_colorSchemeSet);
        return t;
    }();
    return table;
}

void UIColorSchemeLink::ApplyScheme(engine::ui::ColorBlock& colors) const {
    // The current block goes in and the result replaces it, so whatever the set leaves out keeps
    // its present value. With set 9, only normalColor and disabledColor change.
    colors = UIHelper::GetColorSchemeColorBlockCorrected(colors, _colorSchemeAsset.get(),
                                                         _colorSchemeSet, false);
}

void UIColorSchemeLink::ApplyScheme(glm::vec4& colour) const {
    colour = UIHelper::GetColorSchemeColor(colour, _colorSchemeAsset.get(), _colorSchemeSet, false);
}

bool UIColorSchemeLink::ApplyScheme() const {
    engine::Component* behaviour = _uiBehaviour.get();
    if (!behaviour) {
        engine::log::warning("[UIColorSchemeLink] ColorSchemeLink.ApplyScheme: no behaviour set.");
        return false;
    }
    // The casts decide which overload runs: a control has its whole block recoloured, a graphic
    // its single colour. The control test comes first and returns, so an element is coloured in
    // one way only.
    if (auto* selectable = dynamic_cast<engine::ui::Selectable*>(behaviour)) {
        ApplyScheme(selectable->colors);
        return true;
    }
    if (auto* graphic = dynamic_cast<engine::ui::Graphic*>(behaviour)) {
        ApplyScheme(graphic->color);
        return true;
    }
    engine::log::warning(
        "[UIColorSchemeLink] ColorSchemeLink.ApplyScheme: behaviour not suitable to set a color.",
        behaviour);
    return false;
}

void UIColorScheme::onStart() {
    // A link that fails is logged and the loop goes on, so one bad reference does not stop the
    // remaining links.
    for (const UIColorSchemeLink& link : colorSchemeLinks) {
        if (!link.ApplyScheme()) {
            engine::log::warning(
                "[UIColorScheme] ColorScheme.Start: apply color scheme failed on " + name(), this);
        }
    }
    // This comes after the loop because the links belong to this component.
    world().destroy(*this);
}

const engine::FieldTable<ColorBlockSourceStateItem>& ColorBlockSourceStateItem::fieldTable() {
    static const engine::FieldTable<ColorBlockSourceStateItem> table = [] {
        engine::FieldTable<ColorBlockSourceStateItem> t("ColorBlockSourceStateItem");
        t.field("_source", &ColorBlockSourceStateItem::_source)
            .field("_color", &ColorBlockSourceStateItem::_color);
        return t;
    }();
    return table;
}

glm::vec4
ColorBlockSourceState::GetColor(Zelvar::ArticlePrefab::EArticlePrefabSource source) const {
    for (const ColorBlockSourceStateItem& item : _sourceColors) {
        if (item._source == source) {
            return item._color;
        }
    }
    return _colorDefault;
}

} // namespace Brenvik::BUI
