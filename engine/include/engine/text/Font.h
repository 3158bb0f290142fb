#pragma once
// Text from a real font: glyphs rasterised once into a signed-distance-field atlas, laid out into
// quads that the UI renderer draws, and measured for layout.
//
//     std::string why;
//     auto font = engine::Font::load(regularTtf, boldTtf, &why); // null, with the reason
//     engine::TextStyle style;
//     style.size = 18;
//     style.wrap = true;
//     engine::TextLayout laid = font->layout("Größe 120 cm · 499 €", style, 200, 48);
//     for (const engine::GlyphQuad& quad : laid.quads) { /* draw from font->atlas() */ }
//
// Coordinates are pixels in the box, origin at its top left, y downwards. A box size of 0 (or
// less) means unbounded in that direction. Layout never writes outside a bounded box: text that
// does not fit is trimmed with "…" (Overflow::Trim) or cut at the box (Overflow::Clip); `trimmed`
// says that it happened. Lines below the box are left out (with Trim, the last line shown ends
// in "…"), but the first line always shows, cut at the box when the box is lower than a line.
// Where not even "…" fits the width, the line shows nothing. Quads are also cut at a bounded
// box's edges, glyph margins included, so a renderer needs no scissor. Widths count advances,
// not trailing spaces; `TextLayout::width` of clipped text is the part inside the box.
//
// Text is UTF-8: bytes that are not (a stray continuation byte, an overlong or cut-off sequence)
// show as U+FFFD, one per broken sequence. "\n" breaks a line ("\r" is ignored); a tab is as
// wide as four spaces; other control characters and zero-width characters take no space.
// Kerning comes from the font's kern or GPOS pair tables.
//
// Rich text, when `richText` is on: <b>…</b> switches to the bold face, <color=#rrggbb>…</color>
// or <color=#rrggbbaa>…</color> colours the enclosed text; unknown or unclosed tags are shown as
// written (tag names in any case). A colour tag's alpha is multiplied by the style's alpha.
// Characters the font lacks are drawn as its fallback glyph (its .notdef box).
//
// The atlas is one 8-bit channel: 128 is the glyph's edge, larger is inside; one unit of value is
// `atlas().spread / 127` atlas pixels of distance. Glyphs missing from the atlas are added on
// first use, which bumps `atlas().revision` so that the renderer uploads it again. When the atlas
// has to grow, `atlas().sizeRevision` changes too: atlas coordinates are relative to its size, so
// layouts kept from before then must be made again.
//
// The application's font ships in the data (resources/Fonts, with its licence beside it):
//
//     auto font = engine::Font::loadShipped(&why); // Noto Sans regular and bold
//
// A font is used from one thread at a time.

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class Overflow { Trim, Clip, Overflow };

struct TextStyle {
    float size = 16; // pixels per em
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = false; // break lines at spaces, and inside words wider than the box
    Overflow overflow = Overflow::Trim;
    float lineSpacing = 1; // times the font's line height
    bool bold = false;
    bool richText = true;
    glm::vec4 colour{1, 1, 1, 1}; // sRGB with straight alpha, like every UI colour
};

struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels in the box
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates, 0..1, v downwards
    glm::vec4 colour{1, 1, 1, 1};
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0; // of the laid-out text, not of the box
    float height = 0;
    int lines = 0;
    bool trimmed = false;
};

struct TextSize {
    float width = 0;
    float height = 0;
};

struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height, the top row first
    float spread = 0;                 // atlas pixels of distance from the edge to value 0 or 255
    float emSize = 0;                 // pixels per em the glyphs were rasterised at
    std::uint64_t revision = 0;       // changes whenever pixels change
    std::uint64_t sizeRevision = 0;   // changes whenever width or height change
};

class Font {
public:
    // Reads TrueType/OpenType bytes (a bold face is optional; without one bold is the regular
    // face) and rasterises the Latin, German and currency glyphs into the atlas. Null, with the
    // reason in *error, for bytes that are no font or a cut-off or damaged one (its tables and
    // glyph offsets are checked to lie inside the bytes; the outlines are trusted).
    static std::shared_ptr<Font> load(std::vector<std::uint8_t> regular,
                                      std::vector<std::uint8_t> bold = {},
                                      std::string* error = nullptr);
    // The font shipped with the application, read through the resources (platform/Resources.h);
    // null, with the reason logged and in *error, when its files are missing or broken.
    static std::shared_ptr<Font> loadShipped(std::string* error = nullptr);
    // The shipped faces' resource file names.
    static constexpr const char* kShippedRegular = "Fonts/NotoSans-Regular.ttf";
    static constexpr const char* kShippedBold = "Fonts/NotoSans-Bold.ttf";
    virtual ~Font() = default;

    // Lays `utf8` out in a box of the given size (see the coordinates above).
    virtual TextLayout layout(std::string_view utf8, const TextStyle& style, float boxWidth = 0,
                              float boxHeight = 0) = 0;
    // The same into `into`, reusing its quad buffer: a text laid out again each frame allocates
    // nothing once the buffer is large enough.
    virtual void layoutInto(std::string_view utf8, const TextStyle& style, float boxWidth,
                            float boxHeight, TextLayout& into) = 0;
    // The size layout() would give, without the quads.
    virtual TextSize measure(std::string_view utf8, const TextStyle& style, float boxWidth = 0) = 0;
    // Line height in pixels at a size.
    virtual float lineHeight(float size) const = 0;

    virtual const FontAtlas& atlas() const = 0;
};

} // namespace engine
