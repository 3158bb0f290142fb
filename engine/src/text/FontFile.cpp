/*
 * Checks a font from its outermost structure inwards: the collection header if there is one, the
 * table directory, the least sizes of the needed tables, then the metrics, the character map and
 * the glyph locations. Reader fetches big-endian numbers without testing bounds, so a read relies
 * on a range proved earlier by has() or by a table's least length, and the steps cannot be
 * reordered freely. The first failure writes its reason and ends the check; success leaves the
 * reason string untouched.
 */
#include "FontFile.h"

#include <array>
#include <string_view>

namespace engine::text {
namespace {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Compares the length with what remains after the offset instead of adding the two, so huge
    // values cannot wrap. In 100 bytes, (90, 10) and (100, 0) fit, (90, 11) does not.
    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::uint32_t u16(std::uint64_t at) const {
        return static_cast<std::uint32_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::uint32_t u32(std::uint64_t at) const { return u16(at) << 16 | u16(at + 2); }
    // A view into the font's bytes, not a copy.
    std::string_view tag(std::uint64_t at) const {
        return {reinterpret_cast<const char*>(bytes_.data() + at), 4};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Offsets count from the start of the file; `present` tells an absent table from one of length 0.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool present = false;
};

bool isSfntVersion(const Reader& in, std::uint64_t at) {
    return in.u32(at) == 0x00010000 || in.tag(at) == "true" || in.tag(at) == "OTTO";
}

} // namespace

std::optional<std::size_t> checkFontFile(std::span<const std::uint8_t> bytes, std::string& why) {
    const Reader in(bytes);
    if (!in.has(0, 12)) {
        why = "no font (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    std::uint64_t start = 0;
    // The offset of the first font stands at byte 12, so a collection needs 16 bytes where a
    // single font's header needs 12.
    if (in.tag(0) == "ttcf") {
        // A collection: its first font.
        if (!in.has(0, 16) || in.u32(8) == 0) {
            why = "a font collection without fonts";
            return std::nullopt;
        }
        start = in.u32(12);
        if (!in.has(start, 12)) {
            why = "a font collection whose first font lies outside the file";
            return std::nullopt;
        }
    }
    if (!isSfntVersion(in, start)) {
        why = "no TrueType or OpenType font";
        return std::nullopt;
    }
    const std::uint32_t tableCount = in.u16(start + 4);
    const std::uint64_t directory = start + 12;
    if (!in.has(directory, 16ull * tableCount)) {
        why = "a cut-off font (its table directory ends outside the file)";
        return std::nullopt;
    }
    constexpr std::array<std::string_view, 8> kNamed = {"cmap", "head", "hhea", "hmtx",
                                                        "maxp", "loca", "glyf", "CFF "};
    // Same order as kNamed; the references below pick their tables by that position.
    std::array<Table, kNamed.size()> tables{};
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        const std::uint64_t record = directory + 16ull * i;
        const std::uint64_t offset = in.u32(record + 8);
        const std::uint64_t length = in.u32(record + 12);
        // Checked for tables of every name, not just the named ones. `start` is not added, because
        // table offsets count from the start of the file even in a collection.
        if (!in.has(offset, length)) {
            why = "a cut-off or damaged font (its table '" + std::string(in.tag(record)) +
                  "' lies outside the file)";
            return std::nullopt;
        }
        // If a tag occurs twice, the later record replaces the earlier one.
        for (std::size_t n = 0; n < kNamed.size(); ++n) {
            if (in.tag(record) == kNamed[n]) {
                tables[n] = {offset, length, true};
            }
        }
    }
    const Table& cmap = tables[0];
    const Table& head = tables[1];
    const Table& hhea = tables[2];
    const Table& hmtx = tables[3];
    const Table& maxp = tables[4];
    const Table& loca = tables[5];
    const Table& glyf = tables[6];
    const Table& cff = tables[7];
    // Also used for tables that are there but too short for the fixed-position reads below.
    const auto missing = [&](const char* name) {
        why = std::string("a font without the table '") + name + "' it needs";
        return std::nullopt;
    };
    if (!cmap.present || cmap.length < 4) {
        return missing("cmap");
    }
    if (!head.present || head.length < 54) {
        return missing("head");
    }
    if (!hhea.present || hhea.length < 36) {
        return missing("hhea");
    }
    if (!maxp.present || maxp.length < 6) {
        return missing("maxp");
    }
    if (!hmtx.present) {
        return missing("hmtx");
    }
    const std::uint64_t glyphCount = in.u16(maxp.offset + 4);
    const std::uint64_t metricCount = in.u16(hhea.offset + 34);
    // Each full metric takes 4 bytes and each glyph beyond them 2: 100 glyphs with 60 metrics need
    // 240 + 80 = 320 bytes. The comparison before the subtraction keeps it from wrapping when
    // there are more metrics than glyphs.
    if (metricCount == 0 || hmtx.length < 4 * metricCount ||
        hmtx.length <
            4 * metricCount + 2 * (glyphCount > metricCount ? glyphCount - metricCount : 0)) {
        why = "a damaged font (its horizontal metrics are shorter than its glyph count)";
        return std::nullopt;
    }
    // The character map's subtables lie inside it, each with the length it says.
    const std::uint64_t encodings = in.u16(cmap.offset + 2);
    if (cmap.length < 4 + 8 * encodings) {
        why = "a damaged font (its character map is cut off)";
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < encodings; ++i) {
        // Counted from the start of the character map, not of the file.
        const std::uint64_t sub = in.u32(cmap.offset + 4 + 8 * i + 4);
        if (sub + 4 > cmap.length) {
            why = "a damaged font (a character map subtable lies outside it)";
            return std::nullopt;
        }
        const std::uint32_t format = in.u16(cmap.offset + sub);
        const std::uint64_t length = format >= 8 && sub + 8 <= cmap.length
                                         ? in.u32(cmap.offset + sub + 4)
                                         : in.u16(cmap.offset + sub + 2);
        if (sub + length > cmap.length || length < 4) {
            why = "a damaged font (a character map subtable lies outside it)";
            return std::nullopt;
        }
    }
    if (cff.present) {
        return start; // CFF outlines, no glyph offsets to check
    }
    if (!loca.present || !glyf.present) {
        return missing(loca.present ? "glyf" : "loca");
    }
    const bool longOffsets = in.u16(head.offset + 50) != 0;
    // Short entries hold half the offset, so a stored 600 means byte 1200.
    const std::uint64_t entry = longOffsets ? 4 : 2;
    // One entry more than there are glyphs, as the last marks the end of the last glyph: 10 glyphs
    // with short entries need 22 bytes.
    if (loca.length < entry * (glyphCount + 1)) {
        why = "a damaged font (its glyph locations are shorter than its glyph count)";
        return std::nullopt;
    }
    std::uint64_t previous = 0;
    for (std::uint64_t g = 0; g <= glyphCount; ++g) {
        const std::uint64_t at = loca.offset + entry * g;
        const std::uint64_t offset = longOffsets ? in.u32(at) : 2ull * in.u16(at);
        // Offsets may repeat, which makes an empty glyph, but never fall, so no glyph gets a
        // negative length.
        if (offset < previous || offset > glyf.length) {
            why = "a damaged font (a glyph lies outside its glyph table)";
            return std::nullopt;
        }
        previous = offset;
    }
    return start;
}

} // namespace engine::text
