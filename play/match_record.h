// The scored groups of one cascade step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "play/board.h"

namespace play {

using MatchKind = std::int32_t;
constexpr MatchKind MATCH_SHAPE = 0;  // a shapes-mode group, or a crystal's colour clear
constexpr MatchKind MATCH_ROW = 1;
constexpr MatchKind MATCH_COLUMN = 2;

constexpr std::int32_t MATCH_RECORD_COUNT = 32;
constexpr std::int32_t MATCH_RECORD_CELLS = 8;
// A shapes-mode group can cover the whole board; the positions past the first eight go to
// the record's overflow so that every group is held whole.
constexpr std::int32_t MATCH_GROUP_CELLS = BOARD_CELLS;

struct MatchCell {
    std::int32_t x;
    std::int32_t y;
};

struct MatchRecord {
    MatchKind kind;
    std::int32_t length;
    std::int32_t points;
    std::int32_t active;
    std::int32_t special_index;  // becomes the bomb or crystal; -1 none
    std::int32_t last_index;     // its removal pays the points
    MatchCell cells[MATCH_RECORD_CELLS];
    std::int32_t value_sum;
    MatchCell overflow_cells[MATCH_GROUP_CELLS - MATCH_RECORD_CELLS];
};

// Position k, 0 to MATCH_GROUP_CELLS - 1, of a record's cells.
inline MatchCell& record_cell(MatchRecord& record, std::int32_t k) {
    return k < MATCH_RECORD_CELLS ? record.cells[k] : record.overflow_cells[k - MATCH_RECORD_CELLS];
}

inline const MatchCell& record_cell(const MatchRecord& record, std::int32_t k) {
    return k < MATCH_RECORD_CELLS ? record.cells[k] : record.overflow_cells[k - MATCH_RECORD_CELLS];
}

// The number of positions that may be read: the length, kept within what the record holds.
inline std::int32_t stored_length(const MatchRecord& record) {
    if (record.length < 0) {
        return 0;
    }
    return record.length < MATCH_GROUP_CELLS ? record.length : MATCH_GROUP_CELLS;
}

// The records in use: the first `count` of the table, kept within it.
inline std::size_t records_in_use(std::int32_t count) {
    return static_cast<std::size_t>(
        count < 0 ? 0 : (count > MATCH_RECORD_COUNT ? MATCH_RECORD_COUNT : count));
}

inline std::span<const MatchRecord> current_records(
    const MatchRecord (&records)[MATCH_RECORD_COUNT], std::int32_t count) {
    return {records, records_in_use(count)};
}

inline std::span<MatchRecord> current_records(MatchRecord (&records)[MATCH_RECORD_COUNT],
                                              std::int32_t count) {
    return {records, records_in_use(count)};
}

}  // namespace play
