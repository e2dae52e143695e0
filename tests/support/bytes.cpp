/*
 * Splits integers into bytes and joins them again by shifting, so the host's byte order does not
 * matter: 0x1234 in two bytes is 34 12.
 */
#include "tests/support/bytes.h"

namespace testkit {

void append_le(Bytes& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_le(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t get_le(const Bytes& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        // Widened first, because a byte would otherwise be shifted as an int, too narrow for the
        // upper bytes.
        value |= static_cast<std::uint64_t>(bytes.at(at + i)) << (8 * i);
    }
    return value;
}

}  // namespace testkit
