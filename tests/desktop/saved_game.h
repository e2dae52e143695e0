// The first mode's saved game in a settings file: a file to start from, what the game holds,
// and a move on its board, as a player finds one in the lines modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace desktop_test {

using Bytes = testkit::Bytes;
using testkit::le32;
using testkit::put_le32;

// Sound and music on, the tap mode and detail level given, and a saved endless-lines game on a
// fixed board with no line on it, not named for resumption.
Bytes first_settings(std::int32_t tap_mode, std::int32_t resume_mode);

std::int32_t saved_score(const Bytes& settings);
std::int32_t saved_tap_mode(const Bytes& settings);
std::vector<std::int32_t> saved_kinds(const Bytes& settings);

struct Move {
    std::int32_t x1, y1, x2, y2;
};
// The first swap, row by row, of two side-by-side pieces that lines up three of a colour.
bool first_move(const Bytes& settings, Move* move);
std::string to_string(const Move& move);

}  // namespace desktop_test
