// A file beside the program: its folder, from the program's own path, and the name.
#include "platform/files.h"
#include "platform/wide_string.h"

namespace plat {

std::size_t program_file_path(const char16_t* name, char16_t* out, std::size_t capacity) {
    if (name == nullptr || out == nullptr || !module_file_name(out, capacity)) {
        return 0;
    }
    std::size_t folder = wide_length(out);
    while (folder > 0 && out[folder - 1] != u'\\') {
        --folder;
    }
    const std::size_t length = wide_length(name);
    if (folder == 0 || folder + length >= capacity) {
        return 0;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        out[folder + i] = name[i];
    }
    return folder + length;
}

}  // namespace plat
