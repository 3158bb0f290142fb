/*
 * Rewrites UTF-8 text and does small placement and measuring sums for UI elements, without keeping
 * any state. The text functions work on bytes and tell characters apart by the UTF-8 rule that
 * continuation bytes have the form 10xxxxxx, so bytes they have no rule for pass through
 * unchanged. ApplyCase goes through MapCase for both directions, while ResolveEscapes uses
 * HexValue and AppendUtf8 for its code points.
 */
#include "ui/UITextTools.h"

#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace Brenvik::UI {

namespace {

// Covers codes up to 0xFFFF, which is all that four hex digits can give. U+00E9 falls in the
// two-byte range: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29 give A9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Latin-1 letters are U+00C0..U+00DE (upper) and U+00E0..U+00FE (lower), apart from × and ÷;
// in UTF-8 they are C3 80..9E and C3 A0..BE.
template <bool Upper>
std::string MapCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            if (Upper && c >= 'a' && c <= 'z') {
                out[i] = static_cast<char>(c - 32);
            } else if (!Upper && c >= 'A' && c <= 'Z') {
                out[i] = static_cast<char>(c + 32);
            }
        } else if (c == 0xC3 && i + 1 < out.size()) {
            auto next = static_cast<unsigned char>(out[i + 1]);
            // Both cases lie 0x20 apart in the second byte, so é (C3 A9) becomes É (C3 89) and the
            // length never changes. B7 and 97 are the signs ÷ and ×, which have no case.
            if (Upper && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                out[i + 1] = static_cast<char>(next - 0x20);
            } else if (!Upper && next >= 0x80 && next <= 0x9E && next != 0x97) {
                out[i + 1] = static_cast<char>(next + 0x20);
            }
            // Steps over the second byte, which has been dealt with together with its lead byte.
            ++i;
        }
    }
    return out;
}

} // namespace

std::string ResolveEscapes(std::string_view text) {
    std::string out;
    // The result is never longer than the input: the longest escape takes six bytes and yields at
    // most three.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
        case '\'':
        case '\\':
            out += next;
            break;
        case 'u': {
            std::uint32_t code = 0;
            // All four digits must exist: for an escape at index 0 the last digit is at index 5,
            // so the text needs at least six bytes.
            bool valid = i + 5 < text.size();
            for (std::size_t k = 2; valid && k < 6; ++k) {
                const int digit = HexValue(text[i + k]);
                valid = digit >= 0;
                // A bad digit makes this value meaningless, but the loop then ends and the value
                // is dropped.
                code = code * 16 + static_cast<std::uint32_t>(digit);
            }
            if (!valid) {
                out += '\\';
                continue; // the 'u' and what follows stay as written
            }
            AppendUtf8(out, code);
            // Five here and one from the loop header skip the six bytes of the escape. The
            // continue bypasses the extra step below the switch, which serves the two-byte
            // escapes.
            i += 5;
            continue;
        }
        default:
            out += '\\';
            continue;
        }
        ++i;
    }
    return out;
}

std::string ToUpperText(std::string_view text) {
    return MapCase<true>(text);
}

std::string ToLowerText(std::string_view text) {
    return MapCase<false>(text);
}

std::string ApplyCase(std::string_view text, bool upper, bool lower) {
    std::string out(text);
    if (upper) {
        out = ToUpperText(out);
    }
    if (lower) {
        out = ToLowerText(out);
    }
    return out;
}

void PopLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        // For é (C3 A9), A9 is a continuation byte and the loop goes on; C3 is not, so it is
        // removed as the last one.
        if ((c & 0xC0) != 0x80) {
            return; // the lead byte (or an ASCII character) ends the character
        }
    }
}

void PlaceAtScreen(engine::ui::RectTransform& rect, glm::vec2 screen) {
    const glm::vec3 now = rect.worldPosition();
    glm::vec2 scale{1.0f};
    if (engine::ui::RectTransform* parent = rect.parentRect()) {
        scale = parent->worldScale();
    }
    // A parent scaled to zero allows no division, so the element stays where it is.
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return;
    }
    // anchoredPosition counts in the parent's units, so the pixel distance is divided by the
    // parent's scale: from 100 to 160 at scale 2 adds 30.
    rect.anchoredPosition += (screen - glm::vec2(now)) / scale;
}

float TextWidth(const engine::ui::Text& style, std::string_view text) {
    engine::TextStyle measured = style.style();
    measured.wrap = false;
    if (engine::Font* font = style.activeFont()) {
        return font->measure(text, measured).width;
    }
    // Without a font the text widget's own approximation: half an em per character.
    std::size_t characters = 0;
    // Counts every byte that is not a continuation byte. "café" has five bytes but four
    // characters, which at font size 20 gives a width of 40.
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return 0.5f * style.fontSize * static_cast<float>(characters);
}

void SetParentActive(engine::ui::Text* text, bool active) {
    if (!text) {
        return;
    }
    // A text without a parent is switched itself.
    engine::Transform* parent = text->transform().parent();
    engine::SceneObject& target = parent ? parent->sceneObject() : text->sceneObject();
    target.setActive(active);
}

} // namespace Brenvik::UI
