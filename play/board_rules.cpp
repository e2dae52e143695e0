// Swaps, matches, bombs and crystals: the rules that act on the cells directly.
#include <cstdlib>
#include <utility>

#include "play/game_screen.h"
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

bool are_neighbours(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return (std::abs(x1 - x2) == 1 && y1 == y2) || (std::abs(y1 - y2) == 1 && x1 == x2);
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

}  // namespace

std::int32_t GameScreen::try_swap(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2) {
    if (!on_board(x1, y1) || !on_board(x2, y2) || !are_neighbours(x1, y1, x2, y2)) {
        return 0;
    }
    BoardCell& first = cell_at(board, x1, y1);
    BoardCell& second = cell_at(board, x2, y2);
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
        return 0;
    }
    if (first_crystal) {
        return swap_with_crystal(x1, y1, second.kind);
    }
    if (second_crystal) {
        return swap_with_crystal(x2, y2, first.kind);
    }
    return swap_forming_match(x1, y1, x2, y2);
}

std::int32_t GameScreen::swap_forming_match(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                            std::int32_t y2) {
    if (!forms_match_at(board, x1, y1) && !forms_match_at(board, x2, y2)) {
        // The swap sequence calls again with the same cells, which exchanges them back.
        return 0;
    }
    if (find_matches()) {
        collect_matches();
        sequence_frame = 0;
        sequence = SEQ_REMOVE;
        set_state(STATE_BUSY);
    }
    picked_x = picked_y = partner_x = partner_y = -1;
    reset_idle_timer();
    moved_since_hint = 1;
    return 1;
}

std::int32_t GameScreen::swap_with_crystal(std::int32_t crystal_x, std::int32_t crystal_y,
                                           std::int32_t colour) {
    clear_match_records();
    const std::int32_t cleared = clear_colour(colour);
    if (options.detail_level >= 2) {
        play_effect(SOUND_CRYSTAL);
    }
    flag(cell_at(board, crystal_x, crystal_y));
    MatchRecord& record = match_records[0];
    record.kind = MATCH_SHAPE;
    record.length = 1;
    record.cells[0] = {crystal_x, crystal_y};
    record.value_sum = cleared;
    record.last_index = 0;
    record.special_index = -1;
    record.active = 1;
    record.points = saturate_s32(static_cast<std::int64_t>(cleared) * level * 10);
    match_count = 1;
    sequence_frame = 0;
    sequence = SEQ_REMOVE;
    set_state(STATE_BUSY);
    picked_x = picked_y = partner_x = partner_y = -1;
    return 1;
}

std::int32_t GameScreen::forms_match_at(const Board& on, std::int32_t x, std::int32_t y) const {
    if (!on_board(x, y)) {
        return 0;
    }
    const std::int32_t kind = cell_at(on, x, y).kind;
    if (kind == PIECE_EMPTY) {
        return 0;
    }
    for (std::int32_t start = -2; start <= 0; ++start) {
        if (window_matches(on, x + start, y, 1, 0, kind) ||
            window_matches(on, x, y + start, 0, 1, kind)) {
            return 1;
        }
    }
    return is_shapes_mode(mode) ? l_triple_at(on, x, y) : 0;
}

std::int32_t GameScreen::l_triple_at(const Board& on, std::int32_t x, std::int32_t y) const {
    for (const auto& triple : L_TRIPLES) {
        if (triple_matches(on, x, y, triple)) {
            return 1;
        }
    }
    return 0;
}

std::int32_t GameScreen::find_matches() {
    for (BoardCell& cell : board) {
        cell.flagged = 0;
        cell.detonated = 0;
        cell.blast = 0;
        cell.value = 1;
    }
    std::int32_t found = flag_rows();
    found |= flag_columns();
    if (is_shapes_mode(mode)) {
        found |= flag_l_triples();
    }
    detonate_flagged_bombs();
    return found;
}

std::int32_t GameScreen::flag_rows() {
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

std::int32_t GameScreen::flag_columns() {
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

std::int32_t GameScreen::flag_l_triples() {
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

void GameScreen::detonate_flagged_bombs() {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = cell_at(board, x, y);
            // A bomb set off by another bomb's chain is already detonated: no sound, value 1.
            if (cell.bomb == 1 && cell.flagged == 1 && cell.detonated == 0) {
                play_effect(SOUND_BLAST);
                cell.value = detonate_bomb(x, y);
            }
        }
    }
}

std::int32_t GameScreen::detonate_bomb(std::int32_t x, std::int32_t y) {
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
        count += (hit.bomb == 1 && hit.detonated == 0) ? detonate_bomb(nx, ny) : 1;
    }
    return count;
}

std::int32_t GameScreen::clear_colour(std::int32_t colour) {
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
                play_effect(SOUND_BLAST);
                count += detonate_bomb(x, y);
            } else {
                count += 1;
            }
        }
    }
    return count;
}

std::int32_t GameScreen::remove_matches_now() {
    if (!find_matches()) {
        return 0;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = cell_at(board, x, y);
            if (cell.flagged == 1 && !is_special_cell(x, y)) {
                cell.kind = PIECE_EMPTY;
                cell.spin_frame = -1;
                cell.picked = 0;
            }
        }
    }
    return 1;
}

std::int32_t GameScreen::is_special_cell(std::int32_t x, std::int32_t y) const {
    for (std::int32_t r = 0; r < match_count && r < MATCH_RECORD_COUNT; ++r) {
        const std::int32_t k = index_in_record(r, x, y);
        if (k >= 0 && k == match_records[r].special_index) {
            return 1;
        }
    }
    return 0;
}

void GameScreen::clear_cell(std::int32_t x, std::int32_t y) {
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

std::int32_t GameScreen::any_blast_pending() const {
    for (const BoardCell& cell : board) {
        if (cell.blast == 1) {
            return 1;
        }
    }
    return 0;
}

std::int32_t GameScreen::any_colour_clear_pending() const {
    for (const BoardCell& cell : board) {
        if (cell.colour_cleared == 1) {
            return 1;
        }
    }
    return 0;
}

}  // namespace play
