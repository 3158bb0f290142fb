// Fonts: loading, glyphs of German and English text, kerning, measurement, wrapping, trimming,
// alignment, rich-text tags and bad input, all with the shipped Noto Sans faces.

#include "FontTestSupport.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Resources.h"

#include <cstdlib>

namespace {

using engine::GlyphQuad;
using engine::HorizontalAlign;
using engine::Overflow;
using engine::TextLayout;
using engine::TextStyle;
using engine::VerticalAlign;
using fonttest::font;

// The remaining style fields keep their defaults, and the tests lean on those: rich-text tags are
// read, and text that does not fit is trimmed with an ellipsis.
TextStyle sized(float size) {
    TextStyle style;
    style.size = size;
    return style;
}

// Quads of the same glyph of the same face share their atlas rectangle.
bool sameGlyph(const GlyphQuad& a, const GlyphQuad& b) {
    // Exact float comparison works as long as both quads were laid out at the same atlas size.
    // Once the atlas grows, the same pixels get other u and v values. A quad cut at its box has a
    // smaller rectangle and no longer matches the whole glyph.
    return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
}

GlyphQuad onlyQuad(std::string_view text, TextStyle style = sized(20)) {
    TextLayout laid = font().layout(text, style);
    // EXPECT and not ASSERT, because gtest's ASSERT macros can't be used in a function that
    // returns a value. A wrong count is recorded here, and the line below still has to avoid
    // calling front() on an empty vector.
    EXPECT_EQ(laid.quads.size(), 1u) << text;
    return laid.quads.empty() ? GlyphQuad{} : laid.quads.front();
}

// A w or h of 0 means no limit in that direction, the same convention as the box arguments of
// layout(), so callers pass their box on unchanged. The u and v checks hold with or without a box:
// cutting a quad at the edge must not turn its atlas rectangle inside out.
void expectInsideBox(const TextLayout& laid, float w, float h, std::string_view what) {
    for (const GlyphQuad& q : laid.quads) {
        if (w > 0) {
            EXPECT_GE(q.x0, -0.001f) << what;
            EXPECT_LE(q.x1, w + 0.001f) << what;
        }
        if (h > 0) {
            EXPECT_GE(q.y0, -0.001f) << what;
            EXPECT_LE(q.y1, h + 0.001f) << what;
        }
        EXPECT_LE(q.u0, q.u1) << what;
        EXPECT_LE(q.v0, q.v1) << what;
    }
    if (w > 0) {
        EXPECT_LE(laid.width, w + 0.01f) << what;
    }
}

TEST(Font, RefusesBytesThatAreNoFont) {
    const auto regular = fonttest::shippedFace(engine::Font::kShippedRegular);
    // 64 bytes hold the 12-byte header and three whole table records (12 + 3 × 16 = 60), so the
    // file ends inside its own table directory.
    std::vector<std::uint8_t> truncated(regular.begin(), regular.begin() + 64);
    std::vector<std::uint8_t> zeros(4096, 0);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    // Here the directory at the front is intact, but tables in the second half are gone. The
    // expected reason therefore speaks of a table outside the file and not of a bad header.
    std::vector<std::uint8_t> half(regular.begin(), regular.begin() + regular.size() / 2);
    // The shipped font with one table record's offset or length changed.
    const auto damaged = [&](std::string_view tag, int field, std::uint32_t value) {
        // Works on a copy, so each case carries exactly one kind of damage and `regular` stays
        // usable for the others.
        std::vector<std::uint8_t> bytes = regular;
        // Font files are big-endian: bytes 4 and 5 hold the number of tables, high byte first.
        const std::size_t tables = bytes[4] << 8 | bytes[5];
        for (std::size_t i = 0; i < tables; ++i) {
            // The directory starts after the 12-byte header with 16 bytes per table: tag at 0,
            // checksum at 4, offset at 8, length at 12. `field` is such a position inside the
            // record.
            std::uint8_t* record = bytes.data() + 12 + 16 * i;
            if (std::string_view(reinterpret_cast<const char*>(record), 4) == tag) {
                for (int b = 0; b < 4; ++b) {
                    // Writes the value high byte first. For a length of 100 the shifts 24, 16, 8
                    // and 0 give the bytes 0, 0, 0, 100.
                    record[field + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
                }
            }
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> regular, bold;
        // Only a part of the message load() leaves in `why`, so the wording around it may change
        // without breaking the test.
        const char* reason;
    };
    // An empty bold face is allowed and means there is none, so in the other cases the refusal
    // comes from the regular face. The last case passes field 0 and overwrites the tag itself:
    // adding 1 to the bytes of "cmap" turns it into "cmaq", so the table is still in the file but
    // can't be found by name.
    const std::vector<Case> cases = {
        {"empty", {}, {}, "regular face is no font"},
        {"zeros", zeros, {}, "regular face is no TrueType"},
        {"an image", png, {}, "regular face is no TrueType"},
        {"a cut-off font", truncated, {}, "regular face"},
        {"a broken bold face", regular, zeros, "bold face is no TrueType"},
        {"half a font", half, {}, "lies outside the file"},
        {"a table past the end", damaged("cmap", 8, 0xFFFFFF00u), {}, "'cmap' lies outside"},
        {"a glyph table too short", damaged("glyf", 12, 100), {}, "glyph lies outside"},
        {"no character map", damaged("cmap", 0, 0x636d6170u + 1), {}, "without the table 'cmap'"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left by an earlier case can't satisfy the search
        // for this one's reason.
        std::string why;
        EXPECT_EQ(engine::Font::load(c.regular, c.bold, &why), nullptr) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(Font, LoadsTheShippedFontThroughTheResources) {
    // The search folders are shared state that outlives this call, so they have to be cleared
    // again before other code looks for resources.
    engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
    std::string why;
    auto shipped = engine::Font::loadShipped(&why);
    // Cleared before the ASSERT below, which returns from the test on failure and would otherwise
    // leave the folder registered for later tests.
    engine::resources::clearSearchFolders();
    ASSERT_TRUE(shipped) << why;
    const engine::FontAtlas& atlas = shipped->atlas();
    EXPECT_GT(atlas.revision, 0u);
    // One byte per pixel. The cast comes before the multiplication so that the product is computed
    // in std::size_t and not in int.
    EXPECT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height);
    EXPECT_GT(atlas.spread, 0);
    EXPECT_GT(atlas.emSize, 0);
    // The licence ships beside the faces.
    EXPECT_TRUE(engine::files::isFile(std::string(ZELVAR_TEST_DATA_DIR) +
                                      "/resources/Fonts/NotoSans-LICENCE"));

    // The list was emptied above, so this missing folder is the only one added, and the error has
    // to name the face that was not found.
    engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/no-such-folder");
    EXPECT_EQ(engine::Font::loadShipped(&why), nullptr);
    engine::resources::clearSearchFolders();
    EXPECT_NE(why.find("NotoSans-Regular.ttf"), std::string::npos) << why;
}

TEST(Font, GermanAndEnglishCharactersHaveTheirOwnGlyphs) {
    const GlyphQuad fallback = onlyQuad("\xE4\xB8\xAD"); // 中: not in Noto Sans
    for (std::string_view c : {"a", "A", "ä", "ö", "ü", "Ä", "Ö", "Ü", "ß", "ẞ", "€", "£", "…", "„",
                               "“", "–", "@", "9"}) {
        // onlyQuad() also checks that a character of two or three UTF-8 bytes comes out as one
        // glyph and not as one per byte.
        const GlyphQuad q = onlyQuad(c);
        EXPECT_GT(q.x1 - q.x0, 1) << c;
        EXPECT_GT(q.y1 - q.y0, 1) << c;
        // A character the font lacks would still draw a box of a good size, namely the fallback
        // glyph, so the size checks alone would not notice it.
        EXPECT_FALSE(sameGlyph(q, fallback)) << c;
    }
    // Precomposed umlauts differ from their base letters.
    EXPECT_FALSE(sameGlyph(onlyQuad("ä"), onlyQuad("a")));
    EXPECT_FALSE(sameGlyph(onlyQuad("ß"), onlyQuad("B")));
    // Those were rasterised when the font loaded: drawing them changes nothing in the atlas.
    const std::uint64_t revision = font().atlas().revision;
    // The size differs from the 20 used above on purpose of the check: if glyphs were rasterised
    // per size, this call would raise the revision.
    font().layout("Größe 120 cm · 499 € „Öl“ – ÄÖÜ äöü ß", sized(30));
    EXPECT_EQ(font().atlas().revision, revision);
}

TEST(Font, MissingCharactersAndBadBytesShowAsFallbackGlyphs) {
    const GlyphQuad fallback = onlyQuad("\xE4\xB8\xAD");
    EXPECT_TRUE(sameGlyph(onlyQuad("\xF0\x9F\x98\x80"), fallback)); // an emoji
    const GlyphQuad replacement = onlyQuad("\xEF\xBF\xBD");         // U+FFFD itself
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t glyphs; // each broken sequence is one replacement glyph
        // True where at least one U+FFFD glyph is expected. The exact number follows from
        // `glyphs`.
        bool replaced = true;
    };
    // How broken bytes are grouped decides the counts. C0 can't start a valid sequence, so C0 and
    // AF are replaced one by one: a, two replacements, z, which makes 4. E2 82 is a proper
    // beginning that merely stops, so it becomes a single replacement: a, replacement, z, which
    // makes 3. The string with the NUL is built with an explicit length, since a plain literal
    // would end at the NUL; the NUL itself draws nothing.
    const std::vector<Case> cases = {
        {"a stray continuation byte", "a\x80z", 3},
        {"an overlong slash", "a\xC0\xAFz", 4},
        {"a cut-off three-byte sequence", "a\xE2\x82z", 3},
        {"a cut-off sequence at the end", "ab\xE2\x82", 3},
        {"an encoded surrogate", "\xED\xA0\x80", 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1},
        {"an invalid byte", "\xFF", 1},
        {"a NUL in the middle", std::string("a\0b", 3), 2, false},
        {"a control character", "a\x07b", 2, false},
    };
    for (const Case& c : cases) {
        const TextLayout laid = font().layout(c.bytes, sized(20));
        EXPECT_EQ(laid.quads.size(), c.glyphs) << c.what;
        std::size_t replacements = 0;
        for (const GlyphQuad& q : laid.quads) {
            replacements += sameGlyph(q, replacement) ? 1 : 0;
        }
        EXPECT_EQ(replacements >= 1, c.replaced) << c.what;
    }
}

TEST(Font, KerningPullsPairsTogether) {
    const TextStyle style = sized(40);
    for (std::string_view pair : {"AV", "To", "Te", "P."}) {
        // Measured one by one, the two letters have no neighbour to be kerned against, so the
        // difference to the pair's width is the kerning. substr() counts bytes, which is fine
        // because the pairs are ASCII.
        const float together = font().measure(pair, style).width;
        const float apart = font().measure(pair.substr(0, 1), style).width +
                            font().measure(pair.substr(1), style).width;
        EXPECT_LT(together, apart - 1) << pair;
    }
    // The glyphs themselves are placed with it.
    const TextLayout av = font().layout("AV", style);
    // The single letters give the position V would have without kerning: A's width plus V's own
    // offset from where its line starts. Subtracting both from V's place in "AV" leaves the
    // kerning. With a width of 25, an offset of -1 and V found at 21, that is 21 - 25 + 1 = -3.
    const TextLayout a = font().layout("A", style);
    const TextLayout v = font().layout("V", style);
    ASSERT_EQ(av.quads.size(), 2u);
    EXPECT_LT(av.quads[1].x0 - a.width - v.quads[0].x0, -1); // V moved under A's arm
}

TEST(Font, MeasuresWhatLayoutLaysOut) {
    struct Case {
        const char* text;
        float size;
        float boxWidth;
        bool wrap;
        int lines;
    };
    // A line break opens a new line even when nothing follows it: "Hello\n" has 2 lines and "\n\n"
    // has 3. Empty text has none, and so no height either.
    const std::vector<Case> cases = {
        {"", 16, 0, false, 0},
        {"Hello", 16, 0, false, 1},
        {"Hello\nWorld", 16, 0, false, 2},
        {"Hello\n", 16, 0, false, 2},
        {"\n\n", 16, 0, false, 3},
        {"Größe 120 cm · 499 €", 18, 0, false, 1},
        {"Der Tisch ist aus massiver Eiche gefertigt und geölt.", 16, 150, true, 3},
        {"Ein Satz, der nicht umbricht, weil nicht gewickelt wird.", 16, 150, false, 1},
    };
    for (const Case& c : cases) {
        TextStyle style = sized(c.size);
        style.wrap = c.wrap;
        // Box height 0, because measure() takes no height and the two results could not agree if
        // layout() dropped lines. The last case also checks the width of a line that is too long
        // for its box and is not wrapped.
        const TextLayout laid = font().layout(c.text, style, c.boxWidth, 0);
        const engine::TextSize size = font().measure(c.text, style, c.boxWidth);
        EXPECT_EQ(laid.lines, c.lines) << c.text;
        EXPECT_FLOAT_EQ(size.width, laid.width) << c.text;
        EXPECT_FLOAT_EQ(size.height, laid.height) << c.text;
        const float expectedHeight = c.lines == 0 ? 0 : font().lineHeight(c.size) * c.lines;
        EXPECT_NEAR(size.height, expectedHeight, 0.01f) << c.text;
    }
    // Size scales linearly, and a bold text is wider than a regular one.
    const float at16 = font().measure("Wohnzimmer", sized(16)).width;
    // Widths are proportional to the size, without rounding to whole pixels, so doubling the size
    // doubles the width within 0.01.
    EXPECT_NEAR(font().measure("Wohnzimmer", sized(32)).width, 2 * at16, 0.01f);
    TextStyle bold = sized(16);
    bold.bold = true;
    EXPECT_GT(font().measure("Wohnzimmer", bold).width, at16);
    EXPECT_FLOAT_EQ(font().measure("<b>Wohnzimmer</b>", sized(16)).width,
                    font().measure("Wohnzimmer", bold).width);
    // Line spacing and sizes that make no sense.
    TextStyle spaced = sized(16);
    spaced.lineSpacing = 2;
    // The first line counts one line height and the second adds lineSpacing times one: 1 + 2 = 3
    // line heights, not 4.
    EXPECT_NEAR(font().measure("a\nb", spaced).height, font().lineHeight(16) * 3, 0.01f);
    // NaN needs its own case because it compares false with everything, so a plain `size <= 0`
    // test would let it pass.
    for (float size : {0.0f, -4.0f, std::nanf("")}) {
        EXPECT_EQ(font().measure("text", sized(size)).width, 0) << size;
        EXPECT_TRUE(font().layout("text", sized(size)).quads.empty()) << size;
    }
}

TEST(Font, LaysOutIntoAReusedBufferAsLayoutDoes) {
    TextStyle style = sized(16);
    style.wrap = true;
    const char* text = "Der Tisch <b>Lumo</b> ist aus massiver Eiche gefertigt und geölt.";
    const TextLayout fresh = font().layout(text, style, 150, 40);
    TextLayout reused;
    // The first call makes the buffer grow and leaves old quads in it. The second must reuse the
    // memory and replace the content completely.
    font().layoutInto("something longer to size the buffer, something longer", style, 0, 0, reused);
    const GlyphQuad* buffer = reused.quads.data();
    font().layoutInto(text, style, 150, 40, reused);
    // An unchanged address shows that the vector was not reallocated; the comparisons below show
    // that nothing of the first text is left in it.
    EXPECT_EQ(reused.quads.data(), buffer);
    ASSERT_EQ(reused.quads.size(), fresh.quads.size());
    EXPECT_EQ(reused.lines, fresh.lines);
    EXPECT_EQ(reused.trimmed, fresh.trimmed);
    EXPECT_FLOAT_EQ(reused.width, fresh.width);
    EXPECT_FLOAT_EQ(reused.height, fresh.height);
    for (std::size_t i = 0; i < fresh.quads.size(); ++i) {
        EXPECT_FLOAT_EQ(reused.quads[i].x0, fresh.quads[i].x0);
        EXPECT_FLOAT_EQ(reused.quads[i].y1, fresh.quads[i].y1);
        EXPECT_TRUE(sameGlyph(reused.quads[i], fresh.quads[i]));
    }
}

TEST(Font, TrimsToTheBoxWithAnEllipsis) {
    // Laid out without a box, so this is the whole glyph. A match below therefore also needs an
    // ellipsis that was not cut at the edge.
    const GlyphQuad ellipsis = onlyQuad("…", sized(16));
    struct Case {
        const char* text;
        float boxWidth, boxHeight;
        bool wrap;
        bool trimmed;
    };
    // A 0 leaves that side open, so the cases trim by width alone, by height alone and by both.
    // The same long text stands in a box 44 high and in one 200 high: only the height decides
    // whether it is trimmed.
    const std::vector<Case> cases = {
        {"Sessel", 200, 0, false, false},
        {"Esstisch Eiche massiv, 220 × 100 cm", 120, 0, false, true},
        {"Esstisch Eiche massiv, 220 × 100 cm", 40, 0, false, true},
        {"Erste Zeile\nzweite Zeile, die viel zu lang ist", 100, 0, false, true},
        {"Ein langer Text über mehrere Zeilen, der nicht in das Feld passt.", 120, 44, true, true},
        {"Ein langer Text über mehrere Zeilen, der nicht in das Feld passt.", 120, 200, true,
         false},
        {"Zeile eins\nZeile zwei\nZeile drei", 0, 30, false, true},
        {"Donaudampfschifffahrtsgesellschaftskapitänsmütze", 60, 22, true, true},
    };
    for (const Case& c : cases) {
        TextStyle style = sized(16);
        style.wrap = c.wrap;
        const TextLayout laid = font().layout(c.text, style, c.boxWidth, c.boxHeight);
        EXPECT_EQ(laid.trimmed, c.trimmed) << c.text << " in " << c.boxWidth;
        expectInsideBox(laid, c.boxWidth, c.boxHeight, c.text);
        if (c.boxHeight > 0) {
            // A box lower than one line may still hold one line, so the limit is the larger of the
            // two heights.
            EXPECT_LE(laid.height, std::max(c.boxHeight, font().lineHeight(16)) + 0.01f);
        }
        if (c.trimmed) {
            ASSERT_FALSE(laid.quads.empty()) << c.text;
            bool hasEllipsis = false;
            for (const GlyphQuad& q : laid.quads) {
                hasEllipsis = hasEllipsis || sameGlyph(q, ellipsis);
            }
            EXPECT_TRUE(hasEllipsis) << c.text;
        }
    }
    // Where not even "…" fits, the field stays empty.
    const TextLayout none = font().layout("Esstisch", sized(16), 8, 0);
    // An empty result still reports that text was left out, so `trimmed` must not be derived from
    // the quads.
    EXPECT_TRUE(none.trimmed);
    EXPECT_TRUE(none.quads.empty());
    EXPECT_EQ(none.width, 0);
    // Trimming fills the width: one more character would not have fitted.
    const TextLayout trimmed = font().layout("Esstisch Eiche massiv", sized(16), 100, 0);
    EXPECT_GT(trimmed.width, 100 - font().measure("W", sized(16)).width);
    // Clip cuts at the box without an ellipsis; Overflow lets the text run on.
    TextStyle clip = sized(16);
    clip.overflow = Overflow::Clip;
    const TextLayout clipped = font().layout("Esstisch Eiche massiv", clip, 100, 0);
    EXPECT_TRUE(clipped.trimmed);
    expectInsideBox(clipped, 100, 0, "clipped");
    for (const GlyphQuad& q : clipped.quads) {
        EXPECT_FALSE(sameGlyph(q, ellipsis));
    }
    // Clipped text keeps its alignment: right-aligned, its end shows.
    clip.horizontal = HorizontalAlign::Right;
    const TextLayout clippedRight = font().layout("Esstisch Eiche massiv", clip, 100, 0);
    expectInsideBox(clippedRight, 100, 0, "clipped right");
    const GlyphQuad v = onlyQuad("v", sized(16));
    EXPECT_EQ(clippedRight.quads.back().u0, v.u0); // its right margin is cut at the box
    EXPECT_EQ(clippedRight.quads.back().v0, v.v0);
    // Spaces make no quads, so the whole text has 8 + 5 + 6 = 19. Both alignments show a stretch
    // of the same width and so about as many glyphs; a much larger count would mean that glyphs
    // left of the box stay in the list.
    EXPECT_LT(clippedRight.quads.size(), clipped.quads.size() + 2);
    // The reported width is that of the visible part, here the full box, and not that of the whole
    // text.
    EXPECT_FLOAT_EQ(clippedRight.width, 100);
    TextStyle overflow = sized(16);
    overflow.overflow = Overflow::Overflow;
    const TextLayout over = font().layout("Esstisch Eiche massiv", overflow, 100, 0);
    EXPECT_FALSE(over.trimmed);
    EXPECT_GT(over.width, 100);
    EXPECT_GT(over.quads.back().x1, 100);
}

TEST(Font, WrapsAtSpacesAndInsideWordsWiderThanTheBox) {
    TextStyle style = sized(16);
    style.wrap = true;
    const float oneTwo = font().measure("one two", style).width;
    // One unit more than "one two" needs, so rounding can't push "two" to the next line, while
    // "three" has no room.
    const TextLayout laid = font().layout("one two three", style, oneTwo + 1, 0);
    EXPECT_EQ(laid.lines, 2);
    EXPECT_FLOAT_EQ(laid.width, oneTwo); // the space at the break is not counted
    // "three" starts the second line at the left edge.
    ASSERT_EQ(laid.quads.size(), 11u);
    // Spaces have no quad: "one" and "two" take indices 0 to 5, so 6 is the "t" of "three" (3 + 3
    // + 5 = 11 in total).
    const GlyphQuad& t = laid.quads[6];
    EXPECT_LT(t.x0, 2);
    EXPECT_GT(t.y0, font().lineHeight(16) * 0.5f);
    // A word wider than the box breaks inside; spaces in a row are not carried to the next line.
    const TextLayout word = font().layout("Kleiderschrankwand", style, 50, 0);
    EXPECT_GT(word.lines, 2);
    EXPECT_LE(word.width, 50);
    // The box holds one "aaa". The five spaces vanish at the break; carried over, they would push
    // the second "aaa" onto a third line.
    EXPECT_EQ(font().layout("aaa     aaa", style, font().measure("aaa", style).width + 1).lines, 2);
    // Even a box narrower than one glyph makes progress, one glyph per line.
    EXPECT_EQ(font().layout("WWW", style, 2, 0).lines, 3);
}

TEST(Font, AlignsLinesInTheBox) {
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float x, y; // where the text's box starts, in parts of the free space
    };
    const std::vector<Case> cases = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
        {HorizontalAlign::Centre, VerticalAlign::Middle, 0.5f, 0.5f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 1, 1},
        {HorizontalAlign::Right, VerticalAlign::Top, 1, 0},
    };
    const float boxW = 300, boxH = 120;
    // Without a box the text starts at the origin, which makes its quads the zero point for the
    // shifts below.
    const TextLayout reference = font().layout("Mitte", sized(20));
    for (const Case& c : cases) {
        TextStyle style = sized(20);
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        const TextLayout laid = font().layout("Mitte", style, boxW, boxH);
        ASSERT_EQ(laid.quads.size(), reference.quads.size());
        // A glyph inside the word: the outer ones may be cut at the box by their margins.
        const float dx = laid.quads[2].x0 - reference.quads[2].x0;
        const float dy = laid.quads[2].y0 - reference.quads[2].y0;
        // The free space is the box minus the text, and the alignment takes a share of it. A text
        // 50 wide in the box of 300 moves by 0, 125 or 250 for left, centre and right.
        EXPECT_NEAR(dx, c.x * (boxW - reference.width), 0.01f);
        EXPECT_NEAR(dy, c.y * (boxH - reference.height), 0.01f);
    }
    // Without a box width, lines align against the widest one.
    TextStyle centred = sized(20);
    centred.horizontal = HorizontalAlign::Centre;
    const TextLayout lines = font().layout("WWWWWW\ni", centred);
    const GlyphQuad& i = lines.quads.back();
    // The last quad is the "i" alone on the short line, and `lines.width` is that of the six W.
    // The tolerance of 3 is for the quad's own middle, which need not be the middle of the
    // letter's advance.
    EXPECT_NEAR((i.x0 + i.x1) / 2, lines.width / 2, 3);
}

TEST(Font, BoldAndColourTags) {
    const GlyphQuad regular = onlyQuad("R");
    const GlyphQuad bold = onlyQuad("<b>R</b>");
    EXPECT_FALSE(sameGlyph(regular, bold));
    TextStyle boldStyle = sized(20);
    boldStyle.bold = true;
    // The tag and the style's flag must lead to the same glyph of the bold face.
    EXPECT_TRUE(sameGlyph(onlyQuad("R", boldStyle), bold));

    TextStyle style = sized(20);
    style.colour = {1, 1, 1, 0.5f};
    const TextLayout laid =
        font().layout("a<color=#ff0000>b<color=#00ff0080>c</color>d</color>e", style);
    ASSERT_EQ(laid.quads.size(), 5u);
    // A tag replaces the colour but multiplies its alpha with the style's. #ff0000 has no alpha
    // and counts as 1, giving 0.5; #00ff0080 gives 128 / 255 × 0.5, about 0.25. The closing tag
    // returns to the enclosing colour: "d" is red again, not white.
    const glm::vec4 expected[] = {{1, 1, 1, 0.5f},
                                  {1, 0, 0, 0.5f},
                                  {0, 1, 0, 128 / 255.0f * 0.5f},
                                  {1, 0, 0, 0.5f},
                                  {1, 1, 1, 0.5f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(laid.quads[i].colour.x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(laid.quads[i].colour.y, expected[i].y, 1e-6) << i;
        EXPECT_NEAR(laid.quads[i].colour.z, expected[i].z, 1e-6) << i;
        EXPECT_NEAR(laid.quads[i].colour.w, expected[i].w, 1e-6) << i;
    }

    // Tags without a partner, unknown tags and tags with rich text off stay as written.
    struct Case {
        const char* text;
        bool rich;
        std::size_t glyphs;
    };
    // Tags that count take no glyphs, while the others are drawn character by character, without
    // their spaces. "<b>ab" gives 3 + 2 = 5, and the colour with five digits gives 14 + 1 + 8 =
    // 23. In "<<b>x</b>>" the inner pair is still recognised, which leaves "<", "x" and ">".
    const std::vector<Case> cases = {
        {"<b>ab</b>", true, 2},
        {"<B>ab</B>", true, 2},
        {"<b>ab", true, 5},
        {"ab</b>", true, 6},
        {"<i>ab</i>", true, 9},
        {"<color=#12345>x</color>", true, 23},
        {"<color=#zzzzzz>x</color>", true, 24},
        {"<b>ab</b>", false, 9},
        {"a < b > c", true, 5},
        {"<<b>x</b>>", true, 3},
    };
    for (const Case& c : cases) {
        TextStyle plain = sized(20);
        plain.richText = c.rich;
        EXPECT_EQ(font().layout(c.text, plain).quads.size(), c.glyphs) << c.text;
    }
}

TEST(Font, NewGlyphsGrowTheAtlasAndKeepEarlierOnes) {
    std::string why;
    // A font of its own: growing the shared one would change its atlas for the other tests and
    // make them depend on the order they run in.
    auto fresh = engine::Font::load(fonttest::shippedFace(engine::Font::kShippedRegular), {}, &why);
    ASSERT_TRUE(fresh) << why;
    const std::uint64_t revision = fresh->atlas().revision;
    const TextLayout before = fresh->layout("Haus", sized(20));
    // Copied now, because atlas() shows the current state and these sizes are needed after the
    // growth to turn the old u and v back into pixels.
    const float widthBefore = static_cast<float>(fresh->atlas().width);
    const float heightBefore = static_cast<float>(fresh->atlas().height);
    // Latin Extended, Greek and Cyrillic are not preloaded: they are rasterised on first use,
    // more of them than the atlas holds at first.
    std::string many;
    for (const auto& [first, last] :
         {std::pair<char32_t, char32_t>{0x100, 0x24F}, {0x391, 0x3C9}, {0x400, 0x52F}}) {
        for (char32_t c = first; c <= last; ++c) {
            // Two-byte UTF-8, valid from U+0080 to U+07FF, which covers the three ranges. U+0391
            // gives 0xC0 | 0x0E = 0xCE and 0x80 | 0x11 = 0x91.
            many += static_cast<char>(0xC0 | (c >> 6));
            many += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    const std::uint64_t sizeRevision = fresh->atlas().sizeRevision;
    const int area = fresh->atlas().width * fresh->atlas().height;
    TextStyle style = sized(20);
    style.bold = true; // without a bold face, bold is the regular face
    const TextLayout laid = fresh->layout(many, style);
    EXPECT_GT(laid.quads.size(), 500u);
    EXPECT_GT(fresh->atlas().revision, revision);
    EXPECT_GT(fresh->atlas().width * fresh->atlas().height, area);
    // `revision` also moves when glyphs are added, while this one has to change when the atlas
    // gets other dimensions.
    EXPECT_NE(fresh->atlas().sizeRevision, sizeRevision);
    EXPECT_EQ(fresh->atlas().pixels.size(),
              static_cast<std::size_t>(fresh->atlas().width) * fresh->atlas().height);
    for (const GlyphQuad& q : laid.quads) {
        ASSERT_LE(q.u1, 1);
        ASSERT_LE(q.v1, 1);
    }
    // Laid out again, the earlier text finds its glyphs at the same atlas pixels.
    const TextLayout after = fresh->layout("Haus", sized(20));
    ASSERT_EQ(after.quads.size(), before.quads.size());
    const float width = static_cast<float>(fresh->atlas().width);
    const float height = static_cast<float>(fresh->atlas().height);
    for (std::size_t i = 0; i < after.quads.size(); ++i) {
        EXPECT_FLOAT_EQ(after.quads[i].x0, before.quads[i].x0);
        // u and v are fractions of the atlas, so they shrink as it grows. A glyph at pixel 64 has
        // u = 0.125 at width 512 and 0.0625 at width 1024; multiplied by the width of its time,
        // both give 64.
        EXPECT_FLOAT_EQ(after.quads[i].u0 * width, before.quads[i].u0 * widthBefore);
        EXPECT_FLOAT_EQ(after.quads[i].v1 * height, before.quads[i].v1 * heightBefore);
    }
}

// The laid-out quads drawn through the atlas make legible text: ink inside the text's box, none
// outside, holes in the letters. ZELVAR_TEXT_PNG=file writes the picture to look at.
TEST(Font, RendersLegibleTextThroughTheAtlas) {
    const int w = 420, h = 200;
    struct Line {
        const char* text;
        float size;
        float y;
    };
    const Line lines[] = {{"Größe 120 cm · 499 € · <b>Fußhöhe</b>", 18, 4},
                          {"<color=#d04020>Ä</color>pfel & Öl — kleine Schrift", 11, 34},
                          {"Sofa „Lumo“", 44, 56},
                          {"AV To Wä", 72, 110}};
    std::vector<float> picture(static_cast<std::size_t>(w) * h, 0.0f);
    for (const Line& line : lines) {
        TextLayout laid = font().layout(line.text, sized(line.size));
        for (GlyphQuad& q : laid.quads) {
            // layout() starts each text at the top, so the quads are moved down to their line
            // before render() draws them at absolute positions.
            q.y0 += line.y;
            q.y1 += line.y;
        }
        const std::vector<float> drawn = fonttest::render(laid, font().atlas(), line.size, w, h);
        for (std::size_t i = 0; i < picture.size(); ++i) {
            // Each render starts from an empty image. The maximum merges them without erasing
            // earlier lines and keeps coverage within 0 to 1 where quads overlap.
            picture[i] = std::max(picture[i], drawn[i]);
        }
    }
    // The big "o" of "Sofa" has ink around an empty middle.
    const TextLayout sofa = font().layout("Sofa", sized(44));
    // The line in the picture begins with the same word at the same size, so the quad's x fits as
    // it is, and only y needs that line's offset of 56.
    const GlyphQuad& o = sofa.quads[1];
    const int cx = static_cast<int>((o.x0 + o.x1) / 2);
    const int cy = static_cast<int>((o.y0 + o.y1) / 2 + 56);
    EXPECT_LT(picture[static_cast<std::size_t>(cy) * w + cx], 0.1f);
    float ring = 0;
    // Walks along the middle row from the quad's left edge to its centre, which has to cross the
    // left stroke of the "o".
    for (int x = static_cast<int>(o.x0); x < cx; ++x) {
        ring = std::max(ring, picture[static_cast<std::size_t>(cy) * w + x]);
    }
    EXPECT_GT(ring, 0.9f);
    // Some ink, far from all of it, and nothing right of the widest line.
    double ink = 0;
    for (float p : picture) {
        ink += p;
    }
    // Of the 84,000 pixels, at least 2,520 and at most 42,000 may be inked, which rules out both
    // an empty picture and solid blocks.
    EXPECT_GT(ink, w * h * 0.03);
    EXPECT_LT(ink, w * h * 0.5);
    const float widest = font().layout(lines[3].text, sized(72)).width;
    for (int y = 0; y < h; ++y) {
        // Four pixels of slack, since quads reach a little past the measured width. Beyond that
        // the value must be exactly 0, as render() leaves untouched pixels at their initial value.
        for (int x = static_cast<int>(widest) + 4; x < w; ++x) {
            ASSERT_EQ(picture[static_cast<std::size_t>(y) * w + x], 0) << x << "," << y;
        }
    }
    if (const char* file = std::getenv("ZELVAR_TEXT_PNG")) {
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < picture.size(); ++i) {
            // Turns coverage into dark text on white: 0 becomes 255 and 1 becomes 0. Coverage
            // never leaves 0 to 1, so the result fits a byte.
            const auto grey = static_cast<std::uint8_t>(255 - picture[i] * 255);
            image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = grey;
            image.rgba[i * 4 + 3] = 255;
        }
        EXPECT_TRUE(engine::files::writeBytes(file, engine::encodePng(image)));
    }
}

} // namespace
