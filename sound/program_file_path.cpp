/*
 * Copies a backslash-led name whole, hands any other to the platform layer, and returns 0 for null
 * arguments or a failed copy.
 */
#include "sound/program_file_path.h"

#include "platform/files.h"
#include "platform/wide_string.h"

namespace sound {

std::size_t program_file_path(char16_t* out, const char16_t* name) {
    if (out == nullptr || name == nullptr) {
        return 0;
    }
    if (name[0] == u'\\') {
        return plat::wide_copy(out, SOUND_PATH_CHARS, name) ? plat::wide_length(name) : 0;
    }
    return plat::program_file_path(name, out, SOUND_PATH_CHARS);
}

}  // namespace sound
