// Match records: which pieces were matched, what they are worth, and what stays behind.
#include "play/board_rules.h"
#include "play/random_draws.h"
#include "play/saturate.h"

namespace play {
namespace {

// Turns groups of equal pieces into scored records and consults those records as the pieces are
// removed. collect_matches empties the table, scans for straight runs or connected groups
// depending on the mode, and commits each group of three or more. Committing fixes the points, the
// cell whose removal pays them and the piece that stays behind. resolve_removed_cell later looks a
// cell up in the records, and retire_match_records switches off those with no piece left. Kinds
// and values are read during collection, so it must come before the pieces are removed.
void clear_record(MatchRecord& record) {
    record.kind = MATCH_SHAPE;
    record.length = 0;
    record.points = 0;
    record.active = 0;
    record.special_index = -1;
    record.last_index = -1;
    for (std::int32_t k = 0; k < MATCH_GROUP_CELLS; ++k) {
        record_cell(record, k) = {-1, -1};
    }
    record.value_sum = 0;
}

void append_cell(MatchRecord& record, std::int32_t x, std::int32_t y, std::int32_t value) {
    // A full record, or one with a negative length, takes no more cells; its sum then stays in
    // step with the cells it holds.
    if (record.length < 0 || record.length >= MATCH_GROUP_CELLS) {
        return;
    }
    record_cell(record, record.length) = {x, y};
    record.length += 1;
    record.value_sum = saturating_add(record.value_sum, value);
}

// Fills in what follows from the record's cells and makes it current.
void commit_record(BoardInPlay play, MatchRecord& record) {
    const std::int32_t n = record.length;
    record.last_index = n - 1;
    // A group of three leaves nothing behind and draws no random number; a larger one picks one of
    // its own positions.
    record.special_index = n > 3 ? draw_below(n) : -1;
    record.active = 1;
    // Three pieces worth 2 each, as the second group at level 3, give 6 * 2 * 3 * 10 = 360. The
    // cast makes the whole product 64 bits wide before it is saturated.
    record.points = saturate_s32(static_cast<std::int64_t>(record.value_sum) *
                                 play.chain_multiplier * play.level * 10);
    // Raised after the points are set, so the first group counts once, the second twice and so on
    // in scan order.
    play.chain_multiplier += 1;
    play.record_count += 1;
}

// Rows are scanned before columns, which settles both record numbers and multipliers. A piece
// where a row and a column cross enters both records, and its value counts in each.
void collect_lines(BoardInPlay play) {
    const Board& board = play.board;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE;) {
            const std::int32_t n = run_length_right(board, x, y);
            if (n >= 3 && play.record_count < MATCH_RECORD_COUNT) {
                // The slot needs no reset: collect_matches has just cleared the table, and here
                // only runs that will be committed are written to it.
                MatchRecord& record = play.records[play.record_count];
                record.kind = MATCH_ROW;
                for (std::int32_t i = 0; i < n; ++i) {
                    append_cell(record, x + i, y, cell_at(board, x + i, y).value);
                }
                commit_record(play, record);
            }
            // Jumps past the whole run so that no part of it is recorded again. Kinds A A A B B C
            // C C give runs of 3, 2 and 3, and so two records. A run on the board is at least 1
            // long, so the scan always advances.
            x += n;
        }
    }
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y < BOARD_SIZE;) {
            const std::int32_t n = run_length_down(board, x, y);
            if (n >= 3 && play.record_count < MATCH_RECORD_COUNT) {
                MatchRecord& record = play.records[play.record_count];
                record.kind = MATCH_COLUMN;
                for (std::int32_t i = 0; i < n; ++i) {
                    append_cell(record, x, y + i, cell_at(board, x, y + i).value);
                }
                commit_record(play, record);
            }
            y += n;
        }
    }
}

void collect_shapes(BoardInPlay play) {
    // Marks left by an earlier scan would hide cells from this one.
    for (BoardCell& cell : play.board) {
        cell.visited = 0;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            // A visited cell already belongs to a group that was measured. With the table full
            // there is no slot to write into, so the remaining cells are passed over.
            if (cell_at(play.board, x, y).visited != 0 || play.record_count >= MATCH_RECORD_COUNT) {
                continue;
            }
            // A group of one or two is left in the record at record_count, for the next to
            // overwrite.
            MatchRecord& record = play.records[play.record_count];
            // Positions past the length are never read and are overwritten by the next append, so
            // resetting the length and the sum is enough.
            record.length = 0;
            record.value_sum = 0;
            const std::int32_t size = flood_group(play.board, record, x, y);
            if (size >= 3) {
                commit_record(play, record);
            }
        }
    }
}

}  // namespace

void clear_match_records(MatchRecord (&records)[MATCH_RECORD_COUNT], std::int32_t& count) {
    count = 0;
    // Clears all the slots, whatever the count was, since collection relies on finding each one
    // empty.
    for (MatchRecord& record : records) {
        clear_record(record);
    }
}

// The starting cell counts, so a cell on the board gives at least 1, and 0 means off the board.
// Only kinds are compared; a bomb on a piece does not break the run.
std::int32_t run_length_right(const Board& board, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    const std::int32_t kind = cell_at(board, x, y).kind;
    std::int32_t n = 1;
    while (x + n < BOARD_SIZE && cell_at(board, x + n, y).kind == kind) {
        ++n;
    }
    return n;
}

std::int32_t run_length_down(const Board& board, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    const std::int32_t kind = cell_at(board, x, y).kind;
    std::int32_t n = 1;
    while (y + n < BOARD_SIZE && cell_at(board, x, y + n).kind == kind) {
        ++n;
    }
    return n;
}

void collect_matches(BoardInPlay play) {
    clear_match_records(play.records, play.record_count);
    // The multiplier therefore counts groups within one collection and does not carry over from
    // the one before.
    play.chain_multiplier = 1;
    if (is_shapes_mode(play.mode)) {
        collect_shapes(play);
    } else {
        collect_lines(play);
    }
}

// Adds every cell joined by its sides to the start and of the same kind, depth first, and returns
// how many were added. Cells are stored in the order they are reached, so the last one need not be
// the lowest or the rightmost. The recursion can go as deep as the group is large, at most the 64
// cells of the board.
std::int32_t flood_group(Board& board, MatchRecord& record, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    BoardCell& cell = cell_at(board, x, y);
    // Marked before the neighbours are tried; otherwise two equal neighbours would call each other
    // without end.
    cell.visited = 1;
    append_cell(record, x, y, cell.value);
    constexpr std::int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    std::int32_t added = 1;
    for (const auto& step : steps) {
        const std::int32_t nx = x + step[0];
        const std::int32_t ny = y + step[1];
        if (on_board(nx, ny) && cell_at(board, nx, ny).kind == cell.kind &&
            cell_at(board, nx, ny).visited == 0) {
            added += flood_group(board, record, nx, ny);
        }
    }
    return added;
}

std::int32_t count_live_in_record(const Board& board, std::span<const MatchRecord> records,
                                  std::int32_t record) {
    if (record < 0 || record >= std::ssize(records)) {
        return 0;
    }
    const MatchRecord& r = records[record];
    // A retired record reports no live pieces, even if new ones now stand in its cells.
    if (r.active == 0) {
        return 0;
    }
    std::int32_t live = 0;
    for (std::int32_t k = 0; k < stored_length(r); ++k) {
        const MatchCell& c = record_cell(r, k);
        // Any piece in the cell counts, whatever its kind, including a bomb or crystal that the
        // group left behind.
        if (on_board(c.x, c.y) && cell_at(board, c.x, c.y).kind != PIECE_EMPTY) {
            ++live;
        }
    }
    return live;
}

// Does not look at whether the record is active; resolve_removed_cell checks that itself.
std::int32_t index_in_record(std::span<const MatchRecord> records, std::int32_t record,
                             std::int32_t x, std::int32_t y) {
    if (record < 0 || record >= std::ssize(records)) {
        return -1;
    }
    const MatchRecord& r = records[record];
    for (std::int32_t k = 0; k < stored_length(r); ++k) {
        const MatchCell& c = record_cell(r, k);
        if (c.x == x && c.y == y) {
            return k;
        }
    }
    return -1;
}

RemovedPiece resolve_removed_cell(Board& board, std::span<const MatchRecord> records,
                                  std::int32_t x, std::int32_t y) {
    // By default the piece goes and no record is paid, which is also the answer for a cell off the
    // board or in no active record.
    RemovedPiece removed = {1, 0};
    if (!on_board(x, y)) {
        return removed;
    }
    // Goes through all the records without stopping at the first hit, because one cell can belong
    // to a row and a column.
    for (std::int32_t r = 0; r < std::ssize(records); ++r) {
        const MatchRecord& record = records[r];
        const std::int32_t k = index_in_record(records, r, x, y);
        if (record.active == 0 || k < 0) {
            continue;
        }
        BoardCell& cell = cell_at(board, x, y);
        // A group of four leaves a bomb and keeps the piece's kind; five or more turn the chosen
        // piece into a crystal, which has a kind of its own.
        if (k == record.special_index && record.length == 4) {
            cell.flagged = 0;
            cell.bomb = 1;
            cell.bomb_frame = 0;
            removed.goes = 0;
        } else if (k == record.special_index && record.length >= 5) {
            cell.kind = PIECE_CRYSTAL;
            cell.bomb = 0;
            cell.flagged = 0;
            cell.spin_frame = 0;
            removed.goes = 0;
        }
        // Tested apart from the special piece: in a group of four whose drawn position is 3, the
        // last piece stays as a bomb and still pays the points.
        if (k == record.last_index) {
            // One bit for each record, record 5 setting 32; the table's 32 records just fill the
            // 32 bits.
            removed.paying |= 1U << r;
        }
    }
    return removed;
}

void retire_match_records(const Board& board, std::span<MatchRecord> records) {
    for (std::int32_t r = 0; r < std::ssize(records); ++r) {
        // Liveness is judged by what stands in the cells now, so this has to run while they are
        // still empty; pieces that move in first would keep the record active.
        if (records[r].active == 1 && count_live_in_record(board, records, r) == 0) {
            records[r].active = 0;
        }
    }
}

}  // namespace play
