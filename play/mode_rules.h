// What sets the four modes apart while a game runs: what the bar shows, how a level's target and
// capacity grow, how fast the time drains, and what a point and a hint are worth in time.
#pragma once

#include <cstdint>

#include "play/game_values.h"

namespace play {

// Idle time after which the board shows a move by itself and the hint button costs nothing.
constexpr std::int32_t FREE_HINT_AFTER_MS = 10000;

struct ModeRules {
    bool bar_shows_progress;          // else the time bar, which ends the game when it runs out
    std::int32_t target_per_level;    // level_target = L * (L + 10) * this
    std::int32_t capacity_per_level;  // time_capacity = L * this
    std::int32_t time_per_point;      // time_left won by a point
    std::int32_t drain_per_level_sq;  // time_left lost per millisecond, times L * L
    std::int32_t hint_time_price;     // time_left a hint costs per 10 ms asked before it is free
};

// By mode; entry 0 serves any other value, which only a screen before its first game holds.
constexpr ModeRules MODE_RULES[MODE_COUNT + 1] = {
    {false, 500, 2500000, 500, 6, 500},    // no mode
    {true, 500, 2500000, 500, 6, 500},     // MODE_ENDLESS_LINES
    {false, 500, 2500000, 1000, 3, 500},   // MODE_ACTION_LINES
    {true, 1000, 5000000, 500, 6, 500},    // MODE_ENDLESS_SHAPES
    {false, 1000, 5000000, 500, 6, 1000},  // MODE_ACTION_SHAPES
};

inline const ModeRules& mode_rules(GameMode mode) {
    return MODE_RULES[is_game_mode(mode) ? mode : 0];
}

}  // namespace play
