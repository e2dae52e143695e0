// What the file functions share between the two backends, and what each backend supplies.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace plat::detail {

// Every UTF-16 unit of a handheld path can take up to three bytes of UTF-8.
constexpr std::size_t MAX_LINUX_PATH_BYTES = MAX_PATH_CHARS * 3;

// Text conversions; false on broken text or when the result (terminator included) does not fit.
bool utf16_to_utf8(const char16_t* text, char* out, std::size_t capacity);
bool utf8_to_utf16(const char* text, char16_t* out, std::size_t capacity);

// "\a\b" to "/a/b"; false unless the path starts with a backslash.
bool linux_path_of(const char16_t* path, char* out, std::size_t capacity);
// "/a/b" to "\a\b"; false when a component holds a real backslash, which the handheld form
// cannot tell from a separator.
bool handheld_path_of(const char* linux_path, char16_t* out, std::size_t capacity);

// The running program's path in the handheld's form, from /proc/self/exe.
bool linux_module_file_name(char16_t* out, std::size_t capacity);

// Where file_replace can be cut short, in the order it passes them.
enum class ReplaceStage { None, Create, Write, Sync, Rename, SyncFolder };
struct ReplaceCut {
    ReplaceStage stage;
    std::size_t bytes;  // at Write: the bytes that reach the new file first
    int error;          // the system's reason the cut replace gives
};

// Supplied by each backend:
// the Linux path at which a handheld path is found;
bool backend_map_path(const char16_t* path, char* out, std::size_t capacity);
// true when the backend will not open or create this file;
bool backend_refuses_open(const char16_t* path);
// true when the backend will not open this file for writing (as a read-only file);
bool backend_refuses_write(const char16_t* path);
// where the next replace stops as if the power failed (stage None: nowhere); taken once.
ReplaceCut backend_take_replace_cut();

}  // namespace plat::detail
