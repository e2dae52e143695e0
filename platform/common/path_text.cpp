// Paths between the handheld's form (UTF-16, backslashes) and Linux's (UTF-8, slashes).
#include <unistd.h>

#include <cstdint>

#include "platform/common/file_backend.h"
#include "platform/common/wide_text.h"

namespace plat::detail {
namespace {

// Appends one code point as UTF-8; false when it does not fit before the terminator.
bool put_utf8(char32_t code, char* out, std::size_t capacity, std::size_t* used) {
    char bytes[4];
    const std::size_t count = encode_utf8(code, bytes);
    // The test is >= so that one place stays free for the terminator: with capacity 4 and 2 bytes
    // used, a two-byte character is refused. It comes before the copy, so a character is never
    // written in part.
    if (*used + count >= capacity) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[(*used)++] = bytes[i];
    }
    return true;
}

bool put_utf16(char32_t code, char16_t* out, std::size_t capacity, std::size_t* used) {
    const std::size_t count = code < 0x10000 ? 1 : 2;
    if (*used + count >= capacity) {
        return false;
    }
    if (count == 1) {
        out[(*used)++] = static_cast<char16_t>(code);
    } else {
        // U+1F600 leaves 0xF600 here; its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200,
        // give 0xDE00.
        code -= 0x10000;
        out[(*used)++] = static_cast<char16_t>(0xD800 | (code >> 10));
        out[(*used)++] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
    return true;
}

// Reads one code point; false on a lone or reversed surrogate.
bool take_utf16(const char16_t** text, char32_t* code) {
    const char16_t first = *(*text)++;
    if (first < 0xD800 || first > 0xDFFF) {
        *code = first;
        return true;
    }
    // At the end of the text this reads the terminator, which is no low surrogate, so the pair is
    // refused without stepping past the end.
    const char16_t second = **text;
    if (first > 0xDBFF || second < 0xDC00 || second > 0xDFFF) {
        return false;
    }
    ++*text;
    *code = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
    return true;
}

// Reads one code point; false on overlong forms, surrogates, values past U+10FFFF and cut
// sequences.
bool take_utf8(const char** text, char32_t* code) {
    const auto lead = static_cast<std::uint8_t>(*(*text)++);
    if (lead < 0x80) {
        *code = lead;
        return true;
    }
    // least is the smallest value that needs this many bytes; a smaller result means an overlong
    // form.
    std::size_t extra;
    char32_t value;
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) in the lead's place, or a lead of 0xF8 and above,
        // ends here.
        return false;
    }
    for (std::size_t i = 0; i < extra; ++i) {
        const auto next = static_cast<std::uint8_t>(**text);
        // The terminator fails this test too, so a sequence cut short by the end of the text never
        // reads beyond it.
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        ++*text;
        value = (value << 6) | (next & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the least of 0x80, so a slash cannot come in disguised
    // as a longer form.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    *code = value;
    return true;
}

// The converters below swap one separator for the other on the way.
bool to_utf8(const char16_t* text, char16_t from, char to, char* out, std::size_t capacity) {
    // On failure out may hold the converted beginning without a terminator, so callers must not
    // use it.
    std::size_t used = 0;
    while (*text != 0) {
        char32_t code;
        if (!take_utf16(&text, &code)) {
            return false;
        }
        if (!put_utf8(code == from ? static_cast<char32_t>(to) : code, out, capacity, &used)) {
            return false;
        }
    }
    // Only empty text gets this far with no capacity, since any character would already have been
    // refused.
    if (capacity == 0) {
        return false;
    }
    out[used] = 0;
    return true;
}

bool to_utf16(const char* text, char from, char16_t to, char16_t* out, std::size_t capacity) {
    std::size_t used = 0;
    while (*text != 0) {
        char32_t code;
        if (!take_utf8(&text, &code)) {
            return false;
        }
        // The swap works on whole decoded code points, so no byte inside a longer sequence is
        // taken for a separator.
        if (!put_utf16(code == static_cast<char32_t>(from) ? to : code, out, capacity, &used)) {
            return false;
        }
    }
    if (capacity == 0) {
        return false;
    }
    out[used] = 0;
    return true;
}

// Comparing single bytes is enough for an ASCII character, because every byte of a longer UTF-8
// sequence is 0x80 or above.
bool holds(const char* text, char wanted) {
    for (; *text != 0; ++text) {
        if (*text == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A separator of 0 turns the swap off: the loop stops at the terminator, so no code it compares is
// 0.
bool utf16_to_utf8(const char16_t* text, char* out, std::size_t capacity) {
    return to_utf8(text, 0, 0, out, capacity);
}

bool utf8_to_utf16(const char* text, char16_t* out, std::size_t capacity) {
    return to_utf16(text, 0, 0, out, capacity);
}

bool linux_path_of(const char16_t* path, char* out, std::size_t capacity) {
    // An empty path fails here as well, its first unit being the terminator.
    return path[0] == u'\\' && to_utf8(path, u'\\', '/', out, capacity);
}

bool handheld_path_of(const char* linux_path, char16_t* out, std::size_t capacity) {
    return linux_path[0] == '/' && !holds(linux_path, '\\') &&
           to_utf16(linux_path, '/', u'\\', out, capacity);
}

bool linux_module_file_name(char16_t* out, std::size_t capacity) {
    char path[MAX_LINUX_PATH_BYTES];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink does not terminate, and a full buffer may mean a cut path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return false;
    }
    path[length] = 0;
    return handheld_path_of(path, out, capacity);
}

}  // namespace plat::detail
