#pragma once
// The structure of a TrueType/OpenType file checked before stb_truetype reads it: stb_truetype
// trusts the offsets it finds, so a cut-off or damaged file would make it read outside the bytes.
// Checked: the table directory, every table inside the file, the tables the font needs at their
// least sizes, the glyph offsets inside the glyph table and the character map's subtables inside
// it. Outlines themselves are not checked; fonts are data the application ships. Internal to
// the text folder.
//
//     std::string why;
//     auto start = checkFontFile(bytes, why); // where the first font starts, or none and why

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine::text {

std::optional<std::size_t> checkFontFile(std::span<const std::uint8_t> bytes, std::string& why);

} // namespace engine::text
