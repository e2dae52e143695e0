// A file's full name: an absolute name as it is, any other in the program's folder.
#include "platform/files.h"
#include "platform/wide_string.h"

namespace plat {
namespace {

// A backslash first, or a drive, a colon and a backslash as desktop Windows writes them.
bool is_absolute(const char16_t* name) {
    if (name[0] == u'\\') {
        return true;
    }
    const char16_t drive = name[0];
    const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
    return letter && name[1] == u':' && name[2] == u'\\';
}

}  // namespace

std::size_t program_file_path(const char16_t* name, char16_t* out, std::size_t capacity) {
    if (name == nullptr || out == nullptr) {
        return 0;
    }
    if (is_absolute(name)) {
        return wide_copy(out, capacity, name) ? wide_length(name) : 0;
    }
    if (!module_file_name(out, capacity)) {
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
