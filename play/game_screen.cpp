// The play screen object: its starting values, the start and restore of a game, saving it, and
// the ways to the rest of the program.
#include "play/game_screen.h"

#include <new>
#include <utility>

#include "images/glow.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "play/random_draws.h"

namespace play {
namespace {

// A fresh, empty font table; one left from an earlier init is emptied instead.
void make_font_table(images::ImageStore* store, BitmapFont*& font) {
    if (font != nullptr) {
        free_font(store, font);
        return;
    }
    font = new (std::nothrow) BitmapFont;
    clear_font(store, font);  // a table that could not be had stays null and draws nothing
}

void drop_font_table(images::ImageStore* store, BitmapFont*& font) {
    free_font(store, font);
    delete font;
    font = nullptr;
}

// What a new and a restored game both start from: nothing picked, no particles, no hint, no
// records, no button lit.
void clear_play_fields(GameScreen& screen) {
    screen.picked_x = -1;
    screen.picked_y = -1;
    screen.partner_x = -1;
    screen.partner_y = -1;
    screen.swap_back = 0;
    screen.particle_count = 0;
    for (Particle& particle : screen.particles) {
        particle = {};
    }
    screen.hint_x = -1;
    screen.hint_y = -1;
    // A hint still up from the last game would hold off this game's first idle hint.
    screen.hint_active = 0;
    screen.hint_glow_frame = -1;
    screen.hint_fading = 0;
    screen.clear_match_records();
    for (std::int32_t& lit : screen.button_lit) {
        lit = 0;
    }
}

void key_control_off(GameScreen& screen) {
    screen.cursor_x = -1;
    screen.cursor_y = -1;
    screen.key_control = 0;
    screen.cursor_in_bar = 0;
    screen.cursor_moved = 0;
}

}  // namespace

GameScreen::GameScreen() {
    clear_match_records();
}

void GameScreen::init(images::ImageStore* store, PlayHost* host) {
    app = host;
    image_store = store;
    for (BoardCell& cell : board) {
        cell.kind = PIECE_EMPTY;
    }
    seed_generator();
    images::create_dodge_table();  // without it the glows are simply not drawn

    // Row by row, then 63 exchanges; the order serves every game of the run.
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        removal_order[i] = {i % BOARD_SIZE, i / BOARD_SIZE};
    }
    for (std::int32_t i = 0; i < BOARD_CELLS - 1; ++i) {
        std::swap(removal_order[i], removal_order[draw_below(BOARD_CELLS)]);
    }

    for (kit::Surface*& star : star_images) {
        star = nullptr;
    }
    for (auto& page : help_images) {
        page[0] = nullptr;
        page[1] = nullptr;
    }
    make_font_table(store, text_font);
    make_font_table(store, highlight_font);
    make_font_table(store, score_font);
    for (std::int32_t& best : best_score) {
        best = 0;
    }
    clear_match_records();  // the first board's build reads them
}

// The surfaces of the fonts are the fonts' own; the image store frees every other picture.
void GameScreen::release() {
    drop_font_table(image_store, text_font);
    drop_font_table(image_store, highlight_font);
    drop_font_table(image_store, score_font);
    images::free_dodge_table();
}

// The columns drop in one after the other, from the left, over the next frames.
void GameScreen::start_level_intro() {
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        column_active[x] = x == 0 ? 1 : 0;
        column_count[x] = -1;
    }
    sequence_frame = 0;
    sequence = SEQ_LEVEL_INTRO;
    set_state(STATE_BUSY);
}

void GameScreen::new_game(GameMode new_mode) {
    set_mode(new_mode);
    build_board();

    start_level_intro();

    clear_play_fields(*this);

    level = 1;
    score = 0;
    set_level_targets();
    level_progress = 0;
    drain_tick = plat::tick_count();
    time_left = time_capacity / 2;  // the bar starts half full
    reset_idle_timer();
    moved_since_hint = 1;

    key_control_off(*this);
}

// The level values, the drain and the idle time come with the saved game and the answer to
// the box; the column fields belong to the level intro, which a restored game does not play.
void GameScreen::begin_restore(GameMode new_mode, std::int32_t how) {
    set_mode(new_mode);
    build_board();
    clear_play_fields(*this);
    message = how == RESTORE_FROM_MENU ? MSG_RESUME_OR_NEW : MSG_RESUME_OR_MENU;
    // The box is a sequence too: like every sequence, it starts from its first frame.
    sequence_frame = 0;
    sequence = SEQ_MESSAGE;
    set_state(STATE_BUSY);
    moved_since_hint = 1;
    key_control_off(*this);
}

void GameScreen::set_state(PlayState new_state) {
    state = new_state;
}

void GameScreen::set_mode(GameMode new_mode) {
    mode = new_mode;
}

// No result is looked at: a file that cannot be written keeps the values in the store, which
// writes the whole file again when the program ends.
void GameScreen::save_game() {
    if (app == nullptr) {
        return;
    }
    const bool has_best = is_game_mode(mode);
    if (has_best && score > best_score[mode - 1]) {
        best_score[mode - 1] = score;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const BoardCell& cell = cell_at(board, x, y);
            app->store_saved_cell(mode, x, y, cell.kind, cell.bomb);
        }
    }
    app->store_saved_progress(mode, progress());
    if (has_best) {
        app->store_best_score(mode, best_score[mode - 1]);
    }
    app->save_settings();
}

GameProgress GameScreen::progress() const {
    return {level, score, level_target, level_progress, time_capacity, time_left};
}

void GameScreen::build_board() {
    std::int32_t blasts = 0;
    play::build_board(board, mode, current_records(match_records, match_count), blasts);
    play_blasts(blasts);
}

void GameScreen::seed_generator() {
    plat::random_seed(plat::tick_count());
}

void GameScreen::play_effect(std::int32_t key) {
    if (app != nullptr) {
        app->play_effect(key);
    }
}

}  // namespace play
