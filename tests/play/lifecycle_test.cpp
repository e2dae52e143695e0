// The play screen's life: init and release, a new game, a restored game, saving, the board
// build and the level targets.
#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "images/glow.h"
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

// The ceiling at which level targets and capacities stop growing.
constexpr std::int32_t S32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t S32_MIN = std::numeric_limits<std::int32_t>::min();

// The screen as GameApp has it: initialised, released at the end.
class LifecycleTest : public PlayTest {
  protected:
    LifecycleTest() {
        plat::test::reset();
        // The clock is set before init, because init seeds the removal order from the tick count.
        // The order test repeats this number to rebuild the shuffle.
        plat::test::set_tick_ms(48213);
        screen->init(nullptr, &app);
    }
    // Runs after a test that has already called release itself, so release must bear being called
    // twice.
    ~LifecycleTest() override { screen->release(); }

    // A full board of colours, no ready match, a move, no bomb and no crystal.
    void expect_fresh_board() {
        for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
            for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
                const BoardCell& c = cell(x, y);
                // A failed assertion leaves only this helper, not the test that called it. Callers
                // that loop have to look for failures themselves.
                ASSERT_TRUE(is_colour(c.kind)) << x << "," << y;
                EXPECT_EQ(c.bomb, 0);
                // A frame of -1 means that the animation is not running; 0 would be its first
                // picture.
                EXPECT_EQ(c.spin_frame, -1);
                EXPECT_EQ(c.bomb_frame, -1);
                EXPECT_EQ(c.glint_frame, -1);
                EXPECT_EQ(c.glint_on, 0);
                EXPECT_EQ(c.picked, 0);
                EXPECT_EQ(screen->forms_match_at(screen->board, x, y), 0) << x << "," << y;
            }
        }
        EXPECT_EQ(screen->has_any_move(screen->board), 1);
    }

    // Values a game in progress leaves behind.
    void dirty_the_play_fields() {
        // Each value differs from what expect_play_fields_cleared demands, so a field that is not
        // reset shows up. A new field that has to be cleared belongs in both helpers.
        screen->picked_x = 3;
        screen->picked_y = 4;
        screen->partner_x = 4;
        screen->partner_y = 4;
        screen->swap_back = 1;
        // The particle carries a value of 50, so that a pool whose count alone was reset can be
        // told from one whose records were wiped.
        screen->add_particle(PARTICLE_SCORE, 10, 20, 0, -3, 50);
        screen->hint_x = 2;
        screen->hint_y = 2;
        screen->hint_active = 1;
        screen->hint_glow_frame = 3;
        screen->hint_fading = 1;
        screen->match_count = 3;
        screen->button_lit[BUTTON_HINT] = 1;
        screen->cursor_x = 5;
        screen->cursor_y = 6;
        screen->key_control = 1;
        screen->cursor_in_bar = 1;
        screen->cursor_moved = 1;
        // The odd one out: its cleared value is 1, so the leftover has to be 0.
        screen->moved_since_hint = 0;
        screen->state = STATE_PICKED;
    }

    void expect_play_fields_cleared() {
        EXPECT_EQ(screen->picked_x, -1);
        EXPECT_EQ(screen->picked_y, -1);
        EXPECT_EQ(screen->partner_x, -1);
        EXPECT_EQ(screen->partner_y, -1);
        EXPECT_EQ(screen->swap_back, 0);
        EXPECT_EQ(screen->particle_count, 0);
        EXPECT_EQ(screen->particles[0].value, 0) << "the pool is emptied, records and all";
        EXPECT_EQ(screen->hint_x, -1);
        EXPECT_EQ(screen->hint_y, -1);
        EXPECT_EQ(screen->hint_active, 0);
        EXPECT_EQ(screen->hint_glow_frame, -1);
        EXPECT_EQ(screen->hint_fading, 0);
        EXPECT_EQ(screen->match_count, 0);
        EXPECT_EQ(std::count(screen->button_lit, screen->button_lit + BUTTON_COUNT, 0),
                  BUTTON_COUNT);
        EXPECT_EQ(screen->cursor_x, -1);
        EXPECT_EQ(screen->cursor_y, -1);
        EXPECT_EQ(screen->key_control, 0);
        EXPECT_EQ(screen->cursor_in_bar, 0);
        EXPECT_EQ(screen->cursor_moved, 0);
        EXPECT_EQ(screen->moved_since_hint, 1);
        // Both a new game and a restore open with a sequence, the intro or the box, so neither
        // leaves the screen READY.
        EXPECT_EQ(screen->state, STATE_BUSY);
        EXPECT_EQ(screen->sequence_frame, 0);
    }

    // Pairs can be compared and put in a set, which the order tests need.
    std::vector<std::pair<std::int32_t, std::int32_t>> order() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> cells;
        for (const CellPosition& p : screen->removal_order) {
            cells.emplace_back(p.x, p.y);
        }
        return cells;
    }
};

TEST_F(LifecycleTest, InitPreparesAnEmptyBoardEmptyFontsAndTheGlow) {
    for (const BoardCell& c : screen->board) {
        EXPECT_EQ(c.kind, PIECE_EMPTY);
    }
    EXPECT_EQ(screen->app, &app);
    // The table exists only between init and release, as the last check of this test shows for the
    // other end.
    EXPECT_NE(images::dodge_table(), nullptr);
    for (const BitmapFont* font : {screen->text_font, screen->highlight_font, screen->score_font}) {
        ASSERT_NE(font, nullptr);
        for (const Glyph& g : font->glyphs) {
            // A font without pictures still has a record for each glyph, with no surfaces and zero
            // width.
            EXPECT_EQ(g.colour_surface, nullptr);
            EXPECT_EQ(g.alpha_surface, nullptr);
            EXPECT_EQ(g.right - g.left, 0);
        }
    }
    EXPECT_EQ(std::count(screen->best_score, screen->best_score + MODE_COUNT, 0), MODE_COUNT);
    EXPECT_EQ(screen->star_images[0], nullptr);
    EXPECT_EQ(screen->help_images[1][1], nullptr);

    // An early release, to see what it clears; the fixture's destructor will release once more.
    screen->release();
    EXPECT_EQ(screen->text_font, nullptr);
    EXPECT_EQ(screen->highlight_font, nullptr);
    EXPECT_EQ(screen->score_font, nullptr);
    EXPECT_EQ(images::dodge_table(), nullptr);
}

// Seeded with the tick count at init, then 63 exchanges with a draw mod 64 each.
TEST_F(LifecycleTest, TheRemovalOrderIsEveryCellOnceShuffledFromTheTickCount) {
    const auto cells = order();
    using Cells = std::set<std::pair<std::int32_t, std::int32_t>>;
    // A set drops repeats, so 64 entries that all lie on the board can only be the 64 cells once
    // each.
    EXPECT_EQ(Cells(cells.begin(), cells.end()).size(), 64u);
    for (const auto& c : cells) {
        EXPECT_TRUE(on_board(c.first, c.second));
    }

    // Restarts the generator at the seed init took from the clock, so the same draws come again in
    // the same order.
    plat::random_seed(48213);
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int32_t i = 0; i < 64; ++i) {
        // The unshuffled order goes row by row: index 10 is (2, 1).
        expected.emplace_back(i % 8, i / 8);
    }
    // Positions 0 to 62 are each exchanged with one drawn from all 64, not just from those still
    // to come. Another range or number of draws would give a different order.
    for (std::int32_t i = 0; i < 63; ++i) {
        std::swap(expected[i], expected[plat::random_next() % 64]);
    }
    EXPECT_EQ(cells, expected);
}

TEST_F(LifecycleTest, TheRemovalOrderServesEveryGameOfTheRun) {
    // The shuffle belongs to init. If a new game or a restore drew it again, the order would
    // differ from this one.
    const auto first = order();
    for (GameMode m = MODE_ENDLESS_LINES; m <= MODE_ACTION_SHAPES; ++m) {
        screen->new_game(m);
        EXPECT_EQ(order(), first);
        screen->begin_restore(m, RESTORE_FROM_MENU);
        EXPECT_EQ(order(), first);
    }
}

TEST_F(LifecycleTest, ANewGameStartsLevelOneWithTheBarHalfFullInEveryMode) {
    struct Case {
        GameMode mode;
        std::int32_t target, capacity;
    };
    // The shape modes have twice the target and twice the capacity of the line modes.
    const Case cases[] = {{MODE_ENDLESS_LINES, 5500, 2500000},
                          {MODE_ACTION_LINES, 5500, 2500000},
                          {MODE_ENDLESS_SHAPES, 11000, 5000000},
                          {MODE_ACTION_SHAPES, 11000, 5000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        screen->best_score[0] = 100;
        screen->best_score[3] = 400;
        // The third value is the tap mode, which is checked below as one of the things that
        // survive.
        screen->options = {1, 2, 3, 1};
        screen->level = 6;
        screen->score = 1234;
        screen->level_progress = 77;
        screen->message = MSG_GAME_OVER;
        screen->return_state = STATE_PICKED;
        screen->special_tally[7] = 5;
        dirty_the_play_fields();
        // Moves the clock on, so that ticks left from init or the last case cannot pass for fresh
        // ones.
        plat::test::advance_ms(1000);

        screen->new_game(c.mode);
        EXPECT_EQ(screen->mode, c.mode);
        EXPECT_EQ(screen->level, 1);
        EXPECT_EQ(screen->score, 0);
        EXPECT_EQ(screen->level_progress, 0);
        EXPECT_EQ(screen->level_target, c.target);
        EXPECT_EQ(screen->time_capacity, c.capacity);
        // Half the capacity, 1250000 or 2500000, puts the bar in the middle with room to go either
        // way.
        EXPECT_EQ(screen->time_left, c.capacity / 2);
        EXPECT_EQ(screen->drain_tick, plat::tick_count());
        EXPECT_EQ(screen->idle_tick, plat::tick_count());
        EXPECT_EQ(screen->idle_ms, 0);
        EXPECT_EQ(screen->sequence, SEQ_LEVEL_INTRO);
        // The intro begins with the first column alone; the others wait with the same count of -1
        // but are not active.
        EXPECT_EQ(screen->column_active[0], 1);
        for (std::int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(screen->column_count[x], -1);
            if (x > 0) {
                EXPECT_EQ(screen->column_active[x], 0);
            }
        }
        expect_play_fields_cleared();
        expect_fresh_board();

        // What a new game leaves as it was.
        EXPECT_EQ(screen->best_score[0], 100);
        EXPECT_EQ(screen->best_score[3], 400);
        EXPECT_EQ(screen->options.tap_mode, 3);
        EXPECT_EQ(screen->message, MSG_GAME_OVER);
        EXPECT_EQ(screen->return_state, STATE_PICKED);
        EXPECT_EQ(screen->special_tally[7], 5);
    }
}

// The build ends only on a board with no ready match and a move, whatever the draws were.
TEST_F(LifecycleTest, EveryBuiltBoardIsFreeOfMatchesAndHasAMove) {
    // Fixed seeds make a failure repeatable, and the trace names the seed.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        plat::random_seed(seed);
        // Goes round the four modes, 2, 3, 4, 1, because what counts as a match may depend on the
        // mode.
        screen->set_mode(seed % 4 + 1);
        screen->build_board();
        expect_fresh_board();
        if (HasFailure()) {
            // Stops at the first bad seed instead of reporting up to 300 boards.
            return;
        }
    }
}

TEST_F(LifecycleTest, ARestoreOpensTheResumeBoxOverTheSavedBoard) {
    struct Case {
        const char* name;
        std::int32_t how;
        MessageKind message;
    };
    // Only RESTORE_FROM_MENU offers a new game as the other answer. Every other value here, named
    // or not, gets the menu answer.
    const Case cases[] = {{"from the menu", RESTORE_FROM_MENU, MSG_RESUME_OR_NEW},
                          {"at start-up", RESTORE_AT_STARTUP, MSG_RESUME_OR_MENU},
                          {"any other value", 0, MSG_RESUME_OR_MENU},
                          {"another", 9, MSG_RESUME_OR_MENU}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks that are unlikely to arise by themselves, to show that begin_restore leaves these
        // fields alone.
        screen->column_count[3] = 5;
        screen->drain_tick = 17;
        screen->idle_tick = 19;
        screen->idle_ms = 4000;
        dirty_the_play_fields();

        screen->begin_restore(MODE_ACTION_SHAPES, c.how);
        EXPECT_EQ(screen->mode, MODE_ACTION_SHAPES);
        EXPECT_EQ(screen->message, c.message);
        EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
        expect_play_fields_cleared();
        // A playable board is built even though saved cells are about to replace it, so the screen
        // holds a valid one if they do not come.
        expect_fresh_board();
        // The level, drain, idle and column values are the saved game's and the box's to set.
        EXPECT_EQ(screen->column_count[3], 5);
        EXPECT_EQ(screen->drain_tick, 17u);
        EXPECT_EQ(screen->idle_tick, 19u);
        EXPECT_EQ(screen->idle_ms, 4000);

        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                // Spreads the kinds 0 to 6 over the board, for example (3, 2) gets 11 % 7 = 4. The
                // crystal sits in a corner off the diagonal, so no cell is both crystal and bomb.
                const std::int32_t kind = x == 7 && y == 0 ? PIECE_CRYSTAL : (x * 3 + y) % 7;
                screen->restore_cell(MODE_ACTION_SHAPES, x, y, kind, x == y ? 1 : 0);
            }
        }
        // The order is level, score, target, progress, capacity, time left; with six plain
        // integers a mix-up would compile.
        screen->restore_progress({3, 9000, 39000, 2000, 15000000, 6000000});
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                const bool crystal = x == 7 && y == 0;
                EXPECT_EQ(cell(x, y).kind, crystal ? PIECE_CRYSTAL : (x * 3 + y) % 7);
                EXPECT_EQ(cell(x, y).bomb, x == y ? 1 : 0);
                // Frames are not saved. Restoring a crystal or a bomb starts its animation at 0,
                // and other cells get -1.
                EXPECT_EQ(cell(x, y).spin_frame, crystal ? 0 : -1);
                EXPECT_EQ(cell(x, y).bomb_frame, x == y ? 0 : -1);
            }
        }
        EXPECT_EQ(screen->level, 3);
        EXPECT_EQ(screen->score, 9000);
        EXPECT_EQ(screen->level_target, 39000);
        EXPECT_EQ(screen->level_progress, 2000);
        EXPECT_EQ(screen->time_capacity, 15000000);
        EXPECT_EQ(screen->time_left, 6000000);
    }
}

// A settings file can hold any six values. The bar divides by target / bar_width and by
// capacity / bar_width, so neither may end below the bar's width; a level below 1 plays level 1.
TEST_F(LifecycleTest, RestoredLevelValuesAreAlwaysPlayable) {
    // Taken from the layout, so the cases just below and exactly at the limit move with the bar's
    // width.
    const std::int32_t bar = layout::game_layout().bar_width;
    struct Case {
        const char* name;
        GameMode mode;
        std::int32_t saved[6];
        std::int32_t level, target, capacity;
    };
    // A level below 1 discards both limits, even good ones: 28000 becomes the 5500 of level 1.
    // With a valid level each limit is judged alone, so a capacity of 100 at level 3 becomes
    // 7500000 while the target of 9000 stays. Values at or above the bar's width stand even when
    // they are not the table's.
    const Case cases[] = {
        {"as saved", MODE_ENDLESS_LINES, {4, 10, 28000, 5, 10000000, 7}, 4, 28000, 10000000},
        {"other values of our own range stand",
         MODE_ACTION_LINES,
         {5, 10, 75000, 5, 12500000, 7},
         5,
         75000,
         12500000},
        {"level 0", MODE_ENDLESS_LINES, {0, 10, 28000, 5, 10000000, 7}, 1, 5500, 2500000},
        {"negative level", MODE_ACTION_SHAPES, {-7, 10, 0, 5, 0, 7}, 1, 11000, 5000000},
        {"lowest level", MODE_ENDLESS_SHAPES, {S32_MIN, 1, 2, 3, 4, 5}, 1, 11000, 5000000},
        {"target 0", MODE_ENDLESS_LINES, {2, 10, 0, 5, 5000000, 7}, 2, 12000, 5000000},
        {"target just below the bar",
         MODE_ENDLESS_LINES,
         {2, 1, bar - 1, 0, 9000000, 0},
         2,
         12000,
         9000000},
        {"target at the bar", MODE_ENDLESS_LINES, {2, 1, bar, 0, 9000000, 0}, 2, bar, 9000000},
        {"negative target", MODE_ACTION_LINES, {3, 1, -bar, 0, 9000000, 0}, 3, 19500, 9000000},
        {"capacity below the bar", MODE_ACTION_LINES, {3, 1, 9000, 0, 100, 0}, 3, 9000, 7500000},
        {"lowest capacity", MODE_ACTION_SHAPES, {1, 1, 9000, 0, S32_MIN, 0}, 1, 9000, 5000000},
        {"highest level keeps its values",
         MODE_ACTION_SHAPES,
         {S32_MAX, 1, 9000, 0, 9000, 0},
         S32_MAX,
         9000,
         9000},
        {"highest level, values from its table",
         MODE_ACTION_SHAPES,
         {S32_MAX, 1, 0, 0, 0, 0},
         S32_MAX,
         S32_MAX,
         S32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the mode first, because a replaced target or capacity comes from the table for that
        // mode.
        screen->begin_restore(c.mode, RESTORE_AT_STARTUP);
        const std::int32_t* v = c.saved;
        screen->restore_progress({v[0], v[1], v[2], v[3], v[4], v[5]});
        EXPECT_EQ(screen->level, c.level);
        EXPECT_EQ(screen->level_target, c.target);
        EXPECT_EQ(screen->time_capacity, c.capacity);
        // Score, progress and time left pass through unchanged; none of them is used as a divisor.
        EXPECT_EQ(screen->score, v[1]);
        EXPECT_EQ(screen->level_progress, v[3]);
        EXPECT_EQ(screen->time_left, v[5]);
        // A quotient of at least 1 is what the bar's length needs to divide by.
        EXPECT_GE(screen->level_target / bar, 1);
        EXPECT_GE(screen->time_capacity / bar, 1);
    }
}

TEST_F(LifecycleTest, LevelTargetsFollowTheLevelAndTheMode) {
    struct Case {
        std::int32_t level;
        GameMode mode;
        std::int32_t target, capacity;
    };
    // In the line modes the target is level * (5000 + 500 * level) and the capacity is level *
    // 2500000; the shape modes double both. Level 10 gives 10 * 10000 * 2 = 200000. At level 430
    // the doubled capacity would be 2150000000, past the 32-bit limit, while the target of
    // 189200000 still fits.
    const Case cases[] = {
        {1, MODE_ENDLESS_LINES, 5500, 2500000},
        {2, MODE_ACTION_LINES, 12000, 5000000},
        {2, MODE_ENDLESS_SHAPES, 24000, 10000000},
        {10, MODE_ACTION_SHAPES, 200000, 50000000},
        {429, MODE_ACTION_SHAPES, 188331000, 2145000000},
        {429, MODE_ENDLESS_LINES, 94165500, 1072500000},
        {430, MODE_ACTION_SHAPES, 189200000, S32_MAX},  // past 429 the capacity stays at the top
        {S32_MAX, MODE_ENDLESS_LINES, S32_MAX, S32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // set_level_targets takes no arguments and reads these two fields, so both have to be set
        // before the call.
        screen->level = c.level;
        screen->mode = c.mode;
        screen->set_level_targets();
        EXPECT_EQ(screen->level_target, c.target) << "mode " << c.mode;
        EXPECT_EQ(screen->time_capacity, c.capacity) << "mode " << c.mode;
    }
}

TEST_F(LifecycleTest, SavingStoresTheBoardRowByRowTheProgressTheBestAndWritesTheFile) {
    screen->new_game(MODE_ENDLESS_SHAPES);
    // Three cells that a fresh board cannot hold, at saved positions 2, 53 and 56 counted row by
    // row: (5, 6) is 6 * 8 + 5.
    cell(2, 0).kind = PIECE_CRYSTAL;
    cell(5, 6).bomb = 1;
    cell(0, 7).kind = PIECE_EMPTY;
    // Comes after new_game, which would set the level and score back to their starting values.
    screen->restore_progress({3, 9100, 39000, 120, 15000000, 4000});
    // The best scores are indexed by mode - 1, so mode 3 uses slot 2. The 9100 restored above
    // beats this 9000.
    screen->best_score[2] = 9000;
    screen->best_score[0] = 99999;

    screen->save_game();
    ASSERT_EQ(app.saved_cells.size(), 64u);
    for (std::int32_t i = 0; i < 64; ++i) {
        const std::int32_t x = i % 8;
        const std::int32_t y = i / 8;
        // x changes fastest. A cell saved with x and y exchanged would still fill 64 records, so
        // the coordinates are compared too.
        EXPECT_EQ(app.saved_cells[i], (std::vector<std::int32_t>{MODE_ENDLESS_SHAPES, x, y,
                                                                 cell(x, y).kind, cell(x, y).bomb}))
            << i;
    }
    EXPECT_EQ(app.saved_cells[2][3], PIECE_CRYSTAL);
    EXPECT_EQ(app.saved_cells[53][4], 1);
    EXPECT_EQ(app.saved_cells[56][3], PIECE_EMPTY);
    EXPECT_EQ(app.saved_progress, (std::vector<std::vector<std::int32_t>>{
                                      {MODE_ENDLESS_SHAPES, 3, 9100, 39000, 120, 15000000, 4000}}));
    EXPECT_EQ(screen->best_score[2], 9100) << "beaten";
    EXPECT_EQ(app.best_scores,
              (std::vector<std::vector<std::int32_t>>{{MODE_ENDLESS_SHAPES, 9100}}));
    std::vector<std::string> expected(64, "cell");
    // The file has to come last: it can hold only what was stored before it was written.
    expected.insert(expected.end(), {"progress", "best", "file"});
    EXPECT_EQ(app.stores, expected);
    EXPECT_EQ(screen->best_score[0], 99999) << "another mode's best is not touched";
}

TEST_F(LifecycleTest, SavingAtOrBelowTheBestKeepsTheBest) {
    // An equal score, one just below and none at all; a best is replaced only by a higher score.
    for (std::int32_t score : {9000, 8999, 0}) {
        SCOPED_TRACE(score);
        // The app's record grows with each save, so without this the second round would find two
        // entries.
        app.best_scores.clear();
        screen->new_game(MODE_ACTION_LINES);
        screen->best_score[1] = 9000;
        // Set after new_game, which puts the score back to 0.
        screen->score = score;
        screen->save_game();
        EXPECT_EQ(screen->best_score[1], 9000);
        // The best is stored on every save, beaten or not, and it is the kept 9000 that goes out,
        // not the score of this game.
        EXPECT_EQ(app.best_scores,
                  (std::vector<std::vector<std::int32_t>>{{MODE_ACTION_LINES, 9000}}));
    }
}

}  // namespace
}  // namespace play_test
