// The handheld's 16-bit wide texts: length, comparison, a bounded copy and bounded appends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Characters before the terminator.
inline std::size_t wide_length(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// True when both texts hold the same characters; null equals only null.
inline bool wide_equal(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The text and its terminator into out; false, and out untouched, when it does not fit in
// capacity characters.
inline bool wide_copy(char16_t* out, std::size_t capacity, const char16_t* text) {
    const std::size_t length = wide_length(text);
    if (length >= capacity) {
        return false;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        out[i] = text[i];
    }
    return true;
}

// Appends text to the text in buffer, cutting it at the capacity (terminator included).
inline void wide_append(char16_t* buffer, std::size_t capacity, const char16_t* text) {
    std::size_t length = 0;
    while (length + 1 < capacity && buffer[length] != 0) {
        ++length;
    }
    for (; text != nullptr && *text != 0 && length + 1 < capacity; ++text) {
        buffer[length++] = *text;
    }
    buffer[length] = 0;
}

// Appends value in base 10 or 16 (lower-case digits), without leading zeros.
inline void wide_append_number(char16_t* buffer, std::size_t capacity, std::uint32_t value,
                               std::uint32_t base) {
    char16_t digits[33];
    std::size_t first = sizeof digits / sizeof digits[0] - 1;
    digits[first] = 0;
    do {
        digits[--first] = u"0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    wide_append(buffer, capacity, digits + first);
}

}  // namespace plat
