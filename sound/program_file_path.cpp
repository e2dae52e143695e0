#include "sound/program_file_path.h"

#include "platform/files.h"

namespace sound {

namespace {

std::size_t text_length(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    return length;
}

}  // namespace

std::size_t program_file_path(char16_t* out, const char16_t* name) {
    if (out == nullptr || name == nullptr) {
        return 0;
    }
    std::size_t name_length = text_length(name);
    std::size_t folder_length = 0;
    if (name[0] != u'\\') {
        if (!plat::module_file_name(out, SOUND_PATH_CHARS)) {
            return 0;
        }
        std::size_t program_length = text_length(out);
        while (program_length > 0 && out[program_length - 1] != u'\\') {
            --program_length;
        }
        if (program_length == 0) {
            return 0;
        }
        folder_length = program_length;
    }
    if (folder_length + name_length >= SOUND_PATH_CHARS) {
        return 0;
    }
    for (std::size_t i = 0; i <= name_length; ++i) {
        out[folder_length + i] = name[i];
    }
    return folder_length + name_length;
}

}  // namespace sound
