#pragma once
// The binary glTF container: a 12-byte header, a JSON chunk and an optional binary chunk, all
// little-endian and 4-byte aligned.

#include <cstdint>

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

} // namespace engine::glb
