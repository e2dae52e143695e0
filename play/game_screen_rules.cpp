// The play screen's rule operations: each lends the board and its records to the rule of the
// same name (board_rules.h), then plays what the rule reports and moves the screen on.
#include "layout/screen_layout.h"
#include "play/board_rules.h"
#include "play/game_screen.h"
#include "play/saturate.h"

namespace play {

// Hands the screen's board, match records and mode to free functions and turns what they report
// into sound, score, particles and screen state. A rule reports blasts through a counter, which
// play_blasts plays one by one. collect_matches fills the records that resolve_removed_cell,
// count_live_in_record, index_in_record and retire_match_records read, so it has to run before
// them. Points reach the score only through pay_record, called when a resolved cell completes a
// record. The board, the records and their count are shared by nearly all of these methods.
BoardInPlay GameScreen::in_play() {
    return {board, match_records, match_count, chain_multiplier, mode, level};
}

void GameScreen::play_blasts(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        play_effect(SOUND_BLAST);
    }
}

// A stood swap starts the removal; the crystal's swap leaves the idle timer and the hint's
// price as they were.
std::int32_t GameScreen::try_swap(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2) {
    std::int32_t blasts = 0;
    const SwapOutcome outcome = play::try_swap(in_play(), x1, y1, x2, y2, blasts);
    // Played before the outcome is looked at, so blasts the rule reports are heard on every path,
    // a refused swap included.
    play_blasts(blasts);
    if (outcome == SwapOutcome::REFUSED) {
        return 0;
    }
    if (outcome == SwapOutcome::COLOUR_CLEARED && options.detail_level >= 2) {
        play_effect(SOUND_CRYSTAL);
    }
    if (outcome != SwapOutcome::STOOD) {
        sequence_frame = 0;
        sequence = SEQ_REMOVE;
        set_state(STATE_BUSY);
    }
    // Both cells of the pair are let go together; -1 lies off the board, so no cell stays picked
    // after an accepted swap.
    picked_x = picked_y = partner_x = partner_y = -1;
    if (outcome != SwapOutcome::COLOUR_CLEARED) {
        reset_idle_timer();
        moved_since_hint = 1;
    }
    return 1;
}

// The board comes from the caller, so a position other than the screen's own can be tested; only
// the mode is taken from the screen.
std::int32_t GameScreen::forms_match_at(const Board& on, std::int32_t x, std::int32_t y) const {
    return play::forms_match_at(on, mode, x, y);
}

// Gives the rule no match records: scoring the groups needs a separate call to collect_matches.
std::int32_t GameScreen::find_matches() {
    std::int32_t blasts = 0;
    const std::int32_t found = play::find_matches(board, mode, blasts);
    play_blasts(blasts);
    return found;
}

// Plays no sound itself, unlike clear_colour; the caller gets the rule's result and nothing else
// happens here.
std::int32_t GameScreen::detonate_bomb(std::int32_t x, std::int32_t y) {
    return play::detonate_bomb(board, x, y);
}

std::int32_t GameScreen::clear_colour(std::int32_t colour) {
    std::int32_t blasts = 0;
    const std::int32_t count = play::clear_colour(board, colour, blasts);
    play_blasts(blasts);
    return count;
}

std::int32_t GameScreen::remove_matches_now() {
    std::int32_t blasts = 0;
    // current_records keeps the count within the table: a count of 40 would lend 32 records and a
    // negative one none.
    const std::int32_t removed =
        play::remove_matches_now(board, mode, current_records(match_records, match_count), blasts);
    play_blasts(blasts);
    return removed;
}

void GameScreen::clear_cell(std::int32_t x, std::int32_t y) {
    play::clear_cell(board, x, y);
}

std::int32_t GameScreen::any_blast_pending() const {
    return play::any_blast_pending(board);
}

std::int32_t GameScreen::any_colour_clear_pending() const {
    return play::any_colour_clear_pending(board);
}

void GameScreen::clear_match_records() {
    play::clear_match_records(match_records, match_count);
}

std::int32_t GameScreen::run_length_right(std::int32_t x, std::int32_t y) const {
    return play::run_length_right(board, x, y);
}

std::int32_t GameScreen::run_length_down(std::int32_t x, std::int32_t y) const {
    return play::run_length_down(board, x, y);
}

// Discards the records of the previous collection and restarts the chain multiplier at 1. Points
// are worked out here from the current level, not later when they are paid.
void GameScreen::collect_matches() {
    play::collect_matches(in_play());
}

std::int32_t GameScreen::flood_group(std::int32_t x, std::int32_t y, std::int32_t record) {
    // The index is checked against the whole table, not match_count, so a slot that is not yet in
    // use can be filled.
    if (record < 0 || record >= MATCH_RECORD_COUNT) {
        return 0;
    }
    // The rule appends to what the record already holds and passes over visited neighbours, so the
    // record's length and the board's visited marks must be reset beforehand.
    return play::flood_group(board, match_records[record], x, y);
}

std::int32_t GameScreen::count_live_in_record(std::int32_t record) const {
    return play::count_live_in_record(board, current_records(match_records, match_count), record);
}

std::int32_t GameScreen::index_in_record(std::int32_t record, std::int32_t x,
                                         std::int32_t y) const {
    return play::index_in_record(current_records(match_records, match_count), record, x, y);
}

std::int32_t GameScreen::resolve_removed_cell(std::int32_t x, std::int32_t y) {
    const RemovedPiece removed =
        play::resolve_removed_cell(board, current_records(match_records, match_count), x, y);
    // Bit r of paying stands for record r. A cell that ends both a row and a column can pay twice:
    // paying 5, binary 101, pays records 0 and 2.
    for (std::int32_t r = 0; r < MATCH_RECORD_COUNT; ++r) {
        if ((removed.paying >> r & 1U) != 0) {
            pay_record(match_records[r], x, y);
        }
    }
    // 0 means the piece stays on the board as a bomb or a crystal.
    return removed.goes;
}

// The record's points go to the score and the level, and rise from the cell that paid them.
void GameScreen::pay_record(const MatchRecord& record, std::int32_t x, std::int32_t y) {
    const layout::ScreenLayout& l = layout::game_layout();
    // x and y are board cells and become pixels here; only the vertical position adds the board's
    // top edge.
    add_particle(PARTICLE_SCORE, x * l.cell_size + l.points_offset_x, y * l.cell_size + l.board_top,
                 0, l.points_dy, record.points);
    score = saturating_add(score, record.points);
    // Moves the level's progress and, at the mode's rate per point, the time left; the score above
    // is kept separately.
    add_points(record.points);
}

void GameScreen::retire_match_records() {
    play::retire_match_records(board, current_records(match_records, match_count));
}

void GameScreen::settle_columns(Board& on) {
    play::settle_columns(on);
}

void GameScreen::refill_with_move(Board& on) {
    play::refill_with_move(on, mode);
}

// The rule takes a board it may write to, so the caller lends one even though the screen itself is
// const here.
std::int32_t GameScreen::has_any_move(Board& on) const {
    return play::has_any_move(on, mode);
}

// x and y are both input and output: when there is no move they keep the values they came with.
void GameScreen::find_hint(std::int32_t& x, std::int32_t& y) {
    play::find_hint(board, mode, x, y);
}

std::int32_t GameScreen::count_empty_in_column(std::int32_t x) const {
    return play::count_empty_in_column(board, x);
}

std::int32_t GameScreen::lowest_empty_row(std::int32_t x, std::int32_t count) const {
    return play::lowest_empty_row(board, x, count);
}

void GameScreen::nth_new_cell(const Board& on, BoardCell& cell, std::int32_t n,
                              std::int32_t x) const {
    play::nth_new_cell(on, cell, n, x);
}

}  // namespace play
