// The handheld's 16-bit wide texts: length, comparison and a bounded copy.
#pragma once

#include <cstddef>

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

}  // namespace plat
