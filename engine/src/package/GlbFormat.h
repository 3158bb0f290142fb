#pragma once
// The binary glTF container: a 12-byte header, a JSON chunk and an optional binary chunk, all
// little-endian and 4-byte aligned.

#include "engine/platform/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace engine::glb {

inline constexpr std::uint32_t kMagic = 0x46546C67; // "glTF"
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
inline constexpr std::uint32_t kBinChunk = 0x004E4942;  // "BIN\0"
inline constexpr std::uint32_t kHeaderSize = 12;
inline constexpr std::uint32_t kChunkHeaderSize = 8;

// Accessor component types and buffer view targets used by packages.
inline constexpr int kUnsignedByte = 5121;
inline constexpr int kUnsignedShort = 5123;
inline constexpr int kUnsignedInt = 5125;
inline constexpr int kFloat = 5126;
inline constexpr int kArrayBuffer = 34962;
inline constexpr int kElementArrayBuffer = 34963;

// Node trees deeper than this are treated as broken files rather than risk the stack.
inline constexpr std::size_t kMaxDepth = 256;

inline std::uint32_t readU32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// A non-negative whole number that fits an index; none for anything else.
inline std::optional<std::size_t> indexOf(const JsonTree& value) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        return static_cast<std::size_t>(value.get<std::uint64_t>());
    }
    const long long number = value.get<long long>();
    return number < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(number));
}

// A member that is a non-negative integer; none when absent or anything else.
inline std::optional<std::size_t> memberIndex(const JsonTree& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
        return std::nullopt;
    }
    return indexOf(object[key]);
}

// The image types packages carry, told by their first bytes: "image/png", "image/jpeg", or null
// for anything else.
inline const char* imageMimeType(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof(kPng) && std::memcmp(bytes.data(), kPng, sizeof(kPng)) == 0) {
        return "image/png";
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return "image/jpeg";
    }
    return nullptr;
}

} // namespace engine::glb
