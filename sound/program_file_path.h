// Full names of the sound files beside the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace sound {

// Capacity of a sound's full file name, terminator included.
constexpr std::size_t SOUND_PATH_CHARS = plat::MAX_PATH_CHARS;

// A name beginning with a backslash is taken as it is; any other is put in the program's folder.
// Returns the length of out (which holds SOUND_PATH_CHARS), or 0 when no name can be made.
std::size_t program_file_path(char16_t* out, const char16_t* name);

}  // namespace sound
