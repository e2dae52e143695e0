// The play states, the animation sequences, the tap modes and the boxes that steer the play
// screen.
#pragma once

#include <cstdint>

#include "play/game_values.h"

namespace play {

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

// How the stylus swaps (the options' tap mode).
using TapMode = std::int32_t;
constexpr TapMode TAP_DIRECTIONAL = 1;
constexpr TapMode TAP_SELECT = 2;
constexpr TapMode TAP_DRAG = 3;

// The box shown in SEQ_MESSAGE.
using MessageKind = std::int32_t;
constexpr MessageKind MSG_CONFIRM_EXIT = 1;
constexpr MessageKind MSG_RESUME_OR_NEW = 2;
constexpr MessageKind MSG_GAME_OVER = 3;
constexpr MessageKind MSG_RESUME_OR_MENU = 4;

// The buttons of the button bar, left to right; also the index of button_lit.
constexpr std::int32_t BUTTON_MENU = 0;
constexpr std::int32_t BUTTON_HELP = 1;
constexpr std::int32_t BUTTON_HINT = 2;
constexpr std::int32_t BUTTON_EXIT = 3;
constexpr std::int32_t BUTTON_COUNT = 4;

}  // namespace play
