// Bytes made by hand for a test, a fuzz target or a benchmark, and the little-endian fields
// written into them and read back. Apart from the game's own readers and writers, so that a test
// never checks the game against itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit {

using Bytes = std::vector<std::uint8_t>;

// The low size bytes of value, least significant first: appended, or written over the bytes
// from at on. Writing or reading past the end throws std::out_of_range, which fails a test.
void append_le(Bytes& bytes, std::uint64_t value, int size);
void put_le(Bytes& bytes, std::size_t at, std::uint64_t value, int size);
std::uint64_t get_le(const Bytes& bytes, std::size_t at, int size);

// 32-bit fields: unsigned as the archive's, and signed as the settings file's words.
inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put_le(bytes, at, value, 4);
}
inline std::uint32_t get32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(get_le(bytes, at, 4));
}
inline void put_le32(Bytes* bytes, std::size_t at, std::int32_t value) {
    put32(*bytes, at, static_cast<std::uint32_t>(value));
}
inline std::int32_t le32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int32_t>(get32(bytes, at));
}

}  // namespace testkit
