// The game modes, the play states and the animation sequences that steer the play screen.
#pragma once

#include <cstdint>

namespace play {

using GameMode = std::int32_t;
constexpr GameMode MODE_ENDLESS_LINES = 1;
constexpr GameMode MODE_ACTION_LINES = 2;
constexpr GameMode MODE_ENDLESS_SHAPES = 3;
constexpr GameMode MODE_ACTION_SHAPES = 4;

// The shapes modes also match three of the four cells of a 2x2 square.
inline bool is_shapes_mode(GameMode mode) {
    return mode == MODE_ENDLESS_SHAPES || mode == MODE_ACTION_SHAPES;
}

using PlayState = std::int32_t;
constexpr PlayState STATE_READY = 1;
constexpr PlayState STATE_PICKED = 2;
constexpr PlayState STATE_HELP = 16;
constexpr PlayState STATE_BUSY = 0x10000000;

using SequenceKind = std::int32_t;
constexpr SequenceKind SEQ_SWAP = 1;
constexpr SequenceKind SEQ_FALL = 2;
constexpr SequenceKind SEQ_REMOVE = 4;
constexpr SequenceKind SEQ_LEVEL_INTRO = 5;
constexpr SequenceKind SEQ_LEVEL_END = 6;
constexpr SequenceKind SEQ_MESSAGE = 7;

}  // namespace play
