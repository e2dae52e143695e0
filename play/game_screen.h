// The play screen: the whole state of a game in progress, its picture, its input and its boxes.
// The rules of the board are functions of their own (board_rules.h); the screen's operations
// of the same names lend them the board and its records.
#pragma once

#include <cstdint>

#include "images/image_store.h"
#include "kit/graphics.h"
#include "kit/surface.h"
#include "play/bitmap_font.h"
#include "play/board.h"
#include "play/board_rules.h"
#include "play/game_values.h"
#include "play/match_record.h"
#include "play/particles.h"
#include "play/play_host.h"
#include "play/play_state.h"

namespace play {

// One cell of the shuffled order in which removals and the level end take the board.
struct CellPosition {
    std::int32_t x;
    std::int32_t y;
};

// The owner calls nothing but the ten virtual slots, in their order below, and frees the
// screen after release; no virtual destructor is needed, so the class is final.
//
// "Moves the game on" marks a drawing operation that also changes the game: drawn twice in a
// frame, the game would run on twice. Every operation that draws through one does so too.
class GameScreen final {
  public:
    GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // The ten slots.
    virtual void init(images::ImageStore* store, PlayHost* host);                // game_screen.cpp
    virtual void release();                                                      // game_screen.cpp
    virtual void new_game(GameMode new_mode);                                    // game_screen.cpp
    virtual std::int32_t stylus_up(std::int32_t x, std::int32_t y);              // play_input.cpp
    virtual std::int32_t stylus_down(std::int32_t x, std::int32_t y);            // play_input.cpp
    virtual std::int32_t stylus_move(std::int32_t x, std::int32_t y);            // play_input.cpp
    virtual std::int32_t key_down(std::uint32_t key, const kit::KeyList& keys);  // play_input.cpp
    virtual std::int32_t key_up(std::uint32_t key, const kit::KeyList& keys);    // play_input.cpp
    virtual std::int32_t process_frame(kit::Surface* surface);                   // frame.cpp
    virtual void load_images();                                                  // cell_drawing.cpp

    // Lifecycle (game_screen.cpp).
    void begin_restore(GameMode new_mode, std::int32_t how);
    void set_state(PlayState new_state);
    void set_mode(GameMode new_mode);
    void save_game();
    // The game's six values, as a saved game keeps them.
    GameProgress progress() const;
    void build_board();
    void start_level_intro();
    // Seeds the platform's generator once with the tick count; every draw of the screen follows.
    void seed_generator();
    // Board and match detection (game_screen_rules.cpp).
    std::int32_t try_swap(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    std::int32_t forms_match_at(const Board& on, std::int32_t x, std::int32_t y) const;
    std::int32_t find_matches();
    std::int32_t detonate_bomb(std::int32_t x, std::int32_t y);
    std::int32_t clear_colour(std::int32_t colour);
    std::int32_t remove_matches_now();
    void clear_cell(std::int32_t x, std::int32_t y);
    std::int32_t any_blast_pending() const;
    std::int32_t any_colour_clear_pending() const;

    // Match records and scoring (game_screen_rules.cpp).
    void clear_match_records();
    std::int32_t run_length_right(std::int32_t x, std::int32_t y) const;
    std::int32_t run_length_down(std::int32_t x, std::int32_t y) const;
    void collect_matches();
    std::int32_t flood_group(std::int32_t x, std::int32_t y, std::int32_t record);
    std::int32_t count_live_in_record(std::int32_t record) const;
    std::int32_t index_in_record(std::int32_t record, std::int32_t x, std::int32_t y) const;
    std::int32_t resolve_removed_cell(std::int32_t x, std::int32_t y);
    void retire_match_records();

    // Board building, moves and hints (game_screen_rules.cpp).
    void settle_columns(Board& on);
    void refill_with_move(Board& on);
    std::int32_t has_any_move(Board& on) const;
    void find_hint(std::int32_t& x, std::int32_t& y);
    std::int32_t count_empty_in_column(std::int32_t x) const;
    std::int32_t lowest_empty_row(std::int32_t x, std::int32_t count) const;
    void nth_new_cell(const Board& on, BoardCell& cell, std::int32_t n, std::int32_t x) const;

    // Levels, the time bar and the idle timer (levels.cpp).
    void set_level_targets();
    void add_points(std::int32_t points);
    void drain_time();
    // Moves the game on: a full bar starts the level end, an empty one game over.
    std::int32_t update_level_bar();
    void start_level_end();
    // The glow of a hint starts on the move find_hint finds, and the hinted piece glints.
    void show_hint();
    void start_game_over();
    void reset_idle_timer();
    // The drain and the idle hint at the end of a frame.
    void run_timers();

    // The frame and its sequences (frame.cpp, sequences.cpp).
    // Moves the game on: a random glint may start, and the hint's glow steps up or down.
    std::int32_t draw_board(kit::Surface* surface);
    std::int32_t animate_swap(kit::Surface* surface);
    std::int32_t animate_fall(kit::Surface* surface);
    std::int32_t animate_removal(kit::Surface* surface);
    std::int32_t animate_level_intro(kit::Surface* surface);
    std::int32_t animate_level_end(kit::Surface* surface);

    // Cells, glows and particles (cell_drawing.cpp, particles.cpp).
    // Moves the game on: a spinning piece turns a frame, with its glint and bomb overlay.
    std::int32_t draw_cell(kit::Surface* surface, std::int32_t x, std::int32_t y, std::int32_t dx,
                           std::int32_t dy);
    std::int32_t draw_piece_at(kit::Surface* surface, std::int32_t sx, std::int32_t sy,
                               std::int32_t tx, std::int32_t ty, std::int32_t dx, std::int32_t dy);
    // Moves the game on: the bomb's overlay steps a frame.
    std::int32_t draw_bomb_overlay(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                   std::int32_t dx, std::int32_t dy);
    // Moves the game on: the glint steps a frame and goes out after its last.
    std::int32_t draw_glint(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_hint_glow(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_removal_glow(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                   std::int32_t glow_mode);
    void clip_to_screen(std::int32_t& x, std::int32_t& y, std::int32_t width, std::int32_t height,
                        kit::Rect& source) const;
    void spawn_stars(std::int32_t x, std::int32_t y, std::int32_t n);
    std::int32_t update_particles(kit::Surface* surface);
    std::int32_t draw_particle(kit::Surface* surface, ParticleKind kind, std::int32_t x,
                               std::int32_t y, std::int32_t age, std::int32_t value);

    // Play input (play_input.cpp).
    std::int32_t cell_at_point(std::int32_t px, std::int32_t py, std::int32_t& x,
                               std::int32_t& y) const;
    std::int32_t neighbour_from_tap(std::int32_t px, std::int32_t py, std::int32_t& x1,
                                    std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const;
    void pick_cell(std::int32_t x, std::int32_t y);
    void unpick_cell();
    static std::int32_t point_in_rect(std::int32_t px, std::int32_t py, std::int32_t x,
                                      std::int32_t y, std::int32_t w, std::int32_t h);
    void highlight_button(std::int32_t index);

    // Head-up display, button bar and help page (hud.cpp).
    std::int32_t draw_clock(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_score(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_best_score(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_level(kit::Surface* surface, std::int32_t x, std::int32_t y);
    std::int32_t draw_time_bar(kit::Surface* surface, std::int32_t x, std::int32_t y,
                               std::int32_t length);
    std::int32_t draw_button_bar(kit::Surface* surface);
    std::int32_t draw_help_page(kit::Surface* surface);

    // Message boxes (message_box.cpp).
    std::int32_t draw_message_box(kit::Surface* surface);
    std::int32_t draw_message_frame(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                    std::int32_t width, std::int32_t height);
    std::int32_t message_button_at(MessageKind kind, std::int32_t px, std::int32_t py) const;
    void answer_message_box(MessageKind kind, std::int32_t button);

    // Values the application hands in (game_screen_settings.cpp).
    void set_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                     std::int32_t detail_level);
    void set_best_score(std::int32_t mode, std::int32_t score);
    void restore_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                      std::int32_t bomb);
    void restore_progress(const GameProgress& saved);
    // A restored level, target and capacity that no game of ours can hold are made playable.
    void keep_level_values_playable();

    // The particle pool (particles.cpp).
    void add_particle(ParticleKind kind, std::int32_t x, std::int32_t y, std::int32_t dx,
                      std::int32_t dy, std::int32_t value);

    // Fields, in the order of the screen's table. The surfaces belong to the image store.
    PlayHost* app = nullptr;
    images::ImageStore* image_store = nullptr;
    Board board = {};
    Board shadow_board = {};
    MatchRecord match_records[MATCH_RECORD_COUNT] = {};
    std::int32_t match_count = 0;
    images::FrameSet piece_frames[7] = {};
    images::FrameSet crystal_frames = {};
    images::FrameSet lens_frames = {};
    Particle particles[PARTICLE_POOL_SIZE] = {};
    std::int32_t particle_count = 0;
    kit::Surface* background_image = nullptr;
    kit::Surface* blend_image = nullptr;
    kit::Surface* star_images[3] = {};
    kit::Surface* star_zoom[3][30] = {};
    images::FrameSet light_frames[7] = {};
    kit::Surface* selector_image = nullptr;
    kit::Surface* selector_alpha = nullptr;
    kit::Surface* glint_image = nullptr;
    kit::Surface* glint_source = nullptr;
    kit::Surface* glint_masks[30] = {};
    BitmapFont* text_font = nullptr;  // the fonts are made by init
    BitmapFont* highlight_font = nullptr;
    kit::Surface* button_images[BUTTON_COUNT][2] = {};  // {colour, alpha} by button index
    kit::Surface* time_image = nullptr;
    kit::Surface* time_alpha = nullptr;
    kit::Surface* time_end_images[2] = {};  // {colour, alpha}
    BitmapFont* score_font = nullptr;
    kit::Surface* help_images[2][2] = {};  // {colour, alpha} of the lines and shapes pages
    kit::Surface* box_corner_images[4] = {};
    kit::Surface* box_corner_alphas[4] = {};
    kit::Surface* box_edge_images[4][2] = {};  // top, left, bottom, right; {colour, alpha}
    kit::Surface* box_fill_images[2] = {};     // {colour, alpha}
    PlayState state = 0;
    SequenceKind sequence = 0;
    std::int32_t sequence_frame = 0;
    std::int32_t picked_x = -1;
    std::int32_t picked_y = -1;
    std::int32_t partner_x = -1;
    std::int32_t partner_y = -1;
    std::int32_t swap_back = 0;
    std::int32_t score = 0;
    std::int32_t level_target = 0;
    std::int32_t level_progress = 0;
    std::int32_t time_capacity = 0;
    std::int32_t time_left = 0;
    std::uint32_t drain_tick = 0;
    std::int32_t level = 0;
    std::int32_t chain_multiplier = 0;
    GameMode mode = 0;
    std::int32_t button_lit[BUTTON_COUNT] = {};  // by button index: menu, help, hint, exit
    PlayState return_state = 0;
    std::int32_t best_score[MODE_COUNT] = {};
    GameOptions options = {};
    std::int32_t press_x = 0;
    std::int32_t press_y = 0;
    MessageKind message = 0;
    std::uint32_t idle_tick = 0;
    std::int32_t idle_ms = 0;
    std::int32_t moved_since_hint = 0;
    std::int32_t special_tally[8] = {};
    std::int32_t cursor_x = -1;
    std::int32_t cursor_y = -1;
    std::int32_t key_control = 0;
    std::int32_t cursor_in_bar = 0;
    std::int32_t bar_choice = 0;
    std::int32_t cursor_moved = 0;
    CellPosition removal_order[64] = {};
    std::int32_t hint_x = -1;
    std::int32_t hint_y = -1;
    std::int32_t hint_active = 0;
    std::int32_t hint_glow_frame = -1;
    std::int32_t hint_fading = 0;
    std::int32_t column_count[8] = {};
    std::int32_t column_active[8] = {};

  private:
    void play_effect(std::int32_t key);

    // play_input.cpp
    TapMode tap_mode() const;
    bool holds_piece_at(std::int32_t x, std::int32_t y) const;
    void reset_hint();
    bool start_swap(std::int32_t x, std::int32_t y);
    void request_hint(bool by_stylus);
    void drop_pick();
    PlayState state_to_return_to() const;
    void fire_button(std::int32_t button);
    void open_exit_box();
    void leave_for_menu();
    std::int32_t button_at(std::int32_t x, std::int32_t y) const;

    // message_box.cpp
    void resume_saved_game();
    void keep_best_score();

    // game_screen_rules.cpp
    BoardInPlay in_play();
    void play_blasts(std::int32_t count);
    void pay_record(const MatchRecord& record, std::int32_t x, std::int32_t y);

    // sequences.cpp: the steps of the removal
    void draw_all_but_blasted(kit::Surface* surface);
    bool take_piece(std::int32_t x, std::int32_t y);
    void take_blasted_pieces();
    void glow_cleared_pieces(kit::Surface* surface);
    bool take_next_cleared_piece();
    bool take_flagged_pieces(kit::Surface* surface);
    void start_fall();
};

}  // namespace play
