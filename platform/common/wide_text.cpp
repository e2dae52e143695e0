/*
 * Converts zero-terminated UTF-16 to UTF-8, joining surrogate pairs into one code point before
 * encoding it in one to four bytes.
 */
#include "platform/common/wide_text.h"

#include <cstdint>

namespace plat {
namespace {

void append_utf8(std::string* out, std::uint32_t c) {
    char bytes[4];
    out->append(bytes, encode_utf8(c, bytes));
}

}  // namespace

// Returns the number of bytes written and adds no terminator.
std::size_t encode_utf8(char32_t code, char bytes[4]) {
    if (code < 0x80) {
        bytes[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        // 0xE9 becomes 0xC3 0xA9: the top bits give 3, the low six 0x29.
        bytes[0] = static_cast<char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (code >> 12));
        bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

std::string utf8_from_wide(const char16_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const char16_t* p = text; *p != 0; ++p) {
        const std::uint32_t c = *p;
        // Reading p[1] stays within the string: at worst it is the final zero, which fails the
        // range test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append_utf8(&out, 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in.
            append_utf8(&out, 0xFFFD);
        } else {
            append_utf8(&out, c);
        }
    }
    return out;
}

}  // namespace plat
