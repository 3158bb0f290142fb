#pragma once
// Outside text in the packer's messages: names, keys and file names are shown whole, with
// control characters (a NUL too) escaped, so a message is one line that cuts nothing off.
//
//     inQuotes("a\0b.glb")   -> "\"a\\u0000b.glb\""
//     printable("x\ny")    -> "x\\u000ay"

#include <string>
#include <string_view>

namespace pack {

// The text with each control character written as \u00XX; everything else as it is.
std::string printable(std::string_view text);
// The text in double quotes, with quotes and backslashes escaped as in JSON as well.
std::string inQuotes(std::string_view text);

} // namespace pack
