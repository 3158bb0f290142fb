#pragma once
// A text widget: a string drawn in a font inside its rectangle, measured for layout.
//
//     auto& label = object.addComponent<engine::ui::Text>();
//     label.setText("Größe 120 cm");
//     label.fontSize = 18;
//     label.horizontal = engine::HorizontalAlign::Centre;
//     float wanted = label.preferredSize().width;
//
// The font is the text's own when set, else the default font (setDefaultFont, which the
// application sets once its font has loaded). Without any font the text is measured with an
// approximate metric (0.5 em per character, 1.2 em per line) and not drawn, so that layout works
// in tools and tests without a font. Laying out is cached: a text that does not change between
// frames is not laid out again.

#include "engine/text/Font.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine::ui {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    std::string m_text;
    float fontSize = 16.0f;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    Overflow overflow = Overflow::Trim;
    float lineSpacing = 1.0f;
    bool bold = false;
    bool richText = true;
    std::shared_ptr<Font> font;

    static void setDefaultFont(std::shared_ptr<Font> font);
    static const std::shared_ptr<Font>& defaultFont();
    Font* activeFont() const;

    TextStyle style() const;
    // The size of the text unbounded (or wrapped at a width > 0), in canvas units.
    TextSize preferredSize(float width = 0) const;
    // The glyphs in the current rectangle (pixels of the box at scale 1, y down from its top
    // left), laid out again only when something changed. Null without a font.
    const TextLayout* layout() const;
    // Whether the last layout had to trim or clip the text.
    bool wasTrimmed() const;

    const char* typeName() const override { return "Text"; }

private:
    struct Cache {
        std::string text;
        TextStyle style;
        float width = -1, height = -1;
        const Font* font = nullptr;
        std::uint64_t sizeRevision = 0;
        TextLayout laid;
        bool valid = false;
    };
    mutable Cache m_cache;
    mutable std::string m_measuredText;
    mutable float m_measuredWidth = -1;
    mutable float m_measuredSize = -1;
    mutable const Font* m_measuredFont = nullptr;
    mutable TextSize m_measured;
};

} // namespace engine::ui
