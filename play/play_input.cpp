// The stylus and the keys on the play screen: picks, swaps, the button bar, the help page and
// the answers to a box.
#include "layout/screen_layout.h"
#include "play/game_screen.h"
#include "play/mode_rules.h"
#include "play/saturate.h"

namespace play {
namespace {

// Taken off level_progress when a hint is charged, with a floor of zero: 2500 becomes 1500, and
// 400 becomes 0.
constexpr std::int32_t HINT_PROGRESS_PRICE = 1000;

// Takes 64 bits because the drag distances are differences of two 32-bit values; negating one of
// those cannot overflow here.
std::int64_t magnitude(std::int64_t v) {
    return v < 0 ? -v : v;
}

// Which of the five keys the play screen knows a key is; the first entry it equals decides,
// so one key never acts twice.
enum KeyAction { ACTION_NONE, ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT, ACTION_START };

KeyAction key_action(std::uint32_t key, const kit::KeyList& keys) {
    if (key == keys.keys[kit::KEY_UP]) {
        return ACTION_UP;
    }
    if (key == keys.keys[kit::KEY_DOWN]) {
        return ACTION_DOWN;
    }
    if (key == keys.keys[kit::KEY_LEFT]) {
        return ACTION_LEFT;
    }
    if (key == keys.keys[kit::KEY_RIGHT]) {
        return ACTION_RIGHT;
    }
    if (key == keys.keys[kit::KEY_START]) {
        return ACTION_START;
    }
    return ACTION_NONE;
}

// Rows count downwards, so down is +1 and up is -1. Start and unknown keys give 0, 0, which lets
// key_up work out the step before it looks at the state.
void step_of(KeyAction action, std::int32_t& dx, std::int32_t& dy) {
    dx = action == ACTION_RIGHT ? 1 : (action == ACTION_LEFT ? -1 : 0);
    dy = action == ACTION_DOWN ? 1 : (action == ACTION_UP ? -1 : 0);
}

bool is_direction(KeyAction action) {
    return action == ACTION_UP || action == ACTION_DOWN || action == ACTION_LEFT ||
           action == ACTION_RIGHT;
}

}  // namespace

// A damaged settings file may name any tap mode; the stylus then plays as the default mode
// does, so the board can always be played.
TapMode GameScreen::tap_mode() const {
    const TapMode m = options.tap_mode;
    return m == TAP_DIRECTIONAL || m == TAP_SELECT || m == TAP_DRAG ? m : TAP_SELECT;
}

bool GameScreen::holds_piece_at(std::int32_t x, std::int32_t y) const {
    // The range test has to come first: picks and cursors hold -1 when unset, and cell_at would
    // otherwise be asked for a cell outside the board.
    return on_board(x, y) && cell_at(board, x, y).kind != PIECE_EMPTY;
}

void GameScreen::reset_hint() {
    hint_x = -1;
    hint_y = -1;
    hint_glow_frame = -1;
    hint_active = 0;
    hint_fading = 0;
    // Idle time short of the free hint keeps counting: a pick at 4000 ms leaves it running, while
    // one at 10001 ms starts it again from the hint that was just taken down.
    if (idle_ms > FREE_HINT_AFTER_MS) {
        reset_idle_timer();
    }
}

// Both cells must be pieces side by side, or the swap would slide something off the board or
// into a hole.
bool GameScreen::start_swap(std::int32_t x, std::int32_t y) {
    if (!holds_piece_at(picked_x, picked_y) || !holds_piece_at(x, y) ||
        !are_neighbours(picked_x, picked_y, x, y)) {
        return false;
    }
    // The swap runs between the picked cell, which stays set, and this partner. In the busy state
    // with SEQ_SWAP both input handlers ignore picks and buttons until the state changes. A
    // refused swap has changed nothing, so callers need not undo anything.
    partner_x = x;
    partner_y = y;
    sequence = SEQ_SWAP;
    sequence_frame = 0;
    set_state(STATE_BUSY);
    return true;
}

void GameScreen::request_hint(bool by_stylus) {
    // Only the first hint after a move is charged; the flag is cleared below, so asking again for
    // the same position is free.
    if (moved_since_hint != 0) {
        if (time_left > 0) {
            // Priced in 64 bits and saturated, so no idle time can overflow the time left.
            const std::int64_t unit = mode_rules(mode).hint_time_price;
            // The earlier the request, the higher the price. After 4000 ms idle the bracket is
            // (10000 - 4000) / 10 = 600, and at a price of 500 that takes 300000 off time_left.
            const std::int64_t bracket = (FREE_HINT_AFTER_MS - idle_ms) / 10;
            time_left = saturating_add(time_left, -bracket * unit);
        }
        if (level_progress > 0) {
            level_progress -= HINT_PROGRESS_PRICE;
            if (level_progress < 0) {
                level_progress = 0;
            }
        }
        moved_since_hint = 0;
    }
    // Time that is below zero at this point gets no hint, but the idle count still starts again.
    if (time_left >= 0 && level_progress >= 0) {
        if (by_stylus) {
            // Lit for the stylus only, because stylus_up lets go of a held hint by finding this
            // button lit. A key has no such release.
            button_lit[BUTTON_HINT] = 1;
        }
        show_hint();
    }
    reset_idle_timer();
}

void GameScreen::drop_pick() {
    // With no pick the coordinates are -1 and there is no mark to clear. The state is left alone,
    // so a caller in STATE_PICKED must also set STATE_READY, as unpick_cell does.
    if (on_board(picked_x, picked_y)) {
        cell_at(board, picked_x, picked_y).picked = 0;
    }
    picked_x = -1;
    picked_y = -1;
}

// Going back from the help page or the exit box: only a state in which the player can play,
// and the picked state only while there is a pick.
PlayState GameScreen::state_to_return_to() const {
    if (return_state == STATE_PICKED && on_board(picked_x, picked_y)) {
        return STATE_PICKED;
    }
    return STATE_READY;
}

// The menu, help and exit buttons act alike by stylus and by key; the hint does not.
void GameScreen::fire_button(std::int32_t button) {
    switch (button) {
        case BUTTON_MENU:
            leave_for_menu();
            break;
        case BUTTON_HELP:
            // Must be read before set_state replaces it; state_to_return_to needs it when the page
            // closes.
            return_state = state;
            set_state(STATE_HELP);
            break;
        case BUTTON_EXIT:
            open_exit_box();
            break;
        default:
            break;
    }
}

void GameScreen::open_exit_box() {
    // Saved first, since the state becomes busy below. The busy state together with SEQ_MESSAGE is
    // what makes stylus_up and key_up send their input to answer_message_box, and message tells it
    // which question is open.
    return_state = state;
    message = MSG_CONFIRM_EXIT;
    sequence = SEQ_MESSAGE;
    set_state(STATE_BUSY);
}

void GameScreen::leave_for_menu() {
    // The game is saved before the host is told to leave, while the board and mode are still those
    // of this game.
    save_game();
    if (app != nullptr) {
        app->return_to_menu();
    }
}

std::int32_t GameScreen::button_at(std::int32_t x, std::int32_t y) const {
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t i = 0; i < BUTTON_COUNT; ++i) {
        if (point_in_rect(x, y, l.button_x[i], l.button_y, l.button_width, l.button_height) != 0) {
            return i;
        }
    }
    return -1;
}

std::int32_t GameScreen::stylus_down(std::int32_t x, std::int32_t y) {
    // A stylus press ends key control and forgets the cursor, so the next direction key only
    // places it at the top left cell again.
    if (key_control != 0) {
        key_control = 0;
        cursor_x = -1;
        cursor_y = -1;
        cursor_in_bar = 0;
    }
    if (state == STATE_READY) {
        std::int32_t cx = 0;
        std::int32_t cy = 0;
        const bool on_piece = cell_at_point(x, y, cx, cy) != 0;
        switch (tap_mode()) {
            case TAP_DIRECTIONAL:
                // Nothing is picked on the press in this mode; stylus_up finds both cells from the
                // point of release.
                if (on_piece) {
                    reset_hint();
                }
                break;
            case TAP_SELECT:
                if (on_piece) {
                    play_effect(SOUND_SELECT);
                    // The piece is marked but the state stays ready, so stylus_move can still
                    // carry the pick to another piece. The release makes it final.
                    pick_cell(cx, cy);
                    reset_hint();
                }
                break;
            default:  // TAP_DRAG
                if (on_piece) {
                    pick_cell(cx, cy);
                    // The release measures the drag from this point, not from the middle of the
                    // cell.
                    press_x = x;
                    press_y = y;
                    reset_hint();
                } else {
                    // Without this a pick left by an earlier, too short drag would still be set,
                    // and a drag begun on empty ground would swap that old piece.
                    drop_pick();
                }
                break;
        }
    }
    if (state == STATE_READY || state == STATE_PICKED) {
        const std::int32_t button = button_at(x, y);
        if (button == BUTTON_HINT) {
            request_hint(true);  // the hint acts on the press
        } else if (button >= 0) {
            // A light marks the button as pressed; stylus_up fires only a button that is lit.
            button_lit[button] = 1;
        }
    }
    return 0;
}

std::int32_t GameScreen::stylus_move(std::int32_t x, std::int32_t y) {
    // In drag mode the pick must stay on the piece that was pressed, so only the select mode lets
    // it follow the stylus.
    if (state == STATE_READY && tap_mode() == TAP_SELECT) {
        std::int32_t cx = 0;
        std::int32_t cy = 0;
        if (cell_at_point(x, y, cx, cy) != 0) {
            pick_cell(cx, cy);
        }
    }
    if (state == STATE_READY || state == STATE_PICKED) {
        const std::int32_t button = button_at(x, y);
        if (button == BUTTON_HINT) {
            // Sliding onto the hint button drops the pick, which also turns a picked state back to
            // ready. It only marks the hint as held; request_hint, with its price, runs on a
            // press.
            unpick_cell();
            highlight_button(BUTTON_HINT);
            hint_active = 1;
        } else if (button >= 0) {
            highlight_button(button);
        } else {
            // Off the buttons every light goes out, so a release out here fires nothing.
            for (std::int32_t& lit : button_lit) {
                lit = 0;
            }
            hint_active = 0;
        }
    }
    return 0;
}

std::int32_t GameScreen::stylus_up(std::int32_t x, std::int32_t y) {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    // A tap anywhere closes the page. Returning at once keeps the same release from being taken as
    // a pick or a swap in the state just restored.
    if (state == STATE_HELP) {
        set_state(state_to_return_to());
        return 0;  // a page the keys opened leaves its button lit: this tap only closes it
    }
    if (state == STATE_PICKED) {
        // A release off the pieces keeps the pick, so the player can use the button bar and still
        // finish the swap. On a piece it either swaps with a neighbour or drops the pick.
        if (cell_at_point(x, y, cx, cy) != 0) {
            play_effect(SOUND_SELECT);
            if (on_board(picked_x, picked_y) && are_neighbours(picked_x, picked_y, cx, cy)) {
                reset_hint();
                start_swap(cx, cy);
            } else {
                drop_pick();
                set_state(STATE_READY);
            }
        }
    } else if (state == STATE_READY) {
        switch (tap_mode()) {
            case TAP_DIRECTIONAL: {
                std::int32_t x2 = -1;
                std::int32_t y2 = -1;
                // neighbour_from_tap also returns nonzero when the cell has no neighbour on the
                // tapped side, leaving the coordinates at -1, so they are tested too.
                if (neighbour_from_tap(x, y, cx, cy, x2, y2) != 0 && cx >= 0 && cy >= 0 &&
                    x2 >= 0 && y2 >= 0 && holds_piece_at(cx, cy) && holds_piece_at(x2, y2)) {
                    reset_hint();
                    // start_swap takes its first cell from the pick, so the pick has to be set
                    // before it is called.
                    pick_cell(cx, cy);
                    start_swap(x2, y2);
                }
                break;
            }
            case TAP_SELECT:
                if (cell_at_point(x, y, cx, cy) != 0) {
                    pick_cell(cx, cy);
                    set_state(STATE_PICKED);
                }
                break;
            default:  // TAP_DRAG
                if (on_board(picked_x, picked_y)) {
                    reset_hint();
                    // In 64 bits: points at the ends of the coordinate range cannot overflow.
                    const std::int64_t dx = static_cast<std::int64_t>(x) - press_x;
                    const std::int64_t dy = static_cast<std::int64_t>(y) - press_y;
                    const std::int64_t threshold = layout::game_layout().swipe_threshold;
                    // One direction must be at least twice the other. A drag of 40 across and 15
                    // down counts as sideways, since 40 >= 30; 40 across and 30 down passes
                    // neither test and swaps nothing. The threshold then rules out drags that are
                    // too short.
                    if (magnitude(dx) >= 2 * magnitude(dy)) {
                        if (dx >= threshold && picked_x < BOARD_SIZE - 1) {
                            start_swap(picked_x + 1, picked_y);
                        } else if (dx <= -threshold && picked_x > 0) {
                            start_swap(picked_x - 1, picked_y);
                        }
                    } else if (magnitude(dy) >= 2 * magnitude(dx)) {
                        if (dy >= threshold && picked_y < BOARD_SIZE - 1) {
                            start_swap(picked_x, picked_y + 1);
                        } else if (dy <= -threshold && picked_y > 0) {
                            start_swap(picked_x, picked_y - 1);
                        }
                    }
                }
                break;
        }
    }

    // The state is read afresh: a swap begun above has made it busy, so the same release cannot
    // also press a button.
    if (state == STATE_READY || state == STATE_PICKED) {
        const std::int32_t button = button_at(x, y);
        // The light moves with the stylus, so sliding from one button to another fires the one
        // under the release.
        if (button >= 0 && button_lit[button] != 0) {
            play_effect(SOUND_CLICK);
            button_lit[button] = 0;
            if (button == BUTTON_HINT) {
                hint_active = 0;  // the hint held since the press is let go
            } else {
                fire_button(button);
            }
        }
    }

    if (state == STATE_BUSY && sequence == SEQ_MESSAGE) {
        const std::int32_t button = message_button_at(message, x, y);
        // A release outside both answers leaves the box open.
        if (button >= 0) {
            answer_message_box(message, button);
        }
    }
    return 0;
}

std::int32_t GameScreen::key_down(std::uint32_t, const kit::KeyList&) {
    // Keys act when they are let go, in key_up, so holding one down does not repeat it.
    return 0;
}

std::int32_t GameScreen::key_up(std::uint32_t key, const kit::KeyList& keys) {
    const KeyAction action = key_action(key, keys);
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    step_of(action, dx, dy);

    if (state == STATE_READY && cursor_in_bar != 0) {
        switch (action) {
            case ACTION_UP:
                // The cursor kept its cell while the keys were in the bar, so the pick dropped on
                // the way down is made again at the same place.
                cursor_in_bar = 0;
                if (holds_piece_at(cursor_x, cursor_y)) {
                    pick_cell(cursor_x, cursor_y);
                }
                for (std::int32_t& lit : button_lit) {
                    lit = 0;
                }
                break;
            case ACTION_RIGHT:
            case ACTION_LEFT:
                // The choice stops at either end instead of wrapping: left from 0 gives -1, which
                // is put back to 0.
                bar_choice += dx;
                bar_choice =
                    bar_choice < 0 ? 0 : (bar_choice > BUTTON_EXIT ? BUTTON_EXIT : bar_choice);
                highlight_button(bar_choice);
                break;
            case ACTION_START:
                play_effect(SOUND_CLICK);
                if (bar_choice == BUTTON_HINT) {
                    request_hint(false);
                    hint_active = 0;  // a key gives the hint as one rise and fall
                } else {
                    fire_button(bar_choice);
                }
                break;
            default:
                break;
        }
    } else if (state == STATE_READY) {
        if (is_direction(action)) {
            if (cursor_x < 0 || cursor_y < 0) {
                // The first direction key only brings the cursor in; it neither moves nor picks.
                cursor_x = 0;
                cursor_y = 0;
            } else if (action == ACTION_DOWN && cursor_y == BOARD_SIZE - 1) {
                // Down from the bottom row enters the bar at the menu button. The cursor's cell is
                // left as it is so that up can return to it.
                cursor_in_bar = 1;
                bar_choice = BUTTON_MENU;
                highlight_button(BUTTON_MENU);
                unpick_cell();
                key_control = 0;
            } else if (on_board(cursor_x + dx, cursor_y + dy)) {
                cursor_x += dx;
                cursor_y += dy;
                // Start is accepted only after the cursor has moved. Over a hole the cursor still
                // moves, but the pick stays on the last piece.
                cursor_moved = 1;
                play_effect(SOUND_SELECT);
                if (holds_piece_at(cursor_x, cursor_y)) {
                    pick_cell(cursor_x, cursor_y);
                }
                reset_hint();
            }
        } else if (action == ACTION_START && cursor_moved != 0) {
            // The stylus may have moved or dropped the pick since: start confirms the
            // cursor's piece.
            if (holds_piece_at(cursor_x, cursor_y)) {
                pick_cell(cursor_x, cursor_y);
                set_state(STATE_PICKED);
                // Cleared so that after a start that drops this pick, another start does nothing
                // until the cursor moves. key_control then tells the next stylus press to take the
                // cursor away.
                cursor_moved = 0;
                key_control = 1;
            }
        }
    } else if (state == STATE_PICKED) {
        if (is_direction(action)) {
            if (cursor_x < 0 || cursor_y < 0) {
                cursor_x = 0;
                cursor_y = 0;
            } else {
                // A pick made with the stylus is where the keys go on from.
                if (on_board(picked_x, picked_y)) {
                    cursor_x = picked_x;
                    cursor_y = picked_y;
                }
                // A step off the board leaves the pick waiting. A step onto a hole is refused by
                // start_swap, which also keeps the picked state.
                if (on_board(cursor_x + dx, cursor_y + dy)) {
                    reset_hint();
                    start_swap(cursor_x + dx, cursor_y + dy);
                    key_control = 0;
                }
            }
        } else if (action == ACTION_START) {
            drop_pick();
            set_state(STATE_READY);
            key_control = 0;
        }
    } else if (state == STATE_BUSY && sequence == SEQ_MESSAGE) {
        // Left and right stand for the first and second caption: in the exit box left is YES and
        // right is NO. Other keys leave the box open.
        if (action == ACTION_LEFT) {
            answer_message_box(message, 0);
        } else if (action == ACTION_RIGHT) {
            answer_message_box(message, 1);
        }
    } else if (state == STATE_HELP) {
        // Any key closes the page, even one that key_action does not know.
        set_state(state_to_return_to());  // READY would leave a pick made before the page dead
    }
    return 0;
}

std::int32_t GameScreen::cell_at_point(std::int32_t px, std::int32_t py, std::int32_t& x,
                                       std::int32_t& y) const {
    const layout::ScreenLayout& l = layout::game_layout();
    // Points above the board are refused before the division, because it rounds toward zero: with
    // cells of 30, a point 5 above the top would give -5 / 30 = 0 and pass for row 0. The results
    // are written only when a piece is hit.
    if (px < 0 || px > l.screen_width || py < l.board_top) {
        return 0;
    }
    const std::int32_t column = px / l.cell_size;
    const std::int32_t row = (py - l.board_top) / l.cell_size;
    if (column >= BOARD_SIZE || row >= BOARD_SIZE || !holds_piece_at(column, row)) {
        return 0;
    }
    x = column;
    y = row;
    return 1;
}

std::int32_t GameScreen::neighbour_from_tap(std::int32_t px, std::int32_t py, std::int32_t& x1,
                                            std::int32_t& y1, std::int32_t& x2,
                                            std::int32_t& y2) const {
    const layout::ScreenLayout& l = layout::game_layout();
    // Set before any return, so a caller can tell from -1 that no pair was found.
    x1 = -1;
    y1 = -1;
    x2 = -1;
    y2 = -1;
    // In 64 bits, as the drag is: no point the stylus can report overflows the sums below.
    const std::int64_t size = l.cell_size;
    const std::int64_t bx = px;
    const std::int64_t by = static_cast<std::int64_t>(py) - l.board_top;
    const std::int64_t k = bx / size;  // both round toward zero
    const std::int64_t r = by / size;
    // A point just left of the board passes this test, as -5 / 30 is 0. Its offset u is then
    // negative, so of the four cases below only the left one could fit, and k > 0 refuses that; r
    // > 0 does the same above the board.
    if (k < 0 || k >= BOARD_SIZE || r < 0 || r >= BOARD_SIZE) {
        return 0;
    }
    const std::int64_t u = bx - size * k;
    const std::int64_t v = by - size * r;
    // The cell's two diagonals cut it into four triangles, each facing a neighbour: s against size
    // is one diagonal, u against v the other. With a size of 30, the offset (5, 12) gives s = 17
    // and u < v, so left; (25, 12) gives 37 and v < u, so right. A point exactly on a diagonal
    // names no neighbour.
    const std::int64_t s = u + v;
    std::int64_t nk = -1;
    std::int64_t nr = -1;
    if (s < size && u < v && k > 0) {
        nk = k - 1;
        nr = r;
    } else if (s > size && v < u && k < BOARD_SIZE - 1) {
        nk = k + 1;
        nr = r;
    } else if (s < size && v < u && r > 0) {
        nk = k;
        nr = r - 1;
    } else if (s > size && u < v && r < BOARD_SIZE - 1) {
        nk = k;
        nr = r + 1;
    }
    if (nk >= 0) {
        x1 = static_cast<std::int32_t>(k);
        y1 = static_cast<std::int32_t>(r);
        x2 = static_cast<std::int32_t>(nk);
        y2 = static_cast<std::int32_t>(nr);
    }
    return 1;
}

void GameScreen::pick_cell(std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return;
    }
    // Every other mark is cleared, so at most one cell is shown as picked. The state is not
    // touched; callers decide whether the pick is final.
    for (std::int32_t cy = 0; cy < BOARD_SIZE; ++cy) {
        for (std::int32_t cx = 0; cx < BOARD_SIZE; ++cx) {
            if (cx != x || cy != y) {
                cell_at(board, cx, cy).picked = 0;
            }
        }
    }
    // stylus_move calls this again and again over the same cell; only a new pick restarts the
    // spin, or it would stay at its first frame.
    if (x != picked_x || y != picked_y) {
        BoardCell& picked = cell_at(board, x, y);
        picked.picked = 1;
        picked.spin_frame = 1;
        picked.glint_on = 0;
    }
    picked_x = x;
    picked_y = y;
}

void GameScreen::unpick_cell() {
    // With no pick the state is left alone too, so this can be called at any time from the bar.
    if (picked_x != -1 || picked_y != -1) {
        drop_pick();
        if (state != STATE_READY) {
            set_state(STATE_READY);
        }
    }
}

std::int32_t GameScreen::point_in_rect(std::int32_t px, std::int32_t py, std::int32_t x,
                                       std::int32_t y, std::int32_t w, std::int32_t h) {
    // The sums are taken in 64 bits so they cannot overflow. The edges themselves are outside: x =
    // 10 with w = 20 is hit from 11 to 29.
    const std::int64_t right = static_cast<std::int64_t>(x) + w;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + h;
    return x < px && px < right && y < py && py < bottom ? 1 : 0;
}

void GameScreen::highlight_button(std::int32_t index) {
    if (index < 0 || index >= BUTTON_COUNT) {
        return;
    }
    // Lighting one button puts out the rest, while an index out of range changes no light at all.
    for (std::int32_t i = 0; i < BUTTON_COUNT; ++i) {
        button_lit[i] = i == index ? 1 : 0;
    }
}

}  // namespace play
