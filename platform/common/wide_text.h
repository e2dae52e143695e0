// Conversions of the game's 16-bit wide texts for the host system.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wide_string.h"

namespace plat {

// UTF-8 of a wide text (null gives the empty string); unpaired surrogates become U+FFFD.
std::string utf8_from_wide(const char16_t* text);
// The UTF-8 bytes of one code point (at most U+10FFFF) into bytes; returns how many, 1 to 4.
std::size_t encode_utf8(char32_t code, char bytes[4]);

}  // namespace plat
