// Swaps, matches, bombs and crystals: the rules that act on the cells directly.
#include <utility>

#include "play/board_rules.h"
#include "play/saturate.h"

namespace play {
namespace {

struct Offset {
    std::int32_t dx, dy;
};

// Seen from one cell, the twelve triples of a 2x2 square that hold it: the other two cells.
// The order is the order in which they are always tested.
constexpr Offset L_TRIPLES[12][2] = {
    {{1, 0}, {1, -1}},   {{-1, 0}, {0, -1}}, {{0, 1}, {-1, 1}},   {{0, -1}, {1, 0}},
    {{-1, -1}, {-1, 0}}, {{0, 1}, {1, 1}},   {{-1, -1}, {0, -1}}, {{1, 0}, {1, 1}},
    {{-1, 0}, {0, 1}},   {{0, -1}, {1, -1}}, {{1, 0}, {0, 1}},    {{-1, 0}, {-1, 1}},
};

// A bomb's blast, in the order its neighbours are hit: up, up-left, up-right, down,
// down-left, down-right, left, right.
constexpr Offset BLAST_NEIGHBOURS[8] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1},
                                        {-1, 1}, {1, 1},   {-1, 0}, {1, 0}};

void flag(BoardCell& cell) {
    cell.flagged = 1;
    cell.removal_frame = 0;
}

bool holds(const Board& on, std::int32_t x, std::int32_t y, std::int32_t kind) {
    return on_board(x, y) && cell_at(on, x, y).kind == kind;
}

// Three cells in a line from (x, y) by (dx, dy), all inside the board and of one kind.
bool window_matches(const Board& on, std::int32_t x, std::int32_t y, std::int32_t dx,
                    std::int32_t dy, std::int32_t kind) {
    return holds(on, x, y, kind) && holds(on, x + dx, y + dy, kind) &&
           holds(on, x + 2 * dx, y + 2 * dy, kind);
}

bool triple_matches(const Board& on, std::int32_t x, std::int32_t y, const Offset (&triple)[2]) {
    const std::int32_t kind = cell_at(on, x, y).kind;
    return holds(on, x + triple[0].dx, y + triple[0].dy, kind) &&
           holds(on, x + triple[1].dx, y + triple[1].dy, kind);
}

// Whether (x, y) holds the kind of both other cells of one of its L-shaped triples.
bool l_triple_at(const Board& board, std::int32_t x, std::int32_t y) {
    for (const auto& triple : L_TRIPLES) {
        if (triple_matches(board, x, y, triple)) {
            return true;
        }
    }
    return false;
}

std::int32_t flag_rows(Board& board) {
    std::int32_t found = 0;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x + 2 < BOARD_SIZE; ++x) {
            const std::int32_t kind = cell_at(board, x, y).kind;
            if (kind != PIECE_EMPTY && window_matches(board, x, y, 1, 0, kind)) {
                for (std::int32_t i = 0; i < 3; ++i) {
                    flag(cell_at(board, x + i, y));
                }
                found = 1;
            }
        }
    }
    return found;
}

std::int32_t flag_columns(Board& board) {
    std::int32_t found = 0;
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y + 2 < BOARD_SIZE; ++y) {
            const std::int32_t kind = cell_at(board, x, y).kind;
            if (kind != PIECE_EMPTY && window_matches(board, x, y, 0, 1, kind)) {
                for (std::int32_t i = 0; i < 3; ++i) {
                    flag(cell_at(board, x, y + i));
                }
                found = 1;
            }
        }
    }
    return found;
}

std::int32_t flag_l_triples(Board& board) {
    std::int32_t found = 0;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            if (cell_at(board, x, y).kind == PIECE_EMPTY) {
                continue;
            }
            for (const auto& triple : L_TRIPLES) {
                if (triple_matches(board, x, y, triple)) {
                    flag(cell_at(board, x, y));
                    flag(cell_at(board, x + triple[0].dx, y + triple[0].dy));
                    flag(cell_at(board, x + triple[1].dx, y + triple[1].dy));
                    found = 1;
                }
            }
        }
    }
    return found;
}

void detonate_flagged_bombs(Board& board, std::int32_t& blast_sounds) {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = cell_at(board, x, y);
            // A bomb set off by another bomb's chain is already detonated: no sound, value 1.
            if (cell.bomb == 1 && cell.flagged == 1 && cell.detonated == 0) {
                blast_sounds += 1;
                cell.value = detonate_bomb(board, x, y);
            }
        }
    }
}

bool is_special_cell(std::span<const MatchRecord> records, std::int32_t x, std::int32_t y) {
    for (std::int32_t r = 0; r < std::ssize(records); ++r) {
        const std::int32_t k = index_in_record(records, r, x, y);
        if (k >= 0 && k == records[r].special_index) {
            return true;
        }
    }
    return false;
}

// The crystal that stands at (x, y) takes every piece of the colour; its record alone pays.
void clear_by_crystal(BoardInPlay play, std::int32_t crystal_x, std::int32_t crystal_y,
                      std::int32_t colour, std::int32_t& blast_sounds) {
    clear_match_records(play.records, play.record_count);
    const std::int32_t cleared = clear_colour(play.board, colour, blast_sounds);
    flag(cell_at(play.board, crystal_x, crystal_y));
    MatchRecord& record = play.records[0];
    record.kind = MATCH_SHAPE;
    record.length = 1;
    record.cells[0] = {crystal_x, crystal_y};
    record.value_sum = cleared;
    record.last_index = 0;
    record.special_index = -1;
    record.active = 1;
    record.points = saturate_s32(static_cast<std::int64_t>(cleared) * play.level * 10);
    play.record_count = 1;
}

}  // namespace

SwapOutcome try_swap(BoardInPlay play, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t& blast_sounds) {
    // A pair off the board or not side by side, which no input makes, is refused unread.
    if (!on_board(x1, y1) || !on_board(x2, y2) || !are_neighbours(x1, y1, x2, y2)) {
        return SwapOutcome::REFUSED;
    }
    BoardCell& first = cell_at(play.board, x1, y1);
    BoardCell& second = cell_at(play.board, x2, y2);
    std::swap(first, second);
    // `second` now holds the piece that moved from (x1, y1).
    if (second.kind != PIECE_CRYSTAL) {
        second.spin_frame = -1;
    }
    first.picked = 0;
    second.picked = 0;
    const bool first_crystal = first.kind == PIECE_CRYSTAL;
    const bool second_crystal = second.kind == PIECE_CRYSTAL;
    if (first_crystal && second_crystal) {
        return SwapOutcome::REFUSED;
    }
    if (first_crystal || second_crystal) {
        if (first_crystal) {
            clear_by_crystal(play, x1, y1, second.kind, blast_sounds);
        } else {
            clear_by_crystal(play, x2, y2, first.kind, blast_sounds);
        }
        return SwapOutcome::COLOUR_CLEARED;
    }
    if (!forms_match_at(play.board, play.mode, x1, y1) &&
        !forms_match_at(play.board, play.mode, x2, y2)) {
        // The swap sequence calls again with the same cells, which exchanges them back.
        return SwapOutcome::REFUSED;
    }
    if (find_matches(play.board, play.mode, blast_sounds) == 0) {
        return SwapOutcome::STOOD;
    }
    collect_matches(play);
    return SwapOutcome::MATCHED;
}

std::int32_t forms_match_at(const Board& board, GameMode mode, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    const std::int32_t kind = cell_at(board, x, y).kind;
    if (kind == PIECE_EMPTY) {
        return 0;
    }
    for (std::int32_t start = -2; start <= 0; ++start) {
        if (window_matches(board, x + start, y, 1, 0, kind) ||
            window_matches(board, x, y + start, 0, 1, kind)) {
            return 1;
        }
    }
    return is_shapes_mode(mode) && l_triple_at(board, x, y) ? 1 : 0;
}

std::int32_t find_matches(Board& board, GameMode mode, std::int32_t& blast_sounds) {
    for (BoardCell& cell : board) {
        cell.flagged = 0;
        cell.detonated = 0;
        cell.blast = 0;
        cell.value = 1;
    }
    std::int32_t found = flag_rows(board);
    found |= flag_columns(board);
    if (is_shapes_mode(mode)) {
        found |= flag_l_triples(board);
    }
    detonate_flagged_bombs(board, blast_sounds);
    return found;
}

std::int32_t detonate_bomb(Board& board, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    BoardCell& bomb = cell_at(board, x, y);
    flag(bomb);
    bomb.detonated = 1;
    bomb.blast = 1;
    std::int32_t count = 1;
    for (const Offset& step : BLAST_NEIGHBOURS) {
        const std::int32_t nx = x + step.dx;
        const std::int32_t ny = y + step.dy;
        if (!on_board(nx, ny)) {
            continue;
        }
        BoardCell& hit = cell_at(board, nx, ny);
        flag(hit);
        hit.blast = 1;
        // `detonated` is set before the neighbours are looked at, so each bomb goes once.
        count += (hit.bomb == 1 && hit.detonated == 0) ? detonate_bomb(board, nx, ny) : 1;
    }
    return count;
}

std::int32_t clear_colour(Board& board, std::int32_t colour, std::int32_t& blast_sounds) {
    // `detonated` is left as the last `find_matches` pass set it: a bomb that has blasted
    // counts as one cell when another bomb's chain reaches it here.
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = cell_at(board, x, y);
            if (cell.kind != colour) {
                cell.colour_cleared = 0;
                continue;
            }
            flag(cell);
            cell.colour_cleared = 1;
            if (cell.bomb == 1) {
                // Also a bomb already set off in this pass: it sounds and counts again.
                blast_sounds += 1;
                count += detonate_bomb(board, x, y);
            } else {
                count += 1;
            }
        }
    }
    return count;
}

std::int32_t remove_matches_now(Board& board, GameMode mode, std::span<const MatchRecord> records,
                                std::int32_t& blast_sounds) {
    if (!find_matches(board, mode, blast_sounds)) {
        return 0;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = cell_at(board, x, y);
            if (cell.flagged == 1 && !is_special_cell(records, x, y)) {
                cell.kind = PIECE_EMPTY;
                cell.spin_frame = -1;
                cell.picked = 0;
            }
        }
    }
    return 1;
}

void clear_cell(Board& board, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return;
    }
    BoardCell& cell = cell_at(board, x, y);
    cell.kind = PIECE_EMPTY;
    cell.flagged = 0;
    cell.spin_frame = -1;
    cell.picked = 0;
    cell.bomb = 0;
    cell.glint_on = 0;
    cell.blast = 0;
    cell.colour_cleared = 0;
}

std::int32_t any_blast_pending(const Board& board) {
    for (const BoardCell& cell : board) {
        if (cell.blast == 1) {
            return 1;
        }
    }
    return 0;
}

std::int32_t any_colour_clear_pending(const Board& board) {
    for (const BoardCell& cell : board) {
        if (cell.colour_cleared == 1) {
            return 1;
        }
    }
    return 0;
}

}  // namespace play
