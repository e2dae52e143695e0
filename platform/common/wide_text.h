// Conversions of the game's 16-bit wide texts for the host system.
#pragma once

#include <string>

namespace plat {

// UTF-8 of a wide text (null gives the empty string); unpaired surrogates become U+FFFD.
std::string utf8_from_wide(const char16_t* text);
// True when both texts hold the same characters; null equals only null.
bool wide_equal(const char16_t* a, const char16_t* b);

}  // namespace plat
