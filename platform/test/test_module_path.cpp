// A program path chosen by the test, whose folder stands for a real folder on disk.
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/test/test_files.h"
#include "platform/wide_string.h"

namespace plat {
namespace {

// path counts only while chosen is true, and real_folder only while folder_length is above zero.
struct ModulePath {
    std::mutex lock;
    bool chosen = false;
    char16_t path[MAX_PATH_CHARS] = {};
    std::size_t folder_length = 0;  // up to and including the last backslash
    char real_folder[detail::MAX_LINUX_PATH_BYTES] = {};
};

ModulePath& module_path() {
    static ModulePath state;
    return state;
}

// Gives the length with the last backslash included, or 0 if there is none. For "\App\game.exe",
// 13 characters, it steps back over the 8 of the file name and returns 5.
std::size_t folder_length_of(const char16_t* path, std::size_t length) {
    while (length > 0 && path[length - 1] != u'\\') {
        --length;
    }
    return length;
}

// The comparison is exact, including case. As the folder ends in its backslash, "\AppData\x" is
// not taken to be inside "\App\".
bool in_folder(const ModulePath& state, const char16_t* path) {
    for (std::size_t i = 0; i < state.folder_length; ++i) {
        if (path[i] != state.path[i]) {
            return false;  // also where path ends first
        }
    }
    return state.folder_length > 0;
}

// The part after the folder, appended to the real folder with slashes.
bool map_into_folder(const ModulePath& state, const char16_t* rest, char* out,
                     std::size_t capacity) {
    // With the real folder "/tmp/t", a rest of "save\a.dat" becomes "/tmp/t/save/a.dat".
    const std::size_t used = std::strlen(state.real_folder);
    // Needs room for the slash and at least a terminator; this also keeps the capacity passed on
    // below from reaching zero.
    if (used + 1 >= capacity) {
        return false;
    }
    std::memcpy(out, state.real_folder, used);
    out[used] = '/';
    if (!detail::utf16_to_utf8(rest, out + used + 1, capacity - used - 1)) {
        return false;
    }
    // Working on bytes after the conversion is sound because UTF-8 never uses the backslash byte
    // inside a longer character. It starts past the real folder, whose own name must stay as
    // given.
    for (char* c = out + used + 1; *c != 0; ++c) {
        *c = *c == '\\' ? '/' : *c;
    }
    return true;
}

}  // namespace

bool module_file_name(char16_t* out, std::size_t capacity) {
    ModulePath& state = module_path();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.chosen) {
        return detail::linux_module_file_name(out, capacity);
    }
    const std::size_t length = wide_length(state.path);
    // An equal length is refused too, because the terminator needs a place of its own.
    if (length >= capacity) {
        return false;
    }
    std::memcpy(out, state.path, (length + 1) * sizeof(char16_t));
    return true;
}

namespace detail {

bool backend_map_path(const char16_t* path, char* out, std::size_t capacity) {
    ModulePath& state = module_path();
    std::lock_guard<std::mutex> guard(state.lock);
    // A chosen path without a real folder has folder length 0, so in_folder() is false and the
    // path takes the ordinary mapping.
    if (state.chosen && in_folder(state, path)) {
        return map_into_folder(state, path + state.folder_length, out, capacity);
    }
    return linux_path_of(path, out, capacity);
}

}  // namespace detail

namespace test {

void set_module_path(const char16_t* module_path_text, const char* real_folder) {
    ModulePath& state = module_path();
    std::lock_guard<std::mutex> guard(state.lock);
    // Cleared first, so that both early returns, for a null and for an overlong path, leave the
    // test program's own path in force.
    state.chosen = false;
    state.folder_length = 0;
    if (module_path_text == nullptr) {
        return;
    }
    const std::size_t length = wide_length(module_path_text);
    if (length >= MAX_PATH_CHARS) {
        return;
    }
    std::memcpy(state.path, module_path_text, (length + 1) * sizeof(char16_t));
    state.chosen = true;
    const std::size_t folder_bytes = real_folder == nullptr ? 0 : std::strlen(real_folder);
    // A null, empty or overlong real folder leaves the folder length at 0: module_file_name()
    // still gives the chosen path, but no file is redirected.
    if (folder_bytes > 0 && folder_bytes < sizeof state.real_folder) {
        std::memcpy(state.real_folder, real_folder, folder_bytes + 1);
        state.folder_length = folder_length_of(state.path, length);
    }
}

}  // namespace test
}  // namespace plat
