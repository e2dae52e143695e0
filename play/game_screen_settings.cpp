// Values the application hands to the play screen: the options, a best score, a saved game.
#include "layout/screen_layout.h"
#include "play/game_screen.h"

namespace play {

void GameScreen::set_options(std::int32_t sound_level, std::int32_t music_level,
                             std::int32_t tap_mode, std::int32_t detail_level) {
    options = {sound_level, music_level, tap_mode, detail_level};
}

// The table has the four modes only.
void GameScreen::set_best_score(std::int32_t of_mode, std::int32_t new_best) {
    if (is_game_mode(of_mode)) {
        best_score[of_mode - 1] = new_best;
    }
}

// A saved kind that no piece has, which only a file this program did not write can hold,
// leaves the built piece in its place, and only a colour piece carries a bomb: nothing later
// draws or matches a piece that cannot exist.
void GameScreen::restore_cell(std::int32_t /*mode*/, std::int32_t x, std::int32_t y,
                              std::int32_t kind, std::int32_t bomb) {
    if (!on_board(x, y) || kind < PIECE_EMPTY || kind > PIECE_CRYSTAL) {
        return;
    }
    BoardCell& cell = cell_at(board, x, y);
    cell.kind = kind;
    cell.bomb = bomb != 0 && is_colour(kind) ? 1 : 0;
    if (kind == PIECE_CRYSTAL) {
        cell.spin_frame = 0;  // a restored crystal spins from its first frame
    }
    if (cell.bomb != 0) {
        cell.bomb_frame = 0;  // and a bomb's overlay runs from the start
    }
}

void GameScreen::restore_progress(const GameProgress& saved) {
    level = saved.level;
    score = saved.score;
    level_target = saved.level_target;
    level_progress = saved.level_progress;
    time_capacity = saved.time_capacity;
    time_left = saved.time_left;
    keep_level_values_playable();
}

// Our own saved games always hold a level from 1 and that level's own target and capacity.
// A file that holds a level below 1 plays level 1 with level 1's values; a target or capacity
// smaller than the bar is wide, which would leave the bar's divisor at 0 or below, is replaced
// by the level's own value. Every other value stands as saved.
void GameScreen::keep_level_values_playable() {
    const bool level_known = level >= 1;
    if (!level_known) {
        level = 1;
    }
    const std::int32_t saved_target = level_target;
    const std::int32_t saved_capacity = time_capacity;
    set_level_targets();
    const std::int32_t bar_width = layout::game_layout().bar_width;
    if (level_known && saved_target >= bar_width) {
        level_target = saved_target;
    }
    if (level_known && saved_capacity >= bar_width) {
        time_capacity = saved_capacity;
    }
}

}  // namespace play
