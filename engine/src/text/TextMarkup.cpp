/*
 * Turns UTF-8 text into styled characters in two passes. The first collects the tags that parse
 * and pairs each closing tag with the latest open one of its kind; the second walks the bytes,
 * applies the paired tags and decodes everything else as text. The tag list is in text order, so
 * one cursor moving forwards is enough to follow it. The scratch buffers are cleared before use
 * and carry no state from one call to the next.
 */
#include "TextMarkup.h"

#include <cstdint>
#include <optional>

namespace engine::text {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

using Tag = MarkupTag;

// ASCII letters only, independent of the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lower(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// "#rrggbb" or "#rrggbbaa" as a colour with components 0..1.
std::optional<glm::vec4> parseHexColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha stays 1 when only six digits are given.
    float components[4] = {1, 1, 1, 1};
    // i is the position before each digit pair and i / 2 the component. "#ff8000" runs with i = 0,
    // 2, 4 and gives 255, 128 and 0, divided by 255. The odd sizes accepted above keep text[i + 2]
    // in range.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        components[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return glm::vec4(components[0], components[1], components[2], components[3]);
}

// The tag starting at text[begin] (a '<'), if it is one this markup knows.
std::optional<Tag> parseTag(std::string_view text, std::size_t begin) {
    const std::size_t end = text.find('>', begin);
    // Known tags are short; a far '>' cannot close one.
    if (end == std::string_view::npos || end - begin > 24) {
        return std::nullopt;
    }
    const std::string_view inner = text.substr(begin + 1, end - begin - 1);
    Tag tag;
    tag.begin = begin;
    tag.length = end - begin + 1;
    if (equalsIgnoringCase(inner, "b")) {
        tag.bold = true;
        tag.open = true;
    } else if (equalsIgnoringCase(inner, "/b")) {
        tag.bold = true;
    } else if (equalsIgnoringCase(inner, "/color")) {
        tag.bold = false;
    } else if (inner.size() > 6 && equalsIgnoringCase(inner.substr(0, 6), "color=")) {
        // A colour that does not parse leaves the whole tag as text, so a later closing tag pairs
        // with an outer colour, if one is open.
        const auto colour = parseHexColour(inner.substr(6));
        if (!colour) {
            return std::nullopt;
        }
        tag.open = true;
        tag.colour = *colour;
    } else {
        return std::nullopt;
    }
    return tag;
}

} // namespace

// `at` must be inside the text. It moves by at least one byte on every path, which is what ends
// the loop in decodeMarkup.
char32_t decodeUtf8(std::string_view utf8, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    ++at;
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacementCharacter; // a continuation byte, C0/C1 (overlong) or F5..FF
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    for (int i = 0; i < extra; ++i) {
        if (at >= utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[at]))) {
            return kReplacementCharacter; // cut short: the next byte starts afresh
        }
        value = (value << 6) | (static_cast<unsigned char>(utf8[at]) & 0x3F);
        ++at;
    }
    // E0 80 80 gives 0, below the minimum 0x800 for three bytes; ED A0 80 gives the surrogate
    // 0xD800; F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacementCharacter;
    }
    return value;
}

void decodeMarkup(std::string_view utf8, bool richText, bool bold, const glm::vec4& colour,
                  std::vector<StyledChar>& out, MarkupScratch& scratch) {
    out.clear();
    // Tags first, paired like brackets per kind, so that a tag without its partner stays text.
    std::vector<Tag>& tags = scratch.tags;
    tags.clear();
    if (richText) {
        std::vector<std::size_t>& openBold = scratch.openBold;
        std::vector<std::size_t>& openColour = scratch.openColour;
        openBold.clear();
        openColour.clear();
        for (std::size_t at = utf8.find('<'); at != std::string_view::npos;
             at = utf8.find('<', at + 1)) {
            auto tag = parseTag(utf8, at);
            // The search goes on one byte later, so in "<<b>" the second '<' still starts a tag.
            if (!tag) {
                continue;
            }
            // With a stack per kind, bold and colour may overlap: in
            // <b><color=#ff0000></b></color> all four tags match.
            auto& open = tag->bold ? openBold : openColour;
            if (tag->open) {
                // The index this tag gets when it is pushed below.
                open.push_back(tags.size());
            } else if (!open.empty()) {
                tags[open.back()].matched = true;
                tag->matched = true;
                open.pop_back();
            }
            tags.push_back(*tag);
            // Lands on the '>', and the loop's step continues after it.
            at += tag->length - 1;
        }
    }

    // A depth and not a flag, so in <b><b>x</b>y</b> the y is still bold.
    int boldDepth = 0;
    std::vector<glm::vec4>& colours = scratch.colours;
    colours.clear();
    std::size_t nextTag = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        while (nextTag < tags.size() && !tags[nextTag].matched) {
            ++nextTag;
        }
        // Decoding cannot step over a tag's start: '<' is no continuation byte, so even a broken
        // sequence stops before it.
        if (nextTag < tags.size() && tags[nextTag].begin == at) {
            const Tag& tag = tags[nextTag++];
            if (tag.bold) {
                boldDepth += tag.open ? 1 : -1;
            } else if (tag.open) {
                // The factor is the base alpha, not that of an enclosing colour tag, so nested
                // colours do not fade each other.
                colours.push_back(
                    glm::vec4(tag.colour.x, tag.colour.y, tag.colour.z, tag.colour.w * colour.w));
            } else {
                // The partner of a matched closing tag came earlier, so there is a colour to pop.
                colours.pop_back();
            }
            at += tag.length;
            continue;
        }
        StyledChar styled;
        styled.codepoint = decodeUtf8(utf8, at);
        styled.bold = bold || boldDepth > 0;
        styled.colour = colours.empty() ? colour : colours.back();
        out.push_back(styled);
    }
}

} // namespace engine::text
