// Fonts through stb_truetype: faces read from TrueType/OpenType bytes, glyphs rasterised as
// signed distance fields into one shelf-packed atlas, and text laid out line by line.
// The stb implementation is static to this file so that another copy can link beside it.

#include "engine/text/Font.h"

#include "FontFile.h"
#include "TextMarkup.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

using text::StyledChar;

// Glyphs are rasterised at this many pixels per em, with this many pixels of distance on each
// side of the edge: enough for crisp text from small print to titles, and for outlines.
constexpr float kAtlasEmSize = 42;
constexpr int kAtlasSpread = 6;
constexpr int kAtlasStartSize = 512;
constexpr int kAtlasMaxSize = 4096;
constexpr int kSupersample = 1;         // odd: atlas pixel centres fall on fine pixel centres
constexpr float kCurveFlatness = 0.02f; // pixels
constexpr int kAtlasGutter = 1;         // empty pixels between glyphs, so filtering never bleeds
constexpr char32_t kEllipsis = 0x2026;

// The characters every font rasterises when it loads: ASCII, Latin-1 (German umlauts and ß,
// £ ¥ ¢), typographic punctuation, the euro sign, capital ẞ and the replacement character.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kPreloadedRanges = {{
    {0x20, 0x7E},
    {0xA0, 0xFF},
    {0x152, 0x153},
    {0x160, 0x161},
    {0x178, 0x178},
    {0x17D, 0x17E},
    {0x1E9E, 0x1E9E},
    {0x2013, 0x2014},
    {0x2018, 0x201E},
    {0x2020, 0x2022},
    {0x2026, 0x2026},
    {0x2039, 0x203A},
    {0x20AC, 0x20AC},
    {0xFFFD, 0xFFFD},
}};

bool isBreakingSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007);
}

// Characters that take space but show nothing; when the font lacks one it is drawn as a space.
bool isSpaceLike(char32_t c) {
    return isBreakingSpace(c) || c == 0xA0 || c == 0x2007 || c == 0x202F || c == 0x205F;
}

// Characters that neither show nor take space: other control characters, zero-width marks and
// format characters, the soft hyphen, the byte order mark.
bool isInvisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

constexpr float kFar = 1e20f; // "no edge near" in the squared distance transforms

bool finitePositive(float value) {
    return std::isfinite(value) && value > 0;
}

struct Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    float unitScale = 0; // em per font unit
    int ascent = 0, descent = 0, lineGap = 0;
    int fallbackGlyph = 0;
    int spaceGlyph = 0;

    struct Mapped {
        int glyph = 0;
        float advance = 0; // em
    };
    std::unordered_map<char32_t, Mapped> mapped;
    std::unordered_map<std::uint32_t, float> kerning; // em, by (first << 16 | second)
};

struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0; // atlas pixels; w == 0 for glyphs with no outline
    float xoff = 0, yoff = 0;       // atlas pixels from the pen on the baseline to the top left
};

// One character on its way to the screen.
struct Item {
    char32_t codepoint = 0;
    int face = 0;
    int glyph = -1; // -1: takes no space and shows nothing
    float advance = 0;
    float kern = 0; // before this item, to the previous one on the same line
    bool space = false;
    bool newline = false;
    glm::vec4 colour{1, 1, 1, 1};
};

struct Line {
    std::size_t begin = 0, end = 0; // items shown, [begin, end)
    float width = 0;
    bool ellipsis = false;
    Item ellipsisItem;
};

class StbFont final : public Font {
public:
    bool init(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold,
              std::string& error);

    TextLayout layout(std::string_view utf8, const TextStyle& style, float boxWidth,
                      float boxHeight) override;
    void layoutInto(std::string_view utf8, const TextStyle& style, float boxWidth, float boxHeight,
                    TextLayout& into) override;
    TextSize measure(std::string_view utf8, const TextStyle& style, float boxWidth) override;
    float lineHeight(float size) const override;
    const FontAtlas& atlas() const override { return atlas_; }

private:
    static bool initFace(Face& face, std::vector<std::uint8_t> bytes, const char* which,
                         std::string& error);
    const Face::Mapped& map(int faceIndex, char32_t codepoint);
    float kern(int faceIndex, int first, int second);
    Item makeItem(char32_t codepoint, bool bold, const glm::vec4& colour, float size);
    const AtlasGlyph& rasterised(int faceIndex, int glyph);
    const std::uint8_t* distanceField(const Face& face, int glyph, int& w, int& h, int& xoff,
                                      int& yoff);
    bool reserve(int w, int h, int& x, int& y);
    void grow();

    // Lays out into `out`; quads only when `withQuads`.
    void run(std::string_view utf8, const TextStyle& style, float boxWidth, float boxHeight,
             bool withQuads, TextLayout& out);
    void breakLines(const TextStyle& style, float boxWidth);
    float widthOf(std::size_t begin, std::size_t end) const;
    void trimToWidth(Line& line, float boxWidth, float size);
    void emit(const Line& line, float x, float baseline, float size, bool clip, float boxWidth,
              float boxHeight, std::vector<GlyphQuad>& quads);

    std::array<Face, 2> faces_;
    bool hasBold_ = false;
    FontAtlas atlas_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool atlasFullLogged_ = false;

    // Scratch buffers, kept so that laying out the same texts again allocates nothing here.
    text::MarkupScratch markup_;
    std::vector<StyledChar> chars_;
    std::vector<std::uint8_t> coverage_, field_;
    std::vector<float> outer_, inner_, lineF_, lineZ_;
    std::vector<int> lineV_;
    std::vector<Item> items_;
    TextLayout measured_;
    std::vector<Line> lines_;
};

bool StbFont::initFace(Face& face, std::vector<std::uint8_t> bytes, const char* which,
                       std::string& error) {
    face.bytes = std::move(bytes);
    std::string why;
    const auto start = text::checkFontFile(face.bytes, why);
    if (!start || !stbtt_InitFont(&face.info, face.bytes.data(), static_cast<int>(*start))) {
        error = std::string("the ") + which + " face is " +
                (start ? "no font stb_truetype can read" : why);
        return false;
    }
    face.unitScale = stbtt_ScaleForMappingEmToPixels(&face.info, 1);
    stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.lineGap);
    if (!(face.unitScale > 0) || face.ascent - face.descent <= 0) {
        error = std::string("the ") + which + " face has no usable size metrics";
        return false;
    }
    face.spaceGlyph = stbtt_FindGlyphIndex(&face.info, ' ');
    // The font's own missing-glyph shape, or the replacement character when that is blank.
    face.fallbackGlyph = 0;
    if (stbtt_IsGlyphEmpty(&face.info, 0)) {
        const int replacement = stbtt_FindGlyphIndex(&face.info, text::kReplacementCharacter);
        const int question = stbtt_FindGlyphIndex(&face.info, '?');
        face.fallbackGlyph = replacement ? replacement : question;
    }
    return true;
}

bool StbFont::init(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold,
                   std::string& error) {
    if (!initFace(faces_[0], std::move(regular), "regular", error)) {
        return false;
    }
    hasBold_ = !bold.empty();
    if (hasBold_ && !initFace(faces_[1], std::move(bold), "bold", error)) {
        return false;
    }
    atlas_.width = kAtlasStartSize;
    atlas_.height = kAtlasStartSize;
    atlas_.pixels.assign(static_cast<std::size_t>(atlas_.width) * atlas_.height, 0);
    atlas_.spread = static_cast<float>(kAtlasSpread);
    atlas_.emSize = kAtlasEmSize;
    for (int faceIndex = 0; faceIndex < (hasBold_ ? 2 : 1); ++faceIndex) {
        rasterised(faceIndex, faces_[faceIndex].fallbackGlyph);
        for (const auto& [first, last] : kPreloadedRanges) {
            for (char32_t c = first; c <= last; ++c) {
                const int glyph = map(faceIndex, c).glyph;
                if (glyph != 0) {
                    rasterised(faceIndex, glyph);
                }
            }
        }
    }
    atlas_.revision = 1;
    return true;
}

const Face::Mapped& StbFont::map(int faceIndex, char32_t codepoint) {
    Face& face = faces_[faceIndex];
    auto found = face.mapped.find(codepoint);
    if (found != face.mapped.end()) {
        return found->second;
    }
    Face::Mapped mapped;
    mapped.glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, mapped.glyph, &advance, &bearing);
    mapped.advance = static_cast<float>(advance) * face.unitScale;
    return face.mapped.emplace(codepoint, mapped).first->second;
}

float StbFont::kern(int faceIndex, int first, int second) {
    Face& face = faces_[faceIndex];
    const std::uint32_t key =
        (static_cast<std::uint32_t>(first) << 16) | static_cast<std::uint32_t>(second & 0xFFFF);
    auto found = face.kerning.find(key);
    if (found != face.kerning.end()) {
        return found->second;
    }
    const float value =
        static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, first, second)) * face.unitScale;
    face.kerning.emplace(key, value);
    return value;
}

Item StbFont::makeItem(char32_t codepoint, bool bold, const glm::vec4& colour, float size) {
    Item item;
    item.codepoint = codepoint;
    item.colour = colour;
    item.face = bold && hasBold_ ? 1 : 0;
    if (codepoint == '\n') {
        item.newline = true;
        return item;
    }
    if (codepoint == '\t') {
        // A tab is as wide as four spaces and, like a space, a place to break.
        item.glyph = faces_[item.face].spaceGlyph;
        item.advance = 4 * map(item.face, ' ').advance * size;
        item.space = true;
        return item;
    }
    if (isInvisible(codepoint)) {
        return item;
    }
    const Face::Mapped& mapped = map(item.face, codepoint);
    item.space = isBreakingSpace(codepoint);
    if (mapped.glyph != 0) {
        item.glyph = mapped.glyph;
        item.advance = mapped.advance * size;
    } else if (isSpaceLike(codepoint)) {
        item.glyph = faces_[item.face].spaceGlyph;
        item.advance = map(item.face, ' ').advance * size;
    } else {
        const Face& face = faces_[item.face];
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.info, face.fallbackGlyph, &advance, &bearing);
        item.glyph = face.fallbackGlyph;
        item.advance = static_cast<float>(advance) * face.unitScale * size;
    }
    return item;
}

void StbFont::grow() {
    const int width = atlas_.height < atlas_.width ? atlas_.width : atlas_.width * 2;
    const int height = atlas_.height < atlas_.width ? atlas_.height * 2 : atlas_.height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int row = 0; row < atlas_.height; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width,
                    atlas_.pixels.data() + static_cast<std::size_t>(row) * atlas_.width,
                    static_cast<std::size_t>(atlas_.width));
    }
    atlas_.pixels = std::move(pixels);
    atlas_.width = width;
    atlas_.height = height;
    ++atlas_.sizeRevision;
}

// A place for a w × h glyph on the shelves, growing the atlas when it is full; false when the
// atlas is as large as it may be.
bool StbFont::reserve(int w, int h, int& x, int& y) {
    for (;;) {
        if (shelfX_ + w + kAtlasGutter > atlas_.width) {
            shelfY_ += shelfHeight_ + kAtlasGutter;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + kAtlasGutter <= atlas_.height &&
            shelfX_ + w + kAtlasGutter <= atlas_.width) {
            x = shelfX_ + kAtlasGutter;
            y = shelfY_ + kAtlasGutter;
            shelfX_ += w + kAtlasGutter;
            shelfHeight_ = std::max(shelfHeight_, h);
            return true;
        }
        if (atlas_.width >= kAtlasMaxSize && atlas_.height >= kAtlasMaxSize) {
            return false;
        }
        grow();
    }
}

// The squared distance transform of one row or column (Felzenszwalb and Huttenlocher): each
// value becomes the smallest of value[r] + (q - r)² over the line.
void distanceTransform1d(float* grid, int stride, int length, float* f, float* z, int* v) {
    for (int q = 0; q < length; ++q) {
        f[q] = grid[q * stride];
    }
    // z holds where each parabola of the lower envelope starts; z[0] is -infinity, so that the
    // search for the parabola that q replaces always ends.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -infinity;
    z[1] = infinity;
    for (int q = 1; q < length; ++q) {
        float s = 0;
        for (;;) {
            const int r = v[k];
            s = ((f[q] + static_cast<float>(q * q)) - (f[r] + static_cast<float>(r * r))) /
                static_cast<float>(2 * (q - r));
            if (s > z[k]) {
                break;
            }
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = infinity;
    }
    k = 0;
    for (int q = 0; q < length; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        const int r = v[k];
        grid[q * stride] = f[r] + static_cast<float>((q - r) * (q - r));
    }
}

// The distance from a pixel's centre to an edge crossing it, from the pixel's coverage a and the
// direction of the coverage gradient (the edge taken as straight inside the pixel); positive
// outside. An axis-aligned edge gives 0.5 - a.
float edgeDistance(float gx, float gy, float a) {
    if (gx == 0 || gy == 0) {
        return 0.5f - a;
    }
    const float length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy) {
        std::swap(gx, gy);
    }
    const float a1 = 0.5f * gy / gx;
    if (a < a1) {
        return 0.5f * (gx + gy) - std::sqrt(2.0f * gx * gy * a);
    }
    if (a < 1 - a1) {
        return (0.5f - a) * gx;
    }
    return -0.5f * (gx + gy) + std::sqrt(2.0f * gx * gy * (1 - a));
}

// The squared distance transform of a grid, finished only on every `step`-th row from `first`
// (the rows that are sampled).
void distanceTransform2d(float* grid, int w, int h, int first, int step, float* f, float* z,
                         int* v) {
    for (int x = 0; x < w; ++x) {
        distanceTransform1d(grid + x, w, h, f, z, v);
    }
    for (int y = first; y < h; y += step) {
        distanceTransform1d(grid + static_cast<std::ptrdiff_t>(y) * w, 1, w, f, z, v);
    }
}

// The glyph's signed distance field: its outline rasterised with anti-aliasing, then the
// distances to the edge on both sides by exact Euclidean distance transforms, the edge placed
// inside partly covered pixels by their coverage and its gradient. About five times quicker than
// distances to each curve, and within a sixth of a pixel of them near the edge (the test
// FontDistanceField holds it to that). Null for glyphs without an outline.
const std::uint8_t* StbFont::distanceField(const Face& face, int glyph, int& w, int& h, int& xoff,
                                           int& yoff) {
    const float scale = face.unitScale * kAtlasEmSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0 || stbtt_IsGlyphEmpty(&face.info, glyph)) {
        return nullptr;
    }
    const int pad = kAtlasSpread;
    w = x1 - x0 + 2 * pad;
    h = y1 - y0 + 2 * pad;
    xoff = x0 - pad;
    yoff = y0 - pad;
    // The outline at kSupersample times the atlas resolution, placed so that each atlas pixel's
    // centre falls on a fine pixel's centre (the factor is odd).
    const int n = kSupersample;
    const int fw = w * n, fh = h * n;
    const float fineScale = scale * static_cast<float>(n);
    const auto fineArea = static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh);
    coverage_.assign(fineArea, 0);
    // Curves are flattened finely: the atlas keeps their shape, not a polygon's.
    stbtt_vertex* vertices = nullptr;
    const int vertexCount = stbtt_GetGlyphShape(&face.info, glyph, &vertices);
    stbtt__bitmap bitmap{fw, fh, fw, coverage_.data()};
    stbtt_Rasterize(&bitmap, kCurveFlatness, vertices, vertexCount, fineScale, fineScale, 0, 0,
                    xoff * n, yoff * n, 1, nullptr);
    stbtt_FreeShape(&face.info, vertices);
    outer_.resize(fineArea);
    inner_.resize(fineArea);
    const auto coverageAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= fw || y >= fh) {
            return 0.0f;
        }
        return static_cast<float>(coverage_[static_cast<std::size_t>(y) * fw + x]) / 255.0f;
    };
    for (int y = 0; y < fh; ++y) {
        for (int x = 0; x < fw; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * fw + x;
            if (coverage_[i] == 255) {
                outer_[i] = 0;
                inner_[i] = kFar;
                continue;
            }
            if (coverage_[i] == 0) {
                outer_[i] = kFar;
                inner_[i] = 0;
                continue;
            }
            // The edge crosses the pixel: its distance from the centre follows from the
            // coverage and the edge's direction (the coverage gradient).
            constexpr float r2 = 1.41421356f;
            const float gx = -coverageAt(x - 1, y - 1) - r2 * coverageAt(x - 1, y) -
                             coverageAt(x - 1, y + 1) + coverageAt(x + 1, y - 1) +
                             r2 * coverageAt(x + 1, y) + coverageAt(x + 1, y + 1);
            const float gy = -coverageAt(x - 1, y - 1) - r2 * coverageAt(x, y - 1) -
                             coverageAt(x + 1, y - 1) + coverageAt(x - 1, y + 1) +
                             r2 * coverageAt(x, y + 1) + coverageAt(x + 1, y + 1);
            const float d = edgeDistance(gx, gy, static_cast<float>(coverage_[i]) / 255.0f);
            outer_[i] = d > 0 ? d * d : 0;
            inner_[i] = d < 0 ? d * d : 0;
        }
    }
    const auto longest = static_cast<std::size_t>(std::max(fw, fh));
    lineF_.resize(longest);
    lineZ_.resize(longest + 1);
    lineV_.resize(longest);
    distanceTransform2d(outer_.data(), fw, fh, n / 2, n, lineF_.data(), lineZ_.data(),
                        lineV_.data());
    distanceTransform2d(inner_.data(), fw, fh, n / 2, n, lineF_.data(), lineZ_.data(),
                        lineV_.data());
    const auto area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    field_.resize(area);
    const float perPixel = 127.0f / kAtlasSpread / static_cast<float>(n);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t fine = static_cast<std::size_t>(y * n + n / 2) * fw +
                                     static_cast<std::size_t>(x * n + n / 2);
            const float outside = std::sqrt(outer_[fine]) - std::sqrt(inner_[fine]);
            field_[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(
                std::clamp(std::lround(128.0f - outside * perPixel), 0L, 255L));
        }
    }
    return field_.data();
}

const AtlasGlyph& StbFont::rasterised(int faceIndex, int glyph) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(faceIndex) << 32) | static_cast<std::uint32_t>(glyph);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) {
        return found->second;
    }
    const Face& face = faces_[faceIndex];
    AtlasGlyph entry;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const std::uint8_t* sdf = distanceField(face, glyph, w, h, xoff, yoff);
    if (sdf) {
        int x = 0, y = 0;
        if (reserve(w, h, x, y)) {
            for (int row = 0; row < h; ++row) {
                std::memcpy(atlas_.pixels.data() +
                                static_cast<std::size_t>(y + row) * atlas_.width + x,
                            sdf + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
            }
            entry = {x, y, w, h, static_cast<float>(xoff), static_cast<float>(yoff)};
            ++atlas_.revision;
        } else {
            if (!atlasFullLogged_) {
                log::warning("[Font] The glyph atlas is full (" + std::to_string(atlas_.width) +
                             "×" + std::to_string(atlas_.height) +
                             "); further glyphs are drawn as the fallback glyph");
                atlasFullLogged_ = true;
            }
            const int fallback = faces_[faceIndex].fallbackGlyph;
            if (glyph != fallback) {
                const AtlasGlyph instead = rasterised(faceIndex, fallback);
                return glyphs_.emplace(key, instead).first->second;
            }
            return glyphs_.emplace(key, entry).first->second;
        }
    }
    return glyphs_.emplace(key, entry).first->second;
}

float StbFont::lineHeight(float size) const {
    const Face& face = faces_[0];
    return static_cast<float>(face.ascent - face.descent + face.lineGap) * face.unitScale * size;
}

float StbFont::widthOf(std::size_t begin, std::size_t end) const {
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) {
        width += (i == begin ? 0 : items_[i].kern) + items_[i].advance;
    }
    return width;
}

// Lines of items: at newlines, and with wrapping at the last space that keeps the line inside
// the width (or inside a word that is wider than the box). Spaces where a line breaks are not
// shown and not counted.
void StbFont::breakLines(const TextStyle& style, float boxWidth) {
    lines_.clear();
    const bool wrap = style.wrap && finitePositive(boxWidth);
    std::size_t begin = 0;
    const std::size_t count = items_.size();
    while (begin <= count) {
        Line line;
        line.begin = begin;
        float x = 0;
        std::size_t lastVisibleEnd = begin;      // end of the items up to the last non-space one
        std::size_t breakAt = std::string::npos; // a space where the line may end
        std::size_t breakVisibleEnd = begin;
        std::size_t i = begin;
        std::size_t next = count + 1;
        for (; i < count; ++i) {
            const Item& item = items_[i];
            if (item.newline) {
                next = i + 1;
                break;
            }
            const float step = (i == begin ? 0 : item.kern) + item.advance;
            if (item.space) {
                if (breakAt == std::string::npos || breakAt + 1 != i || !items_[breakAt].space) {
                    breakVisibleEnd = lastVisibleEnd;
                }
                breakAt = i;
                x += step;
                continue;
            }
            if (wrap && item.glyph >= 0 && x + step > boxWidth + 0.01f && lastVisibleEnd > begin) {
                if (breakAt != std::string::npos && breakVisibleEnd > begin) {
                    // At the space: the next line starts after the run of spaces.
                    lastVisibleEnd = breakVisibleEnd;
                    next = breakAt + 1;
                    while (next < count && items_[next].space) {
                        ++next;
                    }
                } else {
                    next = i; // inside a word wider than the box
                }
                break;
            }
            x += step;
            if (item.glyph >= 0) {
                lastVisibleEnd = i + 1;
            }
        }
        line.end = lastVisibleEnd;
        line.width = widthOf(line.begin, line.end);
        lines_.push_back(line);
        if (next > count) {
            break;
        }
        begin = next; // after a final "\n" an empty last line follows
    }
}

// Cuts the line's end until it and "…" fit the width; the ellipsis takes the style of the last
// character it follows.
void StbFont::trimToWidth(Line& line, float boxWidth, float size) {
    const Item& styleFrom = items_[line.end > line.begin ? line.end - 1 : line.begin];
    const bool bold = styleFrom.face == 1;
    Item ellipsis = makeItem(kEllipsis, bold, styleFrom.colour, size);
    // One pass from the line's start: the last visible character after which "…" still fits.
    std::size_t end = line.begin;
    float x = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const Item& item = items_[i];
        x += (i == line.begin ? 0 : item.kern) + item.advance;
        if (x > boxWidth + 0.01f) {
            break;
        }
        if (item.space || item.glyph < 0) {
            continue;
        }
        const float kernBefore = ellipsis.glyph >= 0 && item.face == ellipsis.face
                                     ? kern(item.face, item.glyph, ellipsis.glyph) * size
                                     : 0;
        if (x + kernBefore + ellipsis.advance <= boxWidth + 0.01f) {
            end = i + 1;
            ellipsis.kern = kernBefore;
        }
    }
    line.end = end;
    if (end == line.begin && ellipsis.advance > boxWidth + 0.01f) {
        line.width = 0; // not even "…" fits: the line shows nothing
        return;
    }
    line.ellipsis = true;
    line.ellipsisItem = ellipsis;
    line.width = widthOf(line.begin, line.end) + (line.end > line.begin ? ellipsis.kern : 0) +
                 ellipsis.advance;
}

void StbFont::emit(const Line& line, float x, float baseline, float size, bool clip, float boxWidth,
                   float boxHeight, std::vector<GlyphQuad>& quads) {
    const float scale = size / kAtlasEmSize;
    const float atlasW = static_cast<float>(atlas_.width);
    const float atlasH = static_cast<float>(atlas_.height);
    auto place = [&](const Item& item, float penX) {
        if (item.glyph < 0 || item.space) {
            return;
        }
        const AtlasGlyph& glyph = rasterised(item.face, item.glyph);
        if (glyph.w == 0) {
            return;
        }
        GlyphQuad quad;
        quad.x0 = penX + glyph.xoff * scale;
        quad.y0 = baseline + glyph.yoff * scale;
        quad.x1 = quad.x0 + static_cast<float>(glyph.w) * scale;
        quad.y1 = quad.y0 + static_cast<float>(glyph.h) * scale;
        quad.u0 = static_cast<float>(glyph.x) / atlasW;
        quad.v0 = static_cast<float>(glyph.y) / atlasH;
        quad.u1 = static_cast<float>(glyph.x + glyph.w) / atlasW;
        quad.v1 = static_cast<float>(glyph.y + glyph.h) / atlasH;
        quad.colour = item.colour;
        if (clip) {
            // Cut the quad at the box and its atlas rectangle with it.
            const float right = boxWidth > 0 ? boxWidth : quad.x1;
            const float bottom = boxHeight > 0 ? boxHeight : quad.y1;
            const float left = boxWidth > 0 ? 0.0f : quad.x0;
            const float top = boxHeight > 0 ? 0.0f : quad.y0;
            if (quad.x1 <= left || quad.x0 >= right || quad.y1 <= top || quad.y0 >= bottom) {
                return;
            }
            const float du = (quad.u1 - quad.u0) / (quad.x1 - quad.x0);
            const float dv = (quad.v1 - quad.v0) / (quad.y1 - quad.y0);
            if (quad.x0 < left) {
                quad.u0 += (left - quad.x0) * du;
                quad.x0 = left;
            }
            if (quad.x1 > right) {
                quad.u1 -= (quad.x1 - right) * du;
                quad.x1 = right;
            }
            if (quad.y0 < top) {
                quad.v0 += (top - quad.y0) * dv;
                quad.y0 = top;
            }
            if (quad.y1 > bottom) {
                quad.v1 -= (quad.y1 - bottom) * dv;
                quad.y1 = bottom;
            }
        }
        quads.push_back(quad);
    };
    float penX = x;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        penX += i == line.begin ? 0 : items_[i].kern;
        place(items_[i], penX);
        penX += items_[i].advance;
    }
    if (line.ellipsis) {
        penX += line.end > line.begin ? line.ellipsisItem.kern : 0;
        place(line.ellipsisItem, penX);
    }
}

void StbFont::run(std::string_view utf8, const TextStyle& style, float boxWidth, float boxHeight,
                  bool withQuads, TextLayout& out) {
    out.quads.clear(); // keeps its capacity
    out.width = 0;
    out.height = 0;
    out.lines = 0;
    out.trimmed = false;
    const float size = style.size;
    if (!finitePositive(size) || utf8.empty()) {
        return;
    }
    const bool boundedW = finitePositive(boxWidth);
    const bool boundedH = finitePositive(boxHeight);
    if (!boundedW) {
        boxWidth = 0;
    }
    if (!boundedH) {
        boxHeight = 0;
    }
    const float spacing =
        std::isfinite(style.lineSpacing) && style.lineSpacing > 0 ? style.lineSpacing : 1.0f;

    text::decodeMarkup(utf8, style.richText, style.bold, style.colour, chars_, markup_);
    items_.clear();
    items_.reserve(chars_.size());
    const Item* previous = nullptr;
    for (const StyledChar& c : chars_) {
        Item item = makeItem(c.codepoint, c.bold, c.colour, size);
        if (previous && previous->glyph >= 0 && item.glyph >= 0 && previous->face == item.face) {
            item.kern = kern(item.face, previous->glyph, item.glyph) * size;
        }
        items_.push_back(item);
        previous = item.glyph >= 0 || item.newline ? &items_.back() : previous;
        if (item.newline) {
            previous = nullptr;
        }
    }

    breakLines(style, boxWidth);

    const float lineHeightPx = lineHeight(size);
    const float step = lineHeightPx * spacing;
    bool trimmed = false;
    // Lines below a bounded box: the first line always stays (cut at the box when it is taller).
    if (boundedH && style.overflow != Overflow::Overflow) {
        std::size_t fit = 1;
        while (fit < lines_.size() &&
               static_cast<float>(fit) * step + lineHeightPx <= boxHeight + 0.01f) {
            ++fit;
        }
        if (fit < lines_.size()) {
            trimmed = true;
            if (style.overflow == Overflow::Trim) {
                lines_.resize(fit);
                Line& last = lines_.back();
                trimToWidth(last, boundedW ? boxWidth : last.width + 1e6f, size);
            } else {
                // Clipped: keep the lines that show at least partly.
                std::size_t shown = fit;
                while (shown < lines_.size() && static_cast<float>(shown) * step < boxHeight) {
                    ++shown;
                }
                lines_.resize(shown);
            }
        }
    }
    if (boundedW && style.overflow != Overflow::Overflow) {
        for (Line& line : lines_) {
            if (line.width > boxWidth + 0.01f) {
                trimmed = true;
                if (style.overflow == Overflow::Trim) {
                    trimToWidth(line, boxWidth, size);
                }
            }
        }
    }

    float width = 0;
    for (const Line& line : lines_) {
        width = std::max(width, line.width);
    }
    out.lines = static_cast<int>(lines_.size());
    // Clipped text reports the part that shows; it is still aligned as a whole.
    out.width = boundedW && style.overflow == Overflow::Clip ? std::min(width, boxWidth) : width;
    out.height = lineHeightPx + static_cast<float>(lines_.size() - 1) * step;
    out.trimmed = trimmed;
    if (!withQuads) {
        return;
    }

    const float alignWidth = boundedW ? boxWidth : width;
    float top = 0;
    if (boundedH) {
        if (style.vertical == VerticalAlign::Middle) {
            top = (boxHeight - out.height) / 2;
        } else if (style.vertical == VerticalAlign::Bottom) {
            top = boxHeight - out.height;
        }
    }
    const Face& face = faces_[0];
    const float ascentPx = static_cast<float>(face.ascent) * face.unitScale * size;
    const bool clip = style.overflow != Overflow::Overflow && (boundedW || boundedH);
    // Every glyph into the atlas first: should the atlas grow, all quads use its new size.
    for (const Line& line : lines_) {
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (items_[i].glyph >= 0 && !items_[i].space) {
                rasterised(items_[i].face, items_[i].glyph);
            }
        }
        if (line.ellipsis && line.ellipsisItem.glyph >= 0) {
            rasterised(line.ellipsisItem.face, line.ellipsisItem.glyph);
        }
    }
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        float x = 0;
        if (style.horizontal == HorizontalAlign::Centre) {
            x = (alignWidth - line.width) / 2;
        } else if (style.horizontal == HorizontalAlign::Right) {
            x = alignWidth - line.width;
        }
        const float baseline = top + static_cast<float>(index) * step + ascentPx;
        emit(line, x, baseline, size, clip, boxWidth, boxHeight, out.quads);
    }
}

TextLayout StbFont::layout(std::string_view utf8, const TextStyle& style, float boxWidth,
                           float boxHeight) {
    TextLayout out;
    run(utf8, style, boxWidth, boxHeight, true, out);
    return out;
}

void StbFont::layoutInto(std::string_view utf8, const TextStyle& style, float boxWidth,
                         float boxHeight, TextLayout& into) {
    run(utf8, style, boxWidth, boxHeight, true, into);
}

TextSize StbFont::measure(std::string_view utf8, const TextStyle& style, float boxWidth) {
    run(utf8, style, boxWidth, 0, false, measured_);
    return {measured_.width, measured_.height};
}

} // namespace

std::shared_ptr<Font> Font::load(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold,
                                 std::string* error) {
    auto font = std::make_shared<StbFont>();
    std::string why;
    if (!font->init(std::move(regular), std::move(bold), why)) {
        if (error) {
            *error = why;
        }
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::loadShipped(std::string* error) {
    std::vector<std::uint8_t> faces[2];
    const char* names[2] = {kShippedRegular, kShippedBold};
    for (int i = 0; i < 2; ++i) {
        auto bytes = resources::loadBytes(names[i]);
        if (!bytes) {
            const std::string why =
                std::string("the shipped font '") + names[i] + "' is missing from the resources";
            log::error("[Font] " + why);
            if (error) {
                *error = why;
            }
            return nullptr;
        }
        faces[i] = std::move(*bytes);
    }
    std::string why;
    auto font = load(std::move(faces[0]), std::move(faces[1]), &why);
    if (!font) {
        why = std::string("the shipped font cannot be read: ") + why;
        log::error("[Font] " + why);
        if (error) {
            *error = why;
        }
    }
    return font;
}

} // namespace engine
