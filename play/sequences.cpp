// The animation sequences: each call draws one frame and moves its sequence on by one step.
// Every sequence counts frames, never time.
#include <cstdio>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "play/game_screen.h"
#include "play/random_draws.h"
#include "play/saturate.h"

namespace play {
namespace {

constexpr std::int32_t SWAP_FRAMES = 5;
constexpr std::int32_t CLEAR_GLOW_FRAMES = 5;
constexpr std::int32_t CLEAR_GLOW_TOP = 4;
constexpr std::int32_t LANDED = BOARD_SIZE - 1;

void draw_background(kit::Surface* surface, kit::Surface* background) {
    kit::surface_blit_unscaled(surface, 0, 0, background, nullptr);
}

layout::LayoutPoint fall_offset(std::int32_t frame) {
    return layout::game_layout().fall_steps[frame % 2 == 0 ? 0 : 1];
}

// From the first column under way, the next one still waiting with pieces to take starts.
void start_next_column(std::int32_t (&active)[BOARD_SIZE],
                       const std::int32_t (&count)[BOARD_SIZE]) {
    std::int32_t x = 0;
    while (x < BOARD_SIZE && active[x] != 1) {
        ++x;
    }
    for (; x < BOARD_SIZE; ++x) {
        if (active[x] == 0 && count[x] != 0) {
            active[x] = 1;
            return;
        }
    }
}

}  // namespace

std::int32_t GameScreen::animate_swap(kit::Surface* surface) {
    draw_background(surface, background_image);
    const layout::ScreenLayout& l = layout::game_layout();
    const std::int32_t f =
        sequence_frame < 0 ? 0 : (sequence_frame >= SWAP_FRAMES ? SWAP_FRAMES - 1 : sequence_frame);
    const std::int32_t s = l.swap_steps[f];
    std::int32_t adx = 0;
    std::int32_t ady = 0;
    if (picked_x == partner_x) {
        if (picked_y > partner_y) {
            ady = -s;
        } else if (picked_y < partner_y) {
            ady = s;
        }
    } else {
        adx = picked_x > partner_x ? -s : s;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            if (x == picked_x && y == picked_y) {
                draw_cell(surface, x, y, adx, ady);
            } else if (x == partner_x && y == partner_y) {
                draw_cell(surface, x, y, -adx, -ady);
            } else {
                draw_cell(surface, x, y, 0, 0);
            }
        }
    }

    sequence_frame += 1;
    if (sequence_frame != SWAP_FRAMES) {
        return 0;
    }
    if (try_swap(picked_x, picked_y, partner_x, partner_y) == 1) {
        // The rules have started the removal. Should they ever stand a swap without one, the
        // board is left as it is rather than sliding forever.
        if (state == STATE_BUSY && sequence == SEQ_SWAP) {
            swap_back = 0;
            set_state(STATE_READY);
        }
        return 0;
    }
    if (swap_back == 0) {
        // The cells now hold each other's pieces: the same slide shows them going back.
        sequence_frame = 0;
        swap_back = 1;
        return 0;
    }
    picked_x = picked_y = partner_x = partner_y = -1;
    swap_back = 0;
    set_state(STATE_READY);
    return 0;
}

// Blasted pieces go all at once; then the pieces of a colour clear glow together and go one a
// frame; then the rest go one a frame. The fall takes the holes from there.
std::int32_t GameScreen::animate_removal(kit::Surface* surface) {
    draw_background(surface, background_image);
    draw_all_but_blasted(surface);
    if (any_blast_pending()) {
        take_blasted_pieces();
        return 0;
    }
    if (any_colour_clear_pending()) {
        glow_cleared_pieces(surface);
        if (sequence_frame < CLEAR_GLOW_FRAMES) {
            sequence_frame += 1;
            return 0;
        }
        if (take_next_cleared_piece()) {
            return 0;
        }
    } else if (take_flagged_pieces(surface)) {
        return 0;
    }
    start_fall();
    return 0;
}

void GameScreen::draw_all_but_blasted(kit::Surface* surface) {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const BoardCell& cell = cell_at(board, x, y);
            if (cell.flagged == 1 && cell.blast == 1) {
                continue;  // blasted pieces vanish at once
            }
            draw_cell(surface, x, y, 0, 0);
        }
    }
}

// The piece leaves unless it stays as a new bomb or crystal; true when it left.
bool GameScreen::take_piece(std::int32_t x, std::int32_t y) {
    if (resolve_removed_cell(x, y) != 1) {
        return false;
    }
    clear_cell(x, y);
    retire_match_records();
    return true;
}

void GameScreen::take_blasted_pieces() {
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
            BoardCell& cell = cell_at(board, x, y);
            if (cell.flagged != 1 || cell.blast != 1 || cell.removal_frame != 0) {
                continue;
            }
            spawn_stars(x, y, 9);
            take_piece(x, y);
            cell.blast = 0;
        }
    }
}

// Each cleared piece's glow rises to its top frame and holds there.
void GameScreen::glow_cleared_pieces(kit::Surface* surface) {
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
            BoardCell& cell = cell_at(board, x, y);
            if (cell.flagged != 1 || cell.colour_cleared != 1) {
                continue;
            }
            if (cell.removal_frame < CLEAR_GLOW_TOP) {
                cell.removal_frame += 1;
            }
            if (is_colour(cell.kind) && cell.removal_frame >= 0 &&
                cell.removal_frame < light_frames[cell.kind].frame_count &&
                cell.removal_frame < images::MAX_FRAMES) {
                const images::FrameSet::Frame& glow =
                    light_frames[cell.kind].frames[cell.removal_frame];
                kit::surface_blit_alpha(surface, x * l.cell_size, l.board_top + y * l.cell_size,
                                        glow.colour, nullptr, glow.alpha, nullptr, 0, nullptr);
            }
        }
    }
}

// The next cleared piece in the removal order goes; false when none is left.
bool GameScreen::take_next_cleared_piece() {
    for (const CellPosition& at : removal_order) {
        if (!on_board(at.x, at.y)) {
            continue;
        }
        const BoardCell& cell = cell_at(board, at.x, at.y);
        if (cell.flagged != 1 || cell.colour_cleared != 1) {
            continue;
        }
        spawn_stars(at.x, at.y, 18);
        if (take_piece(at.x, at.y)) {
            play_effect(SOUND_REMOVE);
        }
        sequence_frame += 1;
        return true;
    }
    return false;
}

// One piece leaves per frame: each shows its removal for two frames, and the next one begins
// in the frame in which the one before it goes. True while a piece is still on its way out.
bool GameScreen::take_flagged_pieces(kit::Surface* surface) {
    for (const CellPosition& at : removal_order) {
        if (!on_board(at.x, at.y)) {
            continue;
        }
        BoardCell& cell = cell_at(board, at.x, at.y);
        if (cell.flagged != 1) {
            continue;
        }
        if (cell.removal_frame == 0) {
            play_effect(SOUND_REMOVE);
        }
        draw_removal_glow(surface, at.x, at.y, cell.removal_frame);
        cell.removal_frame += 1;
        if (cell.removal_frame < 2) {
            return true;
        }
        take_piece(at.x, at.y);
    }
    return false;
}

// Every piece has gone: the shadow board shows the board after the fall, and the first column
// with holes starts to fall.
void GameScreen::start_fall() {
    sequence_frame = 0;
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        column_count[x] = count_empty_in_column(x);
        column_active[x] = 0;
    }
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        if (column_count[x] != 0) {
            column_active[x] = 1;
            break;
        }
    }
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        shadow_board[i] = board[i];
    }
    settle_columns(shadow_board);
    refill_with_move(shadow_board);
    sequence = SEQ_FALL;
    set_state(STATE_BUSY);
}

std::int32_t GameScreen::animate_fall(kit::Surface* surface) {
    draw_background(surface, background_image);
    const std::int32_t f = sequence_frame;

    if (f % 2 == 0) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            if (column_active[x] != 1) {
                continue;
            }
            std::int32_t hole = BOARD_SIZE - 1;
            while (hole >= 0 && cell_at(board, x, hole).kind != PIECE_EMPTY) {
                --hole;
            }
            if (hole >= 0) {
                const BoardCell risen = cell_at(board, x, hole);
                for (std::int32_t y = hole; y > 0; --y) {
                    cell_at(board, x, y) = cell_at(board, x, y - 1);
                }
                BoardCell entering = risen;
                nth_new_cell(shadow_board, entering, column_count[x], x);
                cell_at(board, x, 0) = entering;
                if (entering.kind == PIECE_EMPTY) {
                    // The shadow column has no piece for this hole (it always has one when the
                    // removal prepared it): stop the column instead of falling forever.
                    column_count[x] = 0;
                    continue;
                }
            }
            column_count[x] = count_empty_in_column(x);
        }
        start_next_column(column_active, column_count);

        bool settled = true;
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            settled = settled && column_count[x] == 0;
        }
        if (settled) {
            if (find_matches()) {
                collect_matches();
                sequence = SEQ_REMOVE;
                sequence_frame = 0;
                set_state(STATE_BUSY);
            } else {
                set_state(STATE_READY);
            }
        }
    }

    const layout::LayoutPoint step = fall_offset(f);
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const bool falling = column_active[x] == 1 && y <= lowest_empty_row(x, column_count[x]);
            if (falling) {
                draw_cell(surface, x, y, step.x, step.y);
            } else {
                draw_cell(surface, x, y, 0, 0);
            }
        }
    }
    sequence_frame += 1;
    return 0;
}

std::int32_t GameScreen::animate_level_intro(kit::Surface* surface) {
    draw_background(surface, background_image);
    const layout::ScreenLayout& l = layout::game_layout();

    if (sequence_frame % 2 == 0) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            if (column_active[x] == 1 && column_count[x] < LANDED) {
                column_count[x] += 1;
                if (column_count[x] == LANDED) {
                    play_effect(SOUND_REMOVE);
                }
            }
        }
        start_next_column(column_active, column_count);

        bool landed = true;
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            landed = landed && column_count[x] >= LANDED;
        }
        if (landed) {
            const bool help_seen = app == nullptr || app->fetch_help_shown(mode) != 0;
            if (help_seen) {
                set_state(STATE_READY);
            } else {
                return_state = STATE_READY;
                set_state(STATE_HELP);
                app->store_help_shown(mode);
            }
        }
    }

    const layout::LayoutPoint step = fall_offset(sequence_frame);
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const std::int32_t n = column_count[x];
            if (n >= LANDED) {
                draw_cell(surface, x, y, 0, 0);
            } else if (column_active[x] == 1 && n >= y) {
                // The column's bottom piece leads; the others follow one row apart.
                draw_piece_at(surface, x, BOARD_SIZE - 1 - y, x, n - y, step.x, step.y);
            }
        }
    }

    char caption[32];
    std::snprintf(caption, sizeof caption, "LEVEL : %d", static_cast<int>(level));
    char16_t text[32];
    std::size_t i = 0;
    for (; caption[i] != '\0'; ++i) {
        text[i] = static_cast<char16_t>(caption[i]);
    }
    text[i] = u'\0';
    draw_text(image_store, surface, l.caption_pos.x, l.caption_pos.y, text_font, text);

    sequence_frame += 1;
    return 0;
}

std::int32_t GameScreen::animate_level_end(kit::Surface* surface) {
    draw_background(surface, background_image);
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            draw_cell(surface, x, y, 0, 0);
        }
    }

    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        const CellPosition at = removal_order[i];
        if (!on_board(at.x, at.y)) {
            continue;
        }
        BoardCell& cell = cell_at(board, at.x, at.y);
        if (cell.kind == PIECE_EMPTY) {
            continue;
        }
        draw_removal_glow(surface, at.x, at.y, cell.removal_frame);
        cell.removal_frame += 1;
        if (cell.removal_frame >= 2) {
            if (cell.bomb == 1 && is_colour(cell.kind)) {
                special_tally[cell.kind] += 1;
            }
            if (cell.kind == PIECE_CRYSTAL) {
                special_tally[PIECE_CRYSTAL] += 1;
            }
            clear_cell(at.x, at.y);
            if (i % 2 == 0) {
                play_effect(SOUND_REMOVE);
            }
        }
        return 0;
    }

    // The board is empty: the next level is built now, with the specials the last one held.
    build_board();
    for (const CellPosition& at : removal_order) {
        if (!on_board(at.x, at.y)) {
            continue;
        }
        BoardCell& cell = cell_at(board, at.x, at.y);
        if (is_colour(cell.kind) && special_tally[cell.kind] > 0) {
            cell.bomb = 1;
            cell.bomb_frame = 0;
            special_tally[cell.kind] -= 1;
        }
    }
    // A board of bombs alone has no place for a crystal, and the search below would never end.
    bool free_cell = false;
    for (const BoardCell& cell : board) {
        free_cell = free_cell || cell.bomb != 1;
    }
    for (std::int32_t c = 0; free_cell && c < special_tally[PIECE_CRYSTAL]; ++c) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        do {
            x = draw_below(BOARD_SIZE);
            y = draw_below(BOARD_SIZE);
        } while (cell_at(board, x, y).bomb == 1);
        BoardCell& cell = cell_at(board, x, y);
        cell.kind = PIECE_CRYSTAL;
        cell.spin_frame = 0;
    }

    level = saturating_add(level, 1);
    set_level_targets();
    level_progress = 0;
    drain_tick = plat::tick_count();
    time_left = time_capacity / 2;

    start_level_intro();
    return 0;
}

}  // namespace play
