// Match records: which pieces were matched, what they are worth, and what stays behind.
#include "layout/screen_layout.h"
#include "play/game_screen.h"
#include "play/random_draws.h"
#include "play/saturate.h"

namespace play {
namespace {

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
    if (record.length < 0 || record.length >= MATCH_GROUP_CELLS) {
        return;
    }
    record_cell(record, record.length) = {x, y};
    record.length += 1;
    record.value_sum = saturating_add(record.value_sum, value);
}

}  // namespace

void GameScreen::clear_match_records() {
    match_count = 0;
    for (MatchRecord& record : match_records) {
        clear_record(record);
    }
}

std::int32_t GameScreen::run_length_right(std::int32_t x, std::int32_t y) const {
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

std::int32_t GameScreen::run_length_down(std::int32_t x, std::int32_t y) const {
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

void GameScreen::collect_matches() {
    clear_match_records();
    chain_multiplier = 1;
    if (is_shapes_mode(mode)) {
        collect_shapes();
    } else {
        collect_lines();
    }
}

void GameScreen::collect_lines() {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE;) {
            const std::int32_t n = run_length_right(x, y);
            if (n >= 3 && match_count < MATCH_RECORD_COUNT) {
                MatchRecord& record = match_records[match_count];
                record.kind = MATCH_ROW;
                for (std::int32_t i = 0; i < n; ++i) {
                    append_cell(record, x + i, y, cell_at(board, x + i, y).value);
                }
                commit_record(record);
            }
            x += n;
        }
    }
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        for (std::int32_t y = 0; y < BOARD_SIZE;) {
            const std::int32_t n = run_length_down(x, y);
            if (n >= 3 && match_count < MATCH_RECORD_COUNT) {
                MatchRecord& record = match_records[match_count];
                record.kind = MATCH_COLUMN;
                for (std::int32_t i = 0; i < n; ++i) {
                    append_cell(record, x, y + i, cell_at(board, x, y + i).value);
                }
                commit_record(record);
            }
            y += n;
        }
    }
}

void GameScreen::collect_shapes() {
    for (BoardCell& cell : board) {
        cell.visited = 0;
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            if (cell_at(board, x, y).visited != 0 || match_count >= MATCH_RECORD_COUNT) {
                continue;
            }
            // A group of one or two is left in the record at match_count, for the next to
            // overwrite.
            MatchRecord& record = match_records[match_count];
            record.length = 0;
            record.value_sum = 0;
            const std::int32_t size = flood_group(x, y, match_count);
            if (size >= 3) {
                commit_record(record);
            }
        }
    }
}

// Fills in what follows from the record's cells and makes it current.
void GameScreen::commit_record(MatchRecord& record) {
    const std::int32_t n = record.length;
    record.last_index = n - 1;
    record.special_index = n > 3 ? draw_below(n) : -1;
    record.active = 1;
    record.points =
        saturate_s32(static_cast<std::int64_t>(record.value_sum) * chain_multiplier * level * 10);
    chain_multiplier += 1;
    match_count += 1;
}

std::int32_t GameScreen::flood_group(std::int32_t x, std::int32_t y, std::int32_t record) {
    if (!on_board(x, y) || record < 0 || record >= MATCH_RECORD_COUNT) {
        return 0;
    }
    BoardCell& cell = cell_at(board, x, y);
    cell.visited = 1;
    append_cell(match_records[record], x, y, cell.value);
    constexpr std::int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    std::int32_t added = 1;
    for (const auto& step : steps) {
        const std::int32_t nx = x + step[0];
        const std::int32_t ny = y + step[1];
        if (on_board(nx, ny) && cell_at(board, nx, ny).kind == cell.kind &&
            cell_at(board, nx, ny).visited == 0) {
            added += flood_group(nx, ny, record);
        }
    }
    return added;
}

std::int32_t GameScreen::count_live_in_record(std::int32_t record) const {
    if (record < 0 || record >= match_count || record >= MATCH_RECORD_COUNT) {
        return 0;
    }
    const MatchRecord& r = match_records[record];
    if (r.active == 0) {
        return 0;
    }
    std::int32_t live = 0;
    for (std::int32_t k = 0; k < stored_length(r); ++k) {
        const MatchCell& c = record_cell(r, k);
        if (on_board(c.x, c.y) && cell_at(board, c.x, c.y).kind != PIECE_EMPTY) {
            ++live;
        }
    }
    return live;
}

std::int32_t GameScreen::index_in_record(std::int32_t record, std::int32_t x,
                                         std::int32_t y) const {
    if (record < 0 || record >= match_count || record >= MATCH_RECORD_COUNT) {
        return -1;
    }
    const MatchRecord& r = match_records[record];
    for (std::int32_t k = 0; k < stored_length(r); ++k) {
        const MatchCell& c = record_cell(r, k);
        if (c.x == x && c.y == y) {
            return k;
        }
    }
    return -1;
}

std::int32_t GameScreen::resolve_removed_cell(std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 1;
    }
    std::int32_t goes = 1;
    for (std::int32_t r = 0; r < match_count && r < MATCH_RECORD_COUNT; ++r) {
        const MatchRecord& record = match_records[r];
        const std::int32_t k = index_in_record(r, x, y);
        if (record.active == 0 || k < 0) {
            continue;
        }
        BoardCell& cell = cell_at(board, x, y);
        if (k == record.special_index && record.length == 4) {
            cell.flagged = 0;
            cell.bomb = 1;
            cell.bomb_frame = 0;
            goes = 0;
        } else if (k == record.special_index && record.length >= 5) {
            cell.kind = PIECE_CRYSTAL;
            cell.bomb = 0;
            cell.flagged = 0;
            cell.spin_frame = 0;
            goes = 0;
        }
        if (k == record.last_index) {
            pay_record(record, x, y);
        }
    }
    return goes;
}

// The record's points go to the score and the level, and rise from the cell that paid them.
void GameScreen::pay_record(const MatchRecord& record, std::int32_t x, std::int32_t y) {
    const layout::ScreenLayout& l = layout::game_layout();
    add_particle(PARTICLE_SCORE, x * l.cell_size + l.points_offset_x, y * l.cell_size + l.board_top,
                 0, l.points_dy, record.points);
    score = saturating_add(score, record.points);
    add_points(record.points);
}

void GameScreen::retire_match_records() {
    for (std::int32_t r = 0; r < match_count && r < MATCH_RECORD_COUNT; ++r) {
        if (match_records[r].active == 1 && count_live_in_record(r) == 0) {
            match_records[r].active = 0;
        }
    }
}

}  // namespace play
