// Little-endian fields of the files the game reads and writes.
#pragma once

#include <cstdint>

namespace plat {

// Built from single bytes, so neither the host's byte order nor the alignment of the pointer
// matters: 0x34, 0x12 gives 0x1234.
inline std::uint16_t read_le16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::int16_t read_le_s16(const std::uint8_t* bytes) {
    // Reinterprets the top bit as the sign: 0xFF, 0xFF reads as -1.
    return static_cast<std::int16_t>(read_le16(bytes));
}

inline std::uint32_t read_le32(const std::uint8_t* bytes) {
    // Widened to unsigned first, since a byte shifted by 24 as int could reach the sign bit.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::int32_t read_le_s32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(read_le32(bytes));
}

inline void write_le32(std::uint8_t* bytes, std::uint32_t value) {
    // Each cast keeps the low eight bits.
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace plat
