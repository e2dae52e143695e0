// The play screen: the whole state of a game in progress and the rules that act on it.
#pragma once

#include <cstdint>

#include "play/board.h"
#include "play/match_record.h"
#include "play/particles.h"
#include "play/play_state.h"
#include "shell/settings_store.h"

namespace shell {
class GameApp;
}

namespace play {

class GameScreen {
  public:
    GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // Board and match detection (board_rules.cpp).
    std::int32_t try_swap(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    std::int32_t forms_match_at(const Board& on, std::int32_t x, std::int32_t y) const;
    std::int32_t find_matches();
    std::int32_t detonate_bomb(std::int32_t x, std::int32_t y);
    std::int32_t clear_colour(std::int32_t colour);
    std::int32_t remove_matches_now();
    void clear_cell(std::int32_t x, std::int32_t y);
    std::int32_t any_blast_pending() const;
    std::int32_t any_colour_clear_pending() const;

    // Match records and scoring (match_records.cpp).
    void clear_match_records();
    std::int32_t run_length_right(std::int32_t x, std::int32_t y) const;
    std::int32_t run_length_down(std::int32_t x, std::int32_t y) const;
    void collect_matches();
    std::int32_t flood_group(std::int32_t x, std::int32_t y, std::int32_t record);
    std::int32_t count_live_in_record(std::int32_t record) const;
    std::int32_t index_in_record(std::int32_t record, std::int32_t x, std::int32_t y) const;
    std::int32_t resolve_removed_cell(std::int32_t x, std::int32_t y);
    void retire_match_records();

    // Board building, moves and hints (board_building.cpp).
    void settle_columns(Board& on);
    void refill_with_move(Board& on);
    std::int32_t has_any_move(Board& on) const;
    void find_hint(std::int32_t& x, std::int32_t& y);
    std::int32_t count_empty_in_column(std::int32_t x) const;
    std::int32_t lowest_empty_row(std::int32_t x, std::int32_t count) const;
    void nth_new_cell(const Board& on, BoardCell& cell, std::int32_t n, std::int32_t x) const;

    // Levels and the idle timer (levels.cpp).
    void add_points(std::int32_t points);
    void reset_idle_timer();

    // Lifecycle (game_screen.cpp).
    void set_state(PlayState new_state);
    // Seeds the platform's generator once with the tick count; every draw of the screen follows.
    void seed_generator();

    // Values the application hands in (game_screen_settings.cpp).
    void set_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                     std::int32_t detail_level);
    void set_best_score(std::int32_t mode, std::int32_t score);
    void restore_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                      std::int32_t bomb);
    void restore_progress(std::int32_t level, std::int32_t score, std::int32_t level_target,
                          std::int32_t level_progress, std::int32_t time_capacity,
                          std::int32_t time_left);

    // The particle pool (particles.cpp).
    void add_particle(ParticleKind kind, std::int32_t x, std::int32_t y, std::int32_t dx,
                      std::int32_t dy, std::int32_t value);

    // Fields, in the order of the screen's table.
    shell::GameApp* app = nullptr;
    Board board = {};
    Board shadow_board = {};
    MatchRecord match_records[MATCH_RECORD_COUNT] = {};
    std::int32_t match_count = 0;
    Particle particles[PARTICLE_POOL_SIZE] = {};
    std::int32_t particle_count = 0;
    PlayState state = 0;
    SequenceKind sequence = 0;
    std::int32_t sequence_frame = 0;
    std::int32_t picked_x = -1;
    std::int32_t picked_y = -1;
    std::int32_t partner_x = -1;
    std::int32_t partner_y = -1;
    std::int32_t score = 0;
    std::int32_t level_target = 0;
    std::int32_t level_progress = 0;
    std::int32_t time_capacity = 0;
    std::int32_t time_left = 0;
    std::int32_t level = 0;
    std::int32_t chain_multiplier = 0;
    GameMode mode = 0;
    std::int32_t best_score[4] = {};
    shell::GameOptions options = {};
    std::uint32_t idle_tick = 0;
    std::int32_t idle_ms = 0;
    std::int32_t moved_since_hint = 0;

  private:
    void play_effect(std::int32_t key);

    // board_rules.cpp
    std::int32_t swap_with_crystal(std::int32_t crystal_x, std::int32_t crystal_y,
                                   std::int32_t colour);
    std::int32_t swap_forming_match(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2);
    std::int32_t l_triple_at(const Board& on, std::int32_t x, std::int32_t y) const;
    std::int32_t flag_rows();
    std::int32_t flag_columns();
    std::int32_t flag_l_triples();
    void detonate_flagged_bombs();
    std::int32_t is_special_cell(std::int32_t x, std::int32_t y) const;

    // match_records.cpp
    void collect_lines();
    void collect_shapes();
    void commit_record(MatchRecord& record);
    void pay_record(const MatchRecord& record, std::int32_t x, std::int32_t y);

    // board_building.cpp
    std::int32_t swap_makes_match(Board& on, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                  std::int32_t by) const;
    std::int32_t hint_swap_matches(std::int32_t x, std::int32_t y, std::int32_t nx,
                                   std::int32_t ny);
};

}  // namespace play
