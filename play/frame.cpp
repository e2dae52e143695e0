// The play screen's frame: the picture by state and sequence, the head-up display, then the
// clocks of the level; and the still board with its random glints and the hint.
#include "layout/screen_layout.h"
#include "play/game_screen.h"
#include "play/random_draws.h"

namespace play {
namespace {

constexpr std::int32_t GLINT_CHANCE = 350;  // one frame in this many starts a random glint
constexpr std::int32_t HINT_GLOW_TOP = 4;

}  // namespace

std::int32_t GameScreen::process_frame(kit::Surface* surface) {
    if (state == STATE_HELP) {
        draw_board(surface);
        draw_help_page(surface);
    } else if (state == STATE_BUSY) {
        switch (sequence) {
            case SEQ_SWAP:
                animate_swap(surface);
                break;
            case SEQ_FALL:
                animate_fall(surface);
                break;
            case SEQ_REMOVE:
                animate_removal(surface);
                break;
            case SEQ_LEVEL_INTRO:
                animate_level_intro(surface);
                break;
            case SEQ_LEVEL_END:
                animate_level_end(surface);
                break;
            case SEQ_MESSAGE:
                draw_message_box(surface);
                break;
            default:
                break;
        }
    } else {
        draw_board(surface);
    }

    // The sequence may have ended in the help page, which covers the head-up display.
    if (state != STATE_HELP) {
        const layout::ScreenLayout& l = layout::game_layout();
        update_particles(surface);
        // Moves the game on: the bar may end the level or the game.
        const std::int32_t length = update_level_bar();
        draw_time_bar(surface, l.bar_pos.x, l.bar_pos.y, length);
        draw_clock(surface, l.clock_pos.x, l.clock_pos.y);
        draw_score(surface, l.score_pos.x, l.score_pos.y);
        draw_best_score(surface, l.best_pos.x, l.best_pos.y);
        draw_level(surface, l.level_pos.x, l.level_pos.y);
        draw_button_bar(surface);
    }

    run_timers();
    return 0;
}

std::int32_t GameScreen::draw_board(kit::Surface* surface) {
    kit::surface_blit_unscaled(surface, 0, 0, background_image, nullptr);
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            draw_cell(surface, x, y, 0, 0);
        }
    }

    // Moves the game on: now and then a glint starts on a random cell.
    if (plat::random_next() % GLINT_CHANCE == 1) {
        const std::int32_t gx = draw_below(BOARD_SIZE);
        const std::int32_t gy = draw_below(BOARD_SIZE);
        BoardCell& lucky = cell_at(board, gx, gy);
        lucky.glint_on = 1;
        lucky.glint_frame = 0;
    }

    if (hint_glow_frame < 0 || !on_board(hint_x, hint_y)) {
        return 0;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    BoardCell& hinted = cell_at(board, hint_x, hint_y);
    const bool crystal = hinted.kind == PIECE_CRYSTAL;
    kit::surface_blit_alpha(surface, hint_x * l.cell_size + l.selector_offset_x,
                            l.board_top + hint_y * l.cell_size, selector_image, nullptr,
                            selector_alpha, nullptr, 0, nullptr);
    if (!crystal) {
        // draw_cell left this piece out: it shows in its glowing variant instead.
        draw_hint_glow(surface, hint_x, hint_y);
        draw_bomb_overlay(surface, hint_x, hint_y, 0, 0);
        draw_glint(surface, hint_x, hint_y);
    }

    // Moves the game on: the glow steps toward its top, and back down once the hint is over.
    if (hint_active == 0 && hint_fading == 1) {
        hint_glow_frame -= 1;
        return 0;
    }
    if (hint_glow_frame < HINT_GLOW_TOP) {
        hint_glow_frame += 1;
    } else {
        hint_fading = 1;
    }
    if (!crystal && hinted.glint_on == 0) {
        // The hinted piece keeps glinting while its glow is up.
        hinted.glint_on = 1;
        hinted.glint_frame = 0;
    }
    return 0;
}

}  // namespace play
