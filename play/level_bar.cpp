// The level's clocks: the time drain of the action modes, the bar's length with the level's
// two ends, and the idle timer behind the automatic hint.
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "play/game_screen.h"
#include "play/mode_rules.h"
#include "play/saturate.h"

namespace play {
namespace {

constexpr std::int32_t HINT_SHOWN_MS = 500;

// Milliseconds from then to now; the tick counter wraps in 32 bits, and so does this.
std::int64_t elapsed_since(std::uint32_t then, std::uint32_t now) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(now - then));
}

// value / (full / bar_width). A level target or capacity below the bar's width can only come
// from a damaged saved game; its divisor counts as 1, so the bar shows the value itself.
std::int32_t bar_length(std::int32_t value, std::int32_t full) {
    const std::int32_t width = layout::game_layout().bar_width;
    std::int32_t divisor = width > 0 ? full / width : full;
    if (divisor == 0) {
        divisor = 1;
    }
    // INT32_MIN / -1 does not fit; the wider division saturates instead.
    return saturate_s32(static_cast<std::int64_t>(value) / divisor);
}

}  // namespace

void GameScreen::drain_time() {
    const std::uint32_t now = plat::tick_count();
    const std::int64_t elapsed = elapsed_since(drain_tick, now);
    drain_tick = now;
    // A level from a damaged saved game may be anything. At 16384 the drain empties any bar
    // within a few milliseconds; capping there keeps the product within 64 bits.
    constexpr std::int64_t LEVEL_CAP = 16384;
    std::int64_t lv = level < 0 ? -static_cast<std::int64_t>(level) : level;
    lv = lv > LEVEL_CAP ? LEVEL_CAP : lv;
    const std::int64_t per_ms = lv * lv * mode_rules(mode).drain_per_level_sq;
    time_left = saturating_add(time_left, -(elapsed * per_ms));
}

std::int32_t GameScreen::update_level_bar() {
    const bool progress = mode_rules(mode).bar_shows_progress;
    const std::int32_t length =
        progress ? bar_length(level_progress, level_target) : bar_length(time_left, time_capacity);
    const bool full = progress ? level_target < level_progress : time_capacity < time_left;
    if (full && state != STATE_HELP) {
        start_level_end();
    }
    const bool run_out = progress ? level_progress < 0 : time_left < 0;
    if (run_out) {
        start_game_over();
    }
    return length;
}

// A board without a move keeps the hint cell it had and writes nothing to the board.
void GameScreen::show_hint() {
    find_hint(hint_x, hint_y);
    hint_fading = 0;
    hint_glow_frame = 0;
    hint_active = 1;
    if (on_board(hint_x, hint_y)) {
        BoardCell& hinted = cell_at(board, hint_x, hint_y);
        hinted.glint_on = 1;
        hinted.glint_frame = 0;
    }
}

void GameScreen::start_level_end() {
    if (state == STATE_BUSY) {
        return;
    }
    for (std::int32_t& tally : special_tally) {
        tally = 0;
    }
    sequence_frame = 0;
    sequence = SEQ_LEVEL_END;
    set_state(STATE_BUSY);
}

void GameScreen::start_game_over() {
    sequence_frame = 0;
    sequence = SEQ_MESSAGE;
    message = MSG_GAME_OVER;
    set_state(STATE_BUSY);
}

void GameScreen::run_timers() {
    const std::uint32_t now = plat::tick_count();
    if (state != STATE_READY && state != STATE_PICKED) {
        drain_tick = now;
        idle_tick = now;
        return;
    }
    drain_time();
    idle_ms = saturating_add(idle_ms, elapsed_since(idle_tick, now));
    if (idle_ms >= FREE_HINT_AFTER_MS && hint_active == 0) {
        show_hint();
    }
    if (idle_ms >= FREE_HINT_AFTER_MS && hint_active == 1 &&
        idle_ms - FREE_HINT_AFTER_MS >= HINT_SHOWN_MS) {
        hint_active = 0;
        idle_ms = 0;
    }
    idle_tick = now;
}

}  // namespace play
