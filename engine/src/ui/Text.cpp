// The text widget's font choice, measurement and cached layout.

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
std::shared_ptr<Font>& defaultFontSlot() {
    static std::shared_ptr<Font> font;
    return font;
}
} // namespace

void Text::setDefaultFont(std::shared_ptr<Font> font) {
    defaultFontSlot() = std::move(font);
}
const std::shared_ptr<Font>& Text::defaultFont() {
    return defaultFontSlot();
}

Font* Text::activeFont() const {
    return font ? font.get() : defaultFontSlot().get();
}

TextStyle Text::style() const {
    TextStyle s;
    s.size = fontSize;
    s.horizontal = horizontal;
    s.vertical = vertical;
    s.wrap = wrap;
    s.overflow = overflow;
    s.lineSpacing = lineSpacing;
    s.bold = bold;
    s.richText = richText;
    s.colour = glm::vec4(1.0f); // the widget's colour multiplies at drawing
    return s;
}

TextSize Text::preferredSize(float width) const {
    Font* f = activeFont();
    if (m_measuredFont == f && m_measuredWidth == width && m_measuredSize == fontSize &&
        m_measuredText == m_text) {
        return m_measured;
    }
    if (f) {
        m_measured = f->measure(m_text, style(), width);
    } else {
        // Approximate metric without a font.
        const float em = fontSize;
        const float lineWidth = 0.5f * em;
        std::size_t lines = 1;
        float longest = 0;
        float current = 0;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '\n') {
                ++lines;
                longest = std::max(longest, current);
                current = 0;
            } else if ((c & 0xC0) != 0x80) {
                current += lineWidth;
                if (width > 0 && wrap && current > width) {
                    ++lines;
                    longest = std::max(longest, current - lineWidth);
                    current = lineWidth;
                }
            }
        }
        longest = std::max(longest, current);
        m_measured = {m_text.empty() ? 0.0f : longest,
                      m_text.empty() ? 0.0f : static_cast<float>(lines) * 1.2f * em * lineSpacing};
    }
    m_measuredFont = f;
    m_measuredWidth = width;
    m_measuredSize = fontSize;
    m_measuredText = m_text;
    return m_measured;
}

const TextLayout* Text::layout() const {
    Font* f = activeFont();
    if (!f) {
        return nullptr;
    }
    const RectTransform* rect = rectTransform();
    const Rect box = rect ? rect->rect() : Rect{};
    const TextStyle s = style();
    Cache& c = m_cache;
    const bool same = c.valid && c.font == f && c.sizeRevision == f->atlas().sizeRevision &&
                      c.width == box.width && c.height == box.height && c.text == m_text &&
                      c.style.size == s.size && c.style.horizontal == s.horizontal &&
                      c.style.vertical == s.vertical && c.style.wrap == s.wrap &&
                      c.style.overflow == s.overflow && c.style.lineSpacing == s.lineSpacing &&
                      c.style.bold == s.bold && c.style.richText == s.richText;
    if (!same) {
        // Into the kept layout: its quad buffer is reused.
        f->layoutInto(m_text, s, box.width, box.height, c.laid);
        c.text = m_text;
        c.style = s;
        c.width = box.width;
        c.height = box.height;
        c.font = f;
        // Laying out may grow the atlas; the coordinates are those of the size after it.
        c.sizeRevision = f->atlas().sizeRevision;
        c.valid = true;
    }
    return &c.laid;
}

bool Text::wasTrimmed() const {
    const TextLayout* laid = layout();
    return laid && laid->trimmed;
}

} // namespace engine::ui
