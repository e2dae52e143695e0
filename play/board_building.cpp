// Building a board, settling, refilling with a planted move, and the move tests around them.
#include <utility>

#include "play/board_rules.h"
#include "play/random_draws.h"

namespace play {
namespace {

// A neighbour of three empty cells in a line: where it stands, and which of the three it
// stands next to.
struct Candidate {
    std::int32_t dx, dy;
    std::int32_t placement;
};

// Seen from the top cell of a column triple, in the order they are tested.
constexpr Candidate COLUMN_CANDIDATES[7] = {
    {-1, 0, 0}, {-1, 1, 1}, {-1, 2, 2}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {0, 3, 2},
};

// Seen from the left cell of a row triple, in the order they are tested.
constexpr Candidate ROW_CANDIDATES[8] = {
    {0, -1, 0}, {1, -1, 1}, {2, -1, 2}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 0, 2}, {-1, 0, 0},
};

bool is_empty(const Board& on, std::int32_t x, std::int32_t y) {
    return on_board(x, y) && cell_at(on, x, y).kind == PIECE_EMPTY;
}

bool holds_piece(const Board& on, std::int32_t x, std::int32_t y) {
    return on_board(x, y) && cell_at(on, x, y).kind != PIECE_EMPTY;
}

// Three empty cells from (x, y) by (dx, dy).
bool empty_triple(const Board& on, std::int32_t x, std::int32_t y, std::int32_t dx,
                  std::int32_t dy) {
    return is_empty(on, x, y) && is_empty(on, x + dx, y + dy) &&
           is_empty(on, x + 2 * dx, y + 2 * dy);
}

// Lines three pieces of one colour up in the triple from (x, y) by (dx, dy), but for the
// cell next to the neighbour that offers that colour: swapping those two makes the match.
void plant_move(Board& on, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                const Candidate* candidates, std::int32_t candidate_count) {
    std::int32_t placement_of[COLOUR_COUNT];
    for (std::int32_t& p : placement_of) {
        p = -1;
    }
    for (std::int32_t i = 0; i < candidate_count; ++i) {
        const std::int32_t nx = x + candidates[i].dx;
        const std::int32_t ny = y + candidates[i].dy;
        if (on_board(nx, ny) && is_colour(cell_at(on, nx, ny).kind)) {
            placement_of[cell_at(on, nx, ny).kind] = candidates[i].placement;
        }
    }
    std::int32_t offered = 0;
    for (std::int32_t p : placement_of) {
        offered += p >= 0 ? 1 : 0;
    }
    if (offered == 0) {
        // Nothing around to swap in: the three match as they land.
        const std::int32_t colour = draw_colour();
        for (std::int32_t i = 0; i < 3; ++i) {
            cell_at(on, x + i * dx, y + i * dy).kind = colour;
            cell_at(on, x + i * dx, y + i * dy).is_new = 1;
        }
        return;
    }
    // The j-th offered colour, counting in increasing order of colour.
    std::int32_t j = draw_below(offered);
    std::int32_t chosen = 0;
    for (std::int32_t colour = 0; colour < COLOUR_COUNT; ++colour) {
        if (placement_of[colour] >= 0 && j-- == 0) {
            chosen = colour;
            break;
        }
    }
    const std::int32_t odd_one = placement_of[chosen];
    for (std::int32_t i = 0; i < 3; ++i) {
        BoardCell& cell = cell_at(on, x + i * dx, y + i * dy);
        cell.kind = i == odd_one ? draw_colour() : chosen;
        cell.is_new = 1;
    }
}

// Tries the swap of two cells that both hold pieces, tests both, and puts them back.
bool swap_makes_match(Board& board, GameMode mode, std::int32_t ax, std::int32_t ay,
                      std::int32_t bx, std::int32_t by) {
    if (!holds_piece(board, ax, ay) || !holds_piece(board, bx, by)) {
        return false;
    }
    std::swap(cell_at(board, ax, ay), cell_at(board, bx, by));
    const bool found = forms_match_at(board, mode, ax, ay) || forms_match_at(board, mode, bx, by);
    std::swap(cell_at(board, ax, ay), cell_at(board, bx, by));
    return found;
}

// Moves the piece at (x, y) to (nx, ny) for a moment: does it stand in a match there?
bool hint_swap_matches(Board& board, GameMode mode, std::int32_t x, std::int32_t y, std::int32_t nx,
                       std::int32_t ny) {
    if (!holds_piece(board, nx, ny)) {
        return false;
    }
    std::swap(cell_at(board, x, y), cell_at(board, nx, ny));
    const bool found = forms_match_at(board, mode, nx, ny) != 0;
    std::swap(cell_at(board, x, y), cell_at(board, nx, ny));
    return found;
}

// While a match stands, it goes and the holes are settled and refilled.
void clear_ready_matches(Board& board, GameMode mode, std::span<const MatchRecord> records,
                         std::int32_t& blast_sounds) {
    while (find_matches(board, mode, blast_sounds)) {
        remove_matches_now(board, mode, records, blast_sounds);
        settle_columns(board);
        refill_with_move(board, mode);
    }
}

}  // namespace

void build_board(Board& board, GameMode mode, std::span<const MatchRecord> records,
                 std::int32_t& blast_sounds) {
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
            BoardCell& cell = cell_at(board, x, y);
            cell.kind = draw_colour();
            cell.is_new = 0;
            cell.bomb = 0;
            cell.glint_on = 0;
            cell.detonated = 0;
            cell.blast = 0;
            cell.colour_cleared = 0;
            cell.visited = 0;
            cell.picked = 0;
            cell.spin_frame = -1;
            cell.bomb_frame = -1;
            cell.removal_frame = -1;
            cell.glint_frame = -1;
        }
    }
    clear_ready_matches(board, mode, records, blast_sounds);
    while (!has_any_move(board, mode)) {
        const std::int32_t x = draw_below(BOARD_SIZE);
        const std::int32_t y = draw_below(BOARD_SIZE);
        cell_at(board, x, y).kind = draw_colour();
        clear_ready_matches(board, mode, records, blast_sounds);
    }
}

void settle_columns(Board& on) {
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 1; y < BOARD_SIZE; ++y) {
            if (cell_at(on, x, y).kind != PIECE_EMPTY) {
                continue;
            }
            // Carry the hole up to row 0, one exchange at a time: the pieces keep their order.
            for (std::int32_t up = y; up > 0; --up) {
                std::swap(cell_at(on, x, up), cell_at(on, x, up - 1));
            }
        }
    }
}

void refill_with_move(Board& on, GameMode mode) {
    std::int32_t has_move = has_any_move(on, mode);
    std::int32_t empty_count = 0;
    for (BoardCell& cell : on) {
        cell.is_new = 0;
        empty_count += cell.kind == PIECE_EMPTY ? 1 : 0;
    }
    for (std::int32_t x = 0; x < BOARD_SIZE && !has_move; ++x) {
        for (std::int32_t y = 0; y + 2 < BOARD_SIZE && !has_move; ++y) {
            if (empty_triple(on, x, y, 0, 1)) {
                plant_move(on, x, y, 0, 1, COLUMN_CANDIDATES, 7);
                has_move = 1;
            }
        }
    }
    for (std::int32_t y = 0; y < BOARD_SIZE && !has_move; ++y) {
        for (std::int32_t x = 0; x + 2 < BOARD_SIZE && !has_move; ++x) {
            if (empty_triple(on, x, y, 1, 0)) {
                plant_move(on, x, y, 1, 0, ROW_CANDIDATES, 8);
                has_move = 1;
            }
        }
    }
    // Three or four holes in no line: one colour for all, so they make a match as they land.
    const bool one_colour = !has_move && (empty_count == 3 || empty_count == 4);
    const std::int32_t shared = one_colour ? draw_colour() : 0;
    for (BoardCell& cell : on) {
        if (cell.kind == PIECE_EMPTY) {
            cell.kind = one_colour ? shared : draw_colour();
            cell.is_new = 1;
        }
    }
}

std::int32_t has_any_move(Board& on, GameMode mode) {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const std::int32_t kind = cell_at(on, x, y).kind;
            if (kind == PIECE_CRYSTAL) {
                return 1;
            }
            if (kind == PIECE_EMPTY) {
                continue;
            }
            if (swap_makes_match(on, mode, x, y, x - 1, y) ||
                swap_makes_match(on, mode, x, y, x + 1, y) ||
                swap_makes_match(on, mode, x, y - 1, x, y) ||
                swap_makes_match(on, mode, x, y + 1, x, y)) {
                return 1;
            }
        }
    }
    return 0;
}

void find_hint(Board& board, GameMode mode, std::int32_t& x, std::int32_t& y) {
    for (std::int32_t cy = 0; cy < BOARD_SIZE; ++cy) {
        for (std::int32_t cx = 0; cx < BOARD_SIZE; ++cx) {
            const std::int32_t kind = cell_at(board, cx, cy).kind;
            const bool found =
                kind == PIECE_CRYSTAL ||
                (kind != PIECE_EMPTY && (hint_swap_matches(board, mode, cx, cy, cx, cy + 1) ||
                                         hint_swap_matches(board, mode, cx, cy, cx, cy - 1) ||
                                         hint_swap_matches(board, mode, cx, cy, cx + 1, cy) ||
                                         hint_swap_matches(board, mode, cx, cy, cx - 1, cy)));
            if (found) {
                x = cx;
                y = cy;
                return;
            }
        }
    }
}

std::int32_t count_empty_in_column(const Board& board, std::int32_t x) {
    // The column queries answer for the board's eight columns; any other has nothing in it.
    if (x < 0 || x >= BOARD_SIZE) {
        return 0;
    }
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        count += cell_at(board, x, y).kind == PIECE_EMPTY ? 1 : 0;
    }
    return count;
}

std::int32_t lowest_empty_row(const Board& board, std::int32_t x, std::int32_t count) {
    if (x < 0 || x >= BOARD_SIZE || count <= 0) {
        return -1;
    }
    for (std::int32_t y = BOARD_SIZE - 1; y >= 0; --y) {
        if (cell_at(board, x, y).kind == PIECE_EMPTY) {
            return y;
        }
    }
    return -1;
}

void nth_new_cell(const Board& on, BoardCell& cell, std::int32_t n, std::int32_t x) {
    if (x < 0 || x >= BOARD_SIZE || n < 1) {
        return;
    }
    std::int32_t seen = 0;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        if (cell_at(on, x, y).is_new == 1 && ++seen == n) {
            cell = cell_at(on, x, y);
            return;
        }
    }
}

}  // namespace play
