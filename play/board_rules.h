// The rules of the board, as functions of a board and its match records: swaps, matches, bombs
// and crystals; the records, their points and what a removed piece leaves behind; settling,
// refilling, the move tests and the hint. They keep no state and know nothing of the screen,
// which holds the board and the records and lends them for each call.
//
// Random draws come from the one generator (random_draws.h), in the order the rules make them.
// A bomb that goes off with a sound adds one to `blast_sounds`, for the caller to play.
#pragma once

#include <cstdint>
#include <span>

#include "play/board.h"
#include "play/game_values.h"
#include "play/match_record.h"

namespace play {

// A board in play with the match records of its cascade step: what a swap and a collection
// change. The references are the screen's own fields.
struct BoardInPlay {
    Board& board;
    MatchRecord (&records)[MATCH_RECORD_COUNT];
    std::int32_t& record_count;
    std::int32_t& chain_multiplier;  // the factor of the next record collected
    GameMode mode;                   // the shapes modes also match L-shaped triples
    std::int32_t level;              // weighs every record's points
};

// Swaps, matches, bombs and crystals (board_rules.cpp).

// What a swap came to.
enum class SwapOutcome {
    REFUSED,         // not neighbours, two crystals, or no match
    MATCHED,         // the matches are flagged and collected: their removal follows
    STOOD,           // a match formed yet none was flagged, which find_matches never allows
    COLOUR_CLEARED,  // a crystal took every piece of one colour; record 0 holds the crystal
};

SwapOutcome try_swap(BoardInPlay play, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t& blast_sounds);
std::int32_t forms_match_at(const Board& board, GameMode mode, std::int32_t x, std::int32_t y);
std::int32_t find_matches(Board& board, GameMode mode, std::int32_t& blast_sounds);
std::int32_t detonate_bomb(Board& board, std::int32_t x, std::int32_t y);
std::int32_t clear_colour(Board& board, std::int32_t colour, std::int32_t& blast_sounds);
std::int32_t remove_matches_now(Board& board, GameMode mode, std::span<const MatchRecord> records,
                                std::int32_t& blast_sounds);
void clear_cell(Board& board, std::int32_t x, std::int32_t y);
std::int32_t any_blast_pending(const Board& board);
std::int32_t any_colour_clear_pending(const Board& board);

// Match records and scoring (match_records.cpp).

// What the removal of one piece comes to.
struct RemovedPiece {
    std::int32_t goes;     // 1: the piece leaves; 0: it stays as a new bomb or crystal
    std::uint32_t paying;  // bit r: record r pays its points now
};

void clear_match_records(MatchRecord (&records)[MATCH_RECORD_COUNT], std::int32_t& count);
std::int32_t run_length_right(const Board& board, std::int32_t x, std::int32_t y);
std::int32_t run_length_down(const Board& board, std::int32_t x, std::int32_t y);
void collect_matches(BoardInPlay play);
std::int32_t flood_group(Board& board, MatchRecord& record, std::int32_t x, std::int32_t y);
std::int32_t count_live_in_record(const Board& board, std::span<const MatchRecord> records,
                                  std::int32_t record);
std::int32_t index_in_record(std::span<const MatchRecord> records, std::int32_t record,
                             std::int32_t x, std::int32_t y);
RemovedPiece resolve_removed_cell(Board& board, std::span<const MatchRecord> records,
                                  std::int32_t x, std::int32_t y);
void retire_match_records(const Board& board, std::span<MatchRecord> records);

// Board building, moves and hints (board_building.cpp).

// A full board of colours with no ready match and at least one move.
void build_board(Board& board, GameMode mode, std::span<const MatchRecord> records,
                 std::int32_t& blast_sounds);
void settle_columns(Board& board);
void refill_with_move(Board& board, GameMode mode);
std::int32_t has_any_move(Board& board, GameMode mode);
void find_hint(Board& board, GameMode mode, std::int32_t& x, std::int32_t& y);
std::int32_t count_empty_in_column(const Board& board, std::int32_t x);
std::int32_t lowest_empty_row(const Board& board, std::int32_t x, std::int32_t count);
void nth_new_cell(const Board& board, BoardCell& cell, std::int32_t n, std::int32_t x);

}  // namespace play
