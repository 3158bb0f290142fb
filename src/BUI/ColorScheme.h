#pragma once
// Colour schemes: shared data assets of control colours (normal, highlighted, pressed, disabled)
// and a graphic colour, the links that apply them to controls and graphics, and the helpers that
// merge a scheme into a colour block.
//
//     resources/assets/SchemeDark.json:
//         {"type": "ColorSchemeAsset", "fields": {"_colorSelectableNormal": "#202020"}}
//     {"type": "UIColorScheme", "fields": {"colorSchemeLinks": [
//         {"_uiBehaviour": {"ref": 4}, "_colorSchemeAsset": {"asset": "SchemeDark"},
//          "_colorSchemeSet": 15}]}}
//
// A link's set is EColorSchemeSet flags: which colours of a control's block the scheme replaces;
// for a plain graphic, Normal in the set means the scheme's graphic colour. UIColorScheme applies
// its links when it starts and then removes itself. ColorBlockSourceState is a colour table keyed
// by article data source.

#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Selectable.h"

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine::ui {
class Text;
}

namespace Brenvik::BUI {

class ColorSchemeAsset : public engine::DataAsset {
public:
    glm::vec4 _colorSelectableNormal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _colorSelectableHighlight{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 _colorSelectablePressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 _colorSelectableDisabled{0.78f, 0.78f, 0.78f, 0.5f};
    glm::vec4 _colorGraphic{0.0f, 0.0f, 0.0f, 0.0f};

    glm::vec4 ColorSelectableNormal() const { return _colorSelectableNormal; }
    glm::vec4 ColorSelectableHighlight() const { return _colorSelectableHighlight; }
    glm::vec4 ColorSelectablePressed() const { return _colorSelectablePressed; }
    glm::vec4 ColorSelectableDisabled() const { return _colorSelectableDisabled; }
    glm::vec4 ColorGraphic() const { return _colorGraphic; }
};

// Flags of the colours a scheme sets.
enum EColorSchemeSet : int {
    ColorSchemeSetNormal = 1,
    ColorSchemeSetHighlighted = 2,
    ColorSchemeSetPressed = 4,
    ColorSchemeSetDisabled = 8,
    ColorSchemeSetAll = 15,
};

struct UIHelper {
    // The scheme's graphic colour when a scheme is given and the set has Normal; else colour.
    static glm::vec4 GetColorSchemeColor(glm::vec4 colour, const ColorSchemeAsset* scheme, int set,
                                         bool gammaCorrected);
    // The block with the set's colours taken from the scheme; multiplier and fade stay.
    static engine::ui::ColorBlock
    GetColorSchemeColorBlockCorrected(engine::ui::ColorBlock colorBlock,
                                      const ColorSchemeAsset* scheme, int set, bool gammaCorrected);
    // Colours are kept as authored (no gamma conversion): the same colour.
    static glm::vec4 ConvertGammaColor(glm::vec4 colour) { return colour; }
    // The width and height a text needs with its font, size and style, unwrapped.
    static glm::vec2 TextSize(const engine::ui::Text& text);
};

struct UIColorSchemeLink {
    engine::Ref<engine::Component> _uiBehaviour;
    std::shared_ptr<ColorSchemeAsset> _colorSchemeAsset;
    int _colorSchemeSet = ColorSchemeSetAll;

    // Colours the element: a control's block or a graphic's colour. False, with a warning, when
    // there is no element or it is neither.
    bool ApplyScheme() const;
    void ApplyScheme(engine::ui::ColorBlock& colors) const;
    void ApplyScheme(glm::vec4& colour) const;

    static const engine::FieldTable<UIColorSchemeLink>& fieldTable();
};

class UIColorScheme : public engine::Component {
public:
    std::vector<UIColorSchemeLink> colorSchemeLinks;
    const char* typeName() const override { return "UIColorScheme"; }

protected:
    void onStart() override;
};

struct ColorBlockSourceStateItem {
    Zelvar::ArticlePrefab::EArticlePrefabSource _source =
        Zelvar::ArticlePrefab::EArticlePrefabSource::Unset;
    glm::vec4 _color{1.0f};
    static const engine::FieldTable<ColorBlockSourceStateItem>& fieldTable();
};

// A colour per article data source (the article chooser colours its buttons by where each
// article comes from): the first item of exactly that source, else the default.
class ColorBlockSourceState : public engine::Component {
public:
    glm::vec4 _colorDefault{1.0f};
    std::vector<ColorBlockSourceStateItem> _sourceColors;

    glm::vec4 GetColor(Zelvar::ArticlePrefab::EArticlePrefabSource source) const;
    const char* typeName() const override { return "ColorBlockSourceState"; }
};

} // namespace Brenvik::BUI
