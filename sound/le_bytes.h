// Little-endian fields of the RIFF/WAVE images.
#pragma once

#include <cstdint>

namespace sound {

inline std::uint16_t read_u16(const std::uint8_t* bytes) {
    // The shift promotes to int, hence the cast back: bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::int16_t read_s16(const std::uint8_t* bytes) {
    // Bytes FE FF read as 65534, which becomes -2.
    return static_cast<std::int16_t>(read_u16(bytes));
}

inline std::uint32_t read_u32(const std::uint8_t* bytes) {
    // Widened before shifting, so a top byte of 0x80 or more never reaches an int's sign bit.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace sound
