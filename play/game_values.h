// The values the play screen and the application share: modes, options, a game's progress and
// its saved game, sound keys and the ways a saved game comes back.
#pragma once

#include <cstdint>

#include "play/board.h"

namespace play {

using GameMode = std::int32_t;
constexpr GameMode MODE_ENDLESS_LINES = 1;
constexpr GameMode MODE_ACTION_LINES = 2;
constexpr GameMode MODE_ENDLESS_SHAPES = 3;
constexpr GameMode MODE_ACTION_SHAPES = 4;
constexpr std::int32_t MODE_COUNT = 4;

// Every table by mode has the four modes 1 to 4 only.
inline bool is_game_mode(std::int32_t mode) {
    return mode >= MODE_ENDLESS_LINES && mode <= MODE_ACTION_SHAPES;
}

// The shapes modes also match three of the four cells of a 2x2 square; any other value plays
// as a lines mode.
inline bool is_shapes_mode(GameMode mode) {
    return mode == MODE_ENDLESS_SHAPES || mode == MODE_ACTION_SHAPES;
}

struct GameOptions {
    std::int32_t sound_level;   // 0 to 5
    std::int32_t music_level;   // 0 to 5
    std::int32_t tap_mode;      // 1 to 3
    std::int32_t detail_level;  // 1 to 3
};

struct GameProgress {
    std::int32_t level;
    std::int32_t score;
    std::int32_t level_target;
    std::int32_t level_progress;
    std::int32_t time_capacity;
    std::int32_t time_left;

    bool operator==(const GameProgress&) const = default;
};

// The six values one by one, in their order.
inline constexpr std::int32_t GameProgress::*PROGRESS_FIELDS[] = {
    &GameProgress::level,          &GameProgress::score,         &GameProgress::level_target,
    &GameProgress::level_progress, &GameProgress::time_capacity, &GameProgress::time_left,
};

struct SavedCell {
    std::int32_t kind;
    std::int32_t bomb;

    bool operator==(const SavedCell&) const = default;
};

// One mode's saved game, cells in the order x + 8y. All 128 cell values zero: no saved game.
struct SavedGame {
    SavedCell saved_cells[BOARD_CELLS];
    GameProgress progress;

    bool operator==(const SavedGame&) const = default;
};

// Sound keys.
constexpr std::int32_t SOUND_REMOVE = 1;
constexpr std::int32_t SOUND_BLAST = 2;
constexpr std::int32_t SOUND_SELECT = 3;
constexpr std::int32_t SOUND_CRYSTAL = 5;
constexpr std::int32_t SOUND_CLICK = 6;
constexpr std::int32_t MUSIC_KEY = 9;

// How a saved game comes back: picked in the menu, or named for resumption at start-up.
constexpr std::int32_t RESTORE_FROM_MENU = 1;
constexpr std::int32_t RESTORE_AT_STARTUP = 2;

}  // namespace play
