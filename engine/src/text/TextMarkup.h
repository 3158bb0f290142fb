#pragma once
// Text as characters with their style: UTF-8 decoded (bad bytes become U+FFFD, never a crash)
// and, for rich text, the <b> and <color=#…> tags applied. Internal to the text folder.
//
//     std::vector<StyledChar> chars;
//     decodeMarkup("<b>Preis</b> 12 €", true, false, {1, 1, 1, 1}, chars);

#include <cstddef>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

namespace engine::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct StyledChar {
    char32_t codepoint = 0;
    bool bold = false;
    glm::vec4 colour{1, 1, 1, 1};
};

// The code point at utf8[at], moving `at` past it. A byte that does not start a valid sequence
// (a stray continuation byte, an overlong form, a surrogate, a value above U+10FFFF or a sequence
// cut short) gives U+FFFD and moves past the bytes that belonged to the broken sequence.
char32_t decodeUtf8(std::string_view utf8, std::size_t& at);

struct MarkupTag {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool bold = false; // else a colour tag
    bool open = false;
    glm::vec4 colour{1, 1, 1, 1};
    bool matched = false;
};

// Buffers decoding reuses from call to call.
struct MarkupScratch {
    std::vector<MarkupTag> tags;
    std::vector<std::size_t> openBold, openColour;
    std::vector<glm::vec4> colours;
};

// Replaces `out` with the characters of `utf8`. With `richText`, matched tags switch the bold
// face and the colour (a tag colour keeps the base colour's alpha as a factor); tags without
// their partner and unknown tags stay in the text as written.
void decodeMarkup(std::string_view utf8, bool richText, bool bold, const glm::vec4& colour,
                  std::vector<StyledChar>& out, MarkupScratch& scratch);

} // namespace engine::text
