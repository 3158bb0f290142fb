#pragma once
// The 128-bit content hash of a byte string (XXH3-128): what package manifests record and the
// download cache checks its entries against. Plain data with no engine dependencies.
//
// Its text form is 32 lower-case hex digits, the high half first:
//
//     ContentHash hash = ContentHash::of(bytes);
//     std::string text = hash.toText();                 // "0f3a...": 32 digits
//     std::optional<ContentHash> back = ContentHash::parse(text);

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct ContentHash {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    static ContentHash of(std::span<const std::uint8_t> bytes);
    static ContentHash of(std::string_view text);
    // Exactly 32 hex digits (either case); none for anything else.
    static std::optional<ContentHash> parse(std::string_view text);
    std::string toText() const;

    bool isZero() const { return high == 0 && low == 0; }
    friend bool operator==(const ContentHash&, const ContentHash&) = default;
};

} // namespace engine
