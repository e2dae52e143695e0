// The bar's length and the level's two ends, the time drain and the idle hint, frame by frame.
#include <limits>

#include "frame_fixture.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"

namespace play_test {
namespace {

using namespace play;

// The full time of that level, 2500000. Half of it is what a new game in that mode starts with.
constexpr std::int32_t CAPACITY_1 = 5000000 / 2;  // level 1 of mode 2

// One call of update_level_bar: the fields to set, the length it returns, and which of the two
// ends it starts. No case expects both ends.
struct BarCase {
    const char* name;
    GameMode mode;
    std::int32_t target;  // level_target, or time_capacity in the action modes
    std::int32_t value;   // level_progress, or time_left
    PlayState state;
    // The value divided by target / 480, with both divisions truncated and a divisor of 0 taken as
    // 1. It is not clamped to the bar's width: 6000 of 5500 gives 6000 / 11 = 545.
    std::int32_t length;
    bool level_end;
    bool game_over;
};

// The divisor explains the odd lengths: 5500 / 480 is 11, so 5280 gives 480 and 5500 gives 500.
// The ends look at the raw value, not at the length: -1 / 5208 truncates to 0 and is still game
// over. The level ends above the target, not at it, and only from READY or PICKED; running below
// zero ends the game in BUSY as well.
const BarCase BAR_CASES[] = {
    {"progress 5280 of 5500 fills the bar", MODE_ENDLESS_LINES, 5500, 5280, STATE_READY, 480, false,
     false},
    {"progress 5500 shows 500 and is not yet full", MODE_ENDLESS_LINES, 5500, 5500, STATE_READY,
     500, false, false},
    {"progress above the target ends the level", MODE_ENDLESS_LINES, 5500, 5501, STATE_PICKED, 500,
     true, false},
    {"a full bar waits for the help page", MODE_ENDLESS_SHAPES, 11000, 11001, STATE_HELP, 500,
     false, false},
    {"a full bar waits for the sequence", MODE_ENDLESS_LINES, 5500, 6000, STATE_BUSY, 545, false,
     false},
    {"a new action game starts half full", MODE_ACTION_LINES, CAPACITY_1, CAPACITY_1 / 2,
     STATE_READY, 240, false, false},
    {"time above the capacity ends the level", MODE_ACTION_SHAPES, 5000000, 5000001, STATE_READY,
     480, true, false},
    {"time below zero is game over", MODE_ACTION_LINES, CAPACITY_1, -1, STATE_READY, 0, false,
     true},
    {"game over comes even during a sequence", MODE_ACTION_SHAPES, 5000000, -20000, STATE_BUSY, -1,
     false, true},
    {"progress below zero is game over too", MODE_ENDLESS_LINES, 5500, -1, STATE_READY, 0, false,
     true},
    {"a damaged target below the bar's width counts its divisor as 1", MODE_ENDLESS_LINES, 100, 77,
     STATE_READY, 77, false, false},
    {"a damaged capacity of 0 draws the time itself", MODE_ACTION_LINES, 0, 0, STATE_READY, 0,
     false, false},
    {"a damaged negative capacity", MODE_ACTION_LINES, -479, 5, STATE_READY, 5, true, false},
    {"the lowest time on a divisor of 1", MODE_ACTION_LINES, 1,
     std::numeric_limits<std::int32_t>::min(), STATE_BUSY, std::numeric_limits<std::int32_t>::min(),
     false, true},
};

class LevelBarTest : public FrameTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LevelBarTest, LengthAndEnds) {
    const BarCase& c = GetParam();
    screen->mode = c.mode;
    // The endless modes measure progress and the action modes time, so the same two numbers go
    // into different fields.
    if (c.mode == MODE_ENDLESS_LINES || c.mode == MODE_ENDLESS_SHAPES) {
        screen->level_target = c.target;
        screen->level_progress = c.value;
    } else {
        screen->time_capacity = c.target;
        screen->time_left = c.value;
    }
    screen->state = c.state;
    // A busy screen needs a sequence that is neither of the two ends, or the checks below could
    // pass on what was set here.
    screen->sequence = c.state == STATE_BUSY ? SEQ_FALL : 0;
    // Has to run before the checks that follow: besides returning the length, this call starts the
    // level end or opens the game-over box.
    EXPECT_EQ(screen->update_level_bar(), c.length);
    EXPECT_EQ(screen->sequence == SEQ_LEVEL_END, c.level_end);
    // The message alone proves nothing, since an old one can linger after its box has closed; the
    // sequence has to be SEQ_MESSAGE too.
    EXPECT_EQ(screen->sequence == SEQ_MESSAGE && screen->message == MSG_GAME_OVER, c.game_over);
    if (c.level_end || c.game_over) {
        EXPECT_EQ(screen->state, STATE_BUSY);
        // An end replaces whatever sequence was running, so its frame count has to start from 0.
        EXPECT_EQ(screen->sequence_frame, 0);
    } else {
        EXPECT_EQ(screen->state, c.state);
    }
}

INSTANTIATE_TEST_SUITE_P(Bar, LevelBarTest, ::testing::ValuesIn(BAR_CASES), case_name<BarCase>);

TEST_F(FrameTest, TheLevelEndStartsWithAnEmptyTally) {
    screen->special_tally[3] = 5;
    // One above the target, because reaching it exactly does not end the level.
    screen->level_progress = screen->level_target + 1;
    frame();
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_END);
    EXPECT_EQ(screen->special_tally[3], 0);
}

// The drain over a stretch of clock time. A rate per millisecond is drained / elapsed_ms, for
// example 540 / 10 = 54.
struct DrainCase {
    const char* name;
    GameMode mode;
    std::int32_t level;
    std::uint32_t start_tick;
    std::uint32_t elapsed_ms;
    std::int64_t drained;
};

// In mode 2 the second level drains four times as fast as the first, 12 against 3. In the wrap
// case the clock goes from 0xFFFFFF00 to 0x100; unsigned subtraction still gives 0x200, which is
// 512 ms, and 512 * 3 = 1536.
const DrainCase DRAIN_CASES[] = {
    {"mode 2 level 1 drains 3 a millisecond", MODE_ACTION_LINES, 1, 100000, 1000, 3000},
    {"mode 2 level 2 drains 12", MODE_ACTION_LINES, 2, 100000, 1000, 12000},
    {"mode 4 drains twice mode 2", MODE_ACTION_SHAPES, 2, 100000, 1000, 24000},
    {"the endless modes drain unseen", MODE_ENDLESS_LINES, 3, 100000, 10, 540},
    {"across the tick counter's wrap", MODE_ACTION_LINES, 1, 0xFFFFFF00u, 0x200, 1536},
};

class DrainTest : public FrameTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(DrainTest, DrainsByLevelAndMode) {
    const DrainCase& c = GetParam();
    // The clock is set before drain_tick is read from it, so that the elapsed time is exactly
    // elapsed_ms.
    plat::test::set_tick_ms(c.start_tick);
    screen->mode = c.mode;
    screen->level = c.level;
    screen->time_left = 2000000;
    screen->drain_tick = plat::tick_count();
    plat::test::advance_ms(c.elapsed_ms);
    screen->drain_time();
    EXPECT_EQ(screen->time_left, 2000000 - c.drained);
    // The drain moves its tick up to now; otherwise the next call would charge the same
    // milliseconds again.
    EXPECT_EQ(screen->drain_tick, plat::tick_count());
}

INSTANTIATE_TEST_SUITE_P(Drain, DrainTest, ::testing::ValuesIn(DRAIN_CASES), case_name<DrainCase>);

// At this level the product of rate and time goes far beyond 32 bits. The result has to stop at
// the lowest value, since a wrapped one could come out positive and hand the player time.
TEST_F(FrameTest, ADamagedLevelDrainsToTheBottomWithoutWrapping) {
    screen->mode = MODE_ACTION_LINES;
    screen->level = std::numeric_limits<std::int32_t>::max();
    plat::test::advance_ms(100000);
    screen->drain_time();
    EXPECT_EQ(screen->time_left, std::numeric_limits<std::int32_t>::min());
}

struct PauseCase {
    const char* name;
    PlayState state;
    SequenceKind sequence;
};

// The help page is a state of its own with no sequence behind it, hence the 0.
const PauseCase PAUSE_CASES[] = {
    {"a sequence", STATE_BUSY, SEQ_SWAP},
    {"a message box", STATE_BUSY, SEQ_MESSAGE},
    {"the help page", STATE_HELP, 0},
};

class PauseTest : public FrameTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, NoTimeDrainsAndNoIdleTimeGrows) {
    set_board({});
    screen->mode = MODE_ACTION_LINES;
    screen->state = GetParam().state;
    screen->sequence = GetParam().sequence;
    screen->picked_x = screen->partner_x = 3;  // a swap of one cell with itself
    screen->picked_y = screen->partner_y = 3;
    const std::int32_t time_before = screen->time_left;
    // Each frame stands for 30 seconds, three times the wait for an idle hint, so idle time that
    // leaked through would show at once.
    for (int f = 0; f < 3; ++f) {
        plat::test::advance_ms(30000);
        frame();
        EXPECT_EQ(screen->time_left, time_before);
        EXPECT_EQ(screen->idle_ms, 0);
        // Both ticks follow the clock even though nothing is charged. That is what keeps the pause
        // from being billed when play goes on.
        EXPECT_EQ(screen->drain_tick, plat::tick_count());
        EXPECT_EQ(screen->idle_tick, plat::tick_count());
    }
    // Back in play, the first drain covers only the last frame.
    screen->state = STATE_READY;
    // Three units a millisecond for 43 ms take 129 off the time, although 90 seconds passed while
    // paused.
    plat::test::advance_ms(43);
    frame();
    EXPECT_EQ(screen->time_left, time_before - 43 * 3);
    EXPECT_EQ(screen->idle_ms, 43);
}

INSTANTIATE_TEST_SUITE_P(Pause, PauseTest, ::testing::ValuesIn(PAUSE_CASES), case_name<PauseCase>);

TEST_F(FrameTest, AnActionGameRunOutDuringAFallEndsInTheBoxThatSameFrame) {
    set_board({"-----.--"});
    screen->mode = MODE_ACTION_SHAPES;
    start_sequence(SEQ_FALL);
    // Sets up a fall with one step left to show: column 5 is the moving one, and its gap is the
    // cell at the top.
    screen->column_active[5] = 1;
    screen->column_count[5] = 1;
    // The shadow board holds the position the fall leads to. It starts as a copy, so that the new
    // piece at (5, 0) is the only difference.
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        screen->shadow_board[i] = screen->board[i];
    }
    cell_at(screen->shadow_board, 5, 0).kind = 0;
    cell_at(screen->shadow_board, 5, 0).is_new = 1;
    screen->time_left = -1;
    // One frame does both: the fall fills the cell, then the bar's test finds the time below zero
    // and replaces the fall with the box.
    frame();
    EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
    EXPECT_EQ(screen->message, MSG_GAME_OVER);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(cell(5, 0).kind, 0);  // the fall's step ran first
}

TEST_F(FrameTest, TimeRunOutInPlayShowsTheGameOverBoxTheNextFrame) {
    set_board({});
    screen->mode = MODE_ACTION_LINES;
    screen->time_left = 100;
    plat::test::advance_ms(1000);
    // The bar was tested while 100 was still left, so the game stays READY although the drain then
    // leaves -2900.
    frame();  // the drain comes after the bar's test
    EXPECT_EQ(screen->time_left, 100 - 3000);
    EXPECT_EQ(screen->state, STATE_READY);
    frame();
    EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
    EXPECT_EQ(screen->message, MSG_GAME_OVER);
    EXPECT_EQ(screen->state, STATE_BUSY);
}

class IdleHintTest : public FrameTest {
  protected:
    // The clock moves first, so the frame sees exactly ms of new idle time.
    void idle_frame(std::uint32_t ms) {
        plat::test::advance_ms(ms);
        frame();
    }
};

TEST_F(IdleHintTest, AnIdlePlayerSeesTheHintAfterTenSecondsForHalfASecond) {
    // The 0 in column 2 and the 1 beside it can change places to give three 0s in columns 3 to 5,
    // so this board has a move to hint at.
    set_board({"--0100--"});
    screen->hint_glow_frame = -1;
    std::int32_t want_x = -1;
    std::int32_t want_y = -1;
    // Asks the search itself which cell it would choose, so the test does not depend on which
    // piece of the move gets the hint.
    screen->find_hint(want_x, want_y);
    ASSERT_TRUE(on_board(want_x, want_y));
    // Laid out afresh, so that the glint checked below comes from the idle hint and not from the
    // direct search above.
    set_board({"--0100--"});

    idle_frame(9999);
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_EQ(screen->idle_ms, 9999);
    // 9999 + 1 reaches ten seconds exactly, and that is enough.
    idle_frame(1);
    EXPECT_EQ(screen->hint_active, 1);
    EXPECT_EQ(screen->hint_x, want_x);
    EXPECT_EQ(screen->hint_y, want_y);
    // Still 0: the frame that starts the hint does not advance its glow.
    EXPECT_EQ(screen->hint_glow_frame, 0);
    EXPECT_EQ(screen->hint_fading, 0);
    EXPECT_EQ(cell(want_x, want_y).glint_on, 1);
    EXPECT_EQ(cell(want_x, want_y).glint_frame, 0);
    idle_frame(499);
    EXPECT_EQ(screen->hint_active, 1);
    // 499 + 1 makes the half second. Ending the hint also sets the idle time to 0, so the next one
    // needs ten full seconds again.
    idle_frame(1);
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_EQ(screen->idle_ms, 0);
}

TEST_F(IdleHintTest, ABoardWithoutAMoveGetsNoHint) {
    set_board({});
    const std::string before = board_text(screen->board);
    const std::string glints_before = field_text(screen->board, &BoardCell::glint_on);
    idle_frame(10000);
    // The hint counts as active even when the search found nothing; -1 in both coordinates is what
    // says there is no cell.
    EXPECT_EQ(screen->hint_active, 1);
    EXPECT_EQ(screen->hint_x, -1);
    EXPECT_EQ(screen->hint_y, -1);
    EXPECT_EQ(board_text(screen->board), before);
    EXPECT_EQ(field_text(screen->board, &BoardCell::glint_on), glints_before);
    // draw_board draws no hint for a cell off the board and leaves the hint fields alone.
    for (int f = 0; f < 6; ++f) {
        // Six frames of 10 ms stay well inside the hint's half second, so it is still active
        // throughout.
        idle_frame(10);
        EXPECT_EQ(screen->hint_glow_frame, 0);
        EXPECT_EQ(screen->hint_fading, 0);
    }
}

TEST_F(IdleHintTest, TheHintGlowRisesHoldsAndFallsAway) {
    set_board({"--0100--"});
    // The fields are set by hand and draw_board is called directly, so the glow is stepped by
    // drawing alone, without the idle timer.
    screen->hint_x = 3;
    screen->hint_y = 0;
    screen->hint_glow_frame = 0;
    screen->hint_active = 1;
    screen->hint_fading = 0;
    std::vector<std::int32_t> frames;
    for (int f = 0; f < 7; ++f) {
        screen->draw_board(back.get());
        frames.push_back(screen->hint_glow_frame);
        EXPECT_EQ(cell(3, 0).glint_on, 1) << "frame " << f;
    }
    // Only the active flag is dropped. The cell has to stay known, because the glow is still drawn
    // there while it fades.
    screen->hint_active = 0;
    for (int f = 0; f < 6; ++f) {
        screen->draw_board(back.get());
        frames.push_back(screen->hint_glow_frame);
    }
    // Each draw climbs one step to 4 and holds there; once inactive it falls one step per draw to
    // -1, which means no glow and stays put.
    EXPECT_EQ(frames, (std::vector<std::int32_t>{1, 2, 3, 4, 4, 4, 4, 3, 2, 1, 0, -1, -1}));
}

// A game that ends while the idle hint is up leaves nothing of it to the next: that game's
// first idle hint comes after ten seconds, not after the last game's hint runs out.
TEST_F(IdleHintTest, TheNextGameGetsItsFirstIdleHintAfterTenSeconds) {
    struct Case {
        const char* name;
        // Brings the screen from a shown hint into the next game. The lambdas capture nothing, so
        // they convert to this plain function pointer.
        void (*start_next)(GameScreen&);
    };
    const Case cases[] = {
        {"restarted from the game-over box",
         [](GameScreen& s) {
             // Time below zero makes the bar's test open the game-over box; answer 1 to it starts
             // a new game.
             s.time_left = -1;
             s.update_level_bar();
             s.answer_message_box(MSG_GAME_OVER, 1);
         }},
        {"restored and continued",
         [](GameScreen& s) {
             s.begin_restore(MODE_ACTION_LINES, RESTORE_FROM_MENU);
             // Answer 0 to this box continues the restored game instead of starting a new one.
             s.answer_message_box(MSG_RESUME_OR_NEW, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_board({"--0100--"});
        screen->mode = MODE_ACTION_LINES;
        screen->state = STATE_READY;
        // Both cases share one screen, so the setup undoes what the last left behind. The time has
        // to outlast ten idle seconds, which take 30000 of it at 3 a millisecond.
        screen->time_left = CAPACITY_1 / 2;
        screen->hint_active = 0;
        screen->reset_idle_timer();
        idle_frame(10000);
        ASSERT_EQ(screen->hint_active, 1);

        c.start_next(*screen);
        // The limit of 40 frames turns an intro that does not finish into a failed assertion below
        // instead of an endless loop.
        for (std::int32_t f = 0; f < 40 && screen->state == STATE_BUSY; ++f) {
            frame();  // the new game's level intro
        }
        ASSERT_EQ(screen->state, STATE_READY);
        // Together with the next frame this pins the start of the count: one millisecond of idle
        // time carried over would bring the hint too early.
        idle_frame(9999);
        EXPECT_EQ(screen->hint_active, 0);
        idle_frame(1);
        EXPECT_EQ(screen->hint_active, 1);
        EXPECT_TRUE(on_board(screen->hint_x, screen->hint_y));
        EXPECT_EQ(screen->hint_glow_frame, 0);
    }
}

TEST_F(IdleHintTest, ALongAbsenceInPlayDrainsItAllAndHintsAtOnce) {
    set_board({"--0100--"});
    screen->mode = MODE_ACTION_LINES;
    // Even at 3 a millisecond an hour takes 10800000, over four times the full time of level 1.
    // The same long frame passes the ten seconds, so drain and hint both happen in it.
    idle_frame(3600000);  // an hour away: no frame ran
    EXPECT_LT(screen->time_left, 0);
    EXPECT_EQ(screen->hint_glow_frame, 0);
    EXPECT_NE(screen->hint_x, -1);
    frame();
    EXPECT_EQ(screen->message, MSG_GAME_OVER);
}

}  // namespace
}  // namespace play_test
