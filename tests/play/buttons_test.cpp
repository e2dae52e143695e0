// The button bar under the stylus, and what a hint costs.
#include "play_fixture.h"
#include "play_input_support.h"

namespace play_test {
namespace {

using namespace play;

// The middle of each button, by index: menu, help, hint, exit.
constexpr std::int32_t BUTTON_CENTRE_X[BUTTON_COUNT] = {54, 157, 260, 426};
// The buttons share this height, so the helpers below choose a button by its x alone.
constexpr std::int32_t BUTTON_CENTRE_Y = 618;

// The one move: the colour 0 piece at (0, 1) makes a row when it moves up.
const std::initializer_list<const char*> ONE_MOVE = {"-00-----", "0-------"};

// A press or a slide onto a button arms and lights it, and the release fires it if it is still
// armed; the hint is the exception and acts at once. The board set here has no move, so a test
// that needs a hint to point at a piece sets ONE_MOVE first.
class ButtonsTest : public PlayTest {
  protected:
    ButtonsTest() { set_board({}); }

    void down_on(std::int32_t b) { screen->stylus_down(BUTTON_CENTRE_X[b], BUTTON_CENTRE_Y); }
    void up_on(std::int32_t b) { screen->stylus_up(BUTTON_CENTRE_X[b], BUTTON_CENTRE_Y); }
    void move_to(std::int32_t b) { screen->stylus_move(BUTTON_CENTRE_X[b], BUTTON_CENTRE_Y); }
    // Adds up the flags, so a result of 1 means that one button is lit, whichever it is.
    std::int32_t lit_count() const {
        std::int32_t n = 0;
        for (std::int32_t lit : screen->button_lit) {
            n += lit;
        }
        return n;
    }
};

TEST_F(ButtonsTest, APressArmsTheButtonAndTheReleaseFiresIt) {
    for (const PlayState from : {STATE_READY, STATE_PICKED}) {
        SCOPED_TRACE(from);
        screen->state = from;
        screen->pick_cell(2, 2);

        down_on(BUTTON_HELP);
        EXPECT_EQ(screen->button_lit[BUTTON_HELP], 1);
        EXPECT_EQ(screen->state, from) << "armed, not fired";
        up_on(BUTTON_HELP);
        EXPECT_EQ(screen->button_lit[BUTTON_HELP], 0);
        EXPECT_EQ(screen->state, STATE_HELP);
        EXPECT_EQ(screen->return_state, from);
        // This point lies well above the button bar. The tests use it wherever the stylus must be
        // off the buttons.
        tap(*screen, 240, 20);
        EXPECT_EQ(screen->state, from) << "a release leaves the help page for where it was";

        down_on(BUTTON_EXIT);
        EXPECT_EQ(screen->button_lit[BUTTON_EXIT], 1);
        up_on(BUTTON_EXIT);
        EXPECT_EQ(screen->button_lit[BUTTON_EXIT], 0);
        EXPECT_EQ(screen->state, STATE_BUSY);
        EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
        EXPECT_EQ(screen->message, MSG_CONFIRM_EXIT);
        EXPECT_EQ(screen->return_state, from);
        // The box is answered directly, without tapping it. NO goes back to return_state, which is
        // why the state from before the press has to be stored when the box opens.
        screen->answer_message_box(MSG_CONFIRM_EXIT, 1);  // NO
        EXPECT_EQ(screen->state, from);
        EXPECT_EQ(screen->picked_x, 2) << "the pick is kept";
    }
    // Two passes with one click for help and one for exit make four. Leaving the help page and
    // answering the box add no sound.
    EXPECT_EQ(app.effects, std::vector<std::int32_t>(4, SOUND_CLICK));
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ButtonsTest, TheMenuButtonSavesTheGameBeforeItLeaves) {
    down_on(BUTTON_MENU);
    EXPECT_TRUE(app.calls.empty()) << "armed only";
    up_on(BUTTON_MENU);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_CLICK}));
    EXPECT_EQ(screen->button_lit[BUTTON_MENU], 0);
    EXPECT_EQ(app.count("return_to_menu"), 1);
    // The index must be checked first: a negative result for a call that was not made would also
    // pass the comparison on the next line.
    ASSERT_GE(app.find("save_settings"), 0);
    EXPECT_LT(app.find("save_settings"), app.find("return_to_menu"));
    // Leaving must be the last thing the button does, with nothing called on the application
    // afterwards.
    EXPECT_EQ(app.calls.back(), "return_to_menu");
}

TEST_F(ButtonsTest, APressDraggedOffAButtonFiresNothing) {
    // The hint button is left out because it acts on the press, so dragging off it later cannot
    // undo that.
    for (std::int32_t b : {BUTTON_MENU, BUTTON_HELP, BUTTON_EXIT}) {
        down_on(b);
        screen->stylus_move(240, 20);
        EXPECT_EQ(lit_count(), 0) << b;
        screen->stylus_up(240, 20);
        down_on(b);
        // The edge is 21 pixels above the centre line and already counts as outside the button.
        screen->stylus_move(BUTTON_CENTRE_X[b], 597);  // onto the bar's top edge
        screen->stylus_up(BUTTON_CENTRE_X[b], 597);
        // Back onto the button without the stylus sliding there: still nothing.
        down_on(b);
        screen->stylus_move(240, 20);
        // The slide to (240, 20) disarmed the button. A release arms nothing by itself, so ending
        // on the same button again does not fire it.
        up_on(b);
        EXPECT_EQ(lit_count(), 0) << b;
    }
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_TRUE(app.effects.empty());
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ButtonsTest, AReleaseOnAButtonPressedElsewhereDoesNothing) {
    screen->stylus_down(240, 20);
    up_on(BUTTON_MENU);
    EXPECT_TRUE(app.calls.empty());
    EXPECT_TRUE(app.effects.empty());
}

// The release fires the button armed last, not the one first pressed. Lighting the new button has
// to put out the old one, or two would stay lit.
TEST_F(ButtonsTest, SlidingOntoAButtonArmsItAndLightsItAlone) {
    down_on(BUTTON_HELP);
    move_to(BUTTON_EXIT);
    EXPECT_EQ(screen->button_lit[BUTTON_EXIT], 1);
    EXPECT_EQ(lit_count(), 1);
    up_on(BUTTON_EXIT);
    EXPECT_EQ(screen->message, MSG_CONFIRM_EXIT);
    EXPECT_EQ(screen->state, STATE_BUSY);
}

TEST_F(ButtonsTest, TheHintActsOnThePressAndLetsGoOnTheRelease) {
    set_board(ONE_MOVE);
    down_on(BUTTON_HINT);
    EXPECT_EQ(screen->button_lit[BUTTON_HINT], 1);
    EXPECT_EQ(screen->hint_active, 1);
    EXPECT_EQ(screen->hint_x, 0);
    // The hint names the piece that moves, the 0 at (0, 1), and starts both the glow and that
    // cell's glint from frame 0.
    EXPECT_EQ(screen->hint_y, 1);
    EXPECT_EQ(screen->hint_glow_frame, 0);
    EXPECT_EQ(cell(0, 1).glint_on, 1);
    EXPECT_EQ(cell(0, 1).glint_frame, 0);
    move_to(BUTTON_HINT);
    EXPECT_EQ(screen->hint_active, 1) << "held while the stylus rests there";
    up_on(BUTTON_HINT);
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_EQ(screen->button_lit[BUTTON_HINT], 0);
    // One click covers the press and the release together.
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_CLICK}));
}

TEST_F(ButtonsTest, SlidingOverTheHintDropsThePickAndHoldsTheHint) {
    set_board(ONE_MOVE);
    screen->pick_cell(4, 4);
    screen->state = STATE_PICKED;
    screen->stylus_down(240, 20);
    move_to(BUTTON_HINT);
    // A pick is held in three places: the screen's picked position, the cell's own flag and the
    // state. Dropping it has to reset them together, or the screen and the board would disagree.
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(cell(4, 4).picked, 0);
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->hint_active, 1);
    EXPECT_EQ(screen->button_lit[BUTTON_HINT], 1);
    screen->stylus_move(240, 20);
    EXPECT_EQ(screen->hint_active, 0) << "sliding off lets the hint go";
    EXPECT_EQ(lit_count(), 0);
}

TEST_F(ButtonsTest, ButtonsDoNothingOnTheHelpPageOrDuringASequence) {
    for (const PlayState s : {STATE_HELP, STATE_BUSY}) {
        screen->state = s;
        screen->sequence = SEQ_REMOVE;
        screen->return_state = STATE_HELP;  // nothing playable: leaving help goes to ready
        // Just presses and slides are sent here. A release would leave the help page and change
        // the state under test.
        for (std::int32_t b = 0; b < BUTTON_COUNT; ++b) {
            down_on(b);
            move_to(b);
            EXPECT_EQ(lit_count(), 0);
        }
    }
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ButtonsTest, LeavingHelpNeverLandsInAStateThatCannotPlay) {
    for (const PlayState back : {0, STATE_HELP, STATE_BUSY, STATE_PICKED}) {
        screen->state = STATE_HELP;
        screen->return_state = back;
        // With no picked cell, STATE_PICKED is not a state that can be played either, so it falls
        // back to STATE_READY like the others. With a pick in place, the help page does return to
        // it.
        screen->picked_x = -1;
        screen->picked_y = -1;
        tap(*screen, 240, 20);
        EXPECT_EQ(screen->state, STATE_READY) << back;
    }
}

// --- The price of a hint.

struct PriceCase {
    const char* name;
    GameMode mode;
    std::int32_t idle_ms;
    // The change to time_left. The wait still missing to 10000 ms is counted in whole tens of ms,
    // at 500 each, or 1000 in action shapes. At 9989 in action shapes, 11 ms are missing, which is
    // one ten and costs 1000; at 9995 it rounds down to nothing. Past 10000 the sign turns and
    // time is added: 10200 in action lines gives 20 * 500 = 10000.
    std::int32_t time_change;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.name;
}

const PriceCase PRICES[] = {
    {"endless lines, idle 0", MODE_ENDLESS_LINES, 0, -500000},
    {"action lines, idle 0", MODE_ACTION_LINES, 0, -500000},
    {"endless shapes, idle 0", MODE_ENDLESS_SHAPES, 0, -500000},
    {"action shapes, idle 0", MODE_ACTION_SHAPES, 0, -1000000},
    {"action lines, idle 4000", MODE_ACTION_LINES, 4000, -300000},
    {"endless lines, just before free", MODE_ENDLESS_LINES, 9990, -500},
    {"action shapes, just before free", MODE_ACTION_SHAPES, 9995, 0},
    {"action shapes, a unit before free", MODE_ACTION_SHAPES, 9989, -1000},
    {"action lines, at free", MODE_ACTION_LINES, 10000, 0},
    {"action lines, past free", MODE_ACTION_LINES, 10200, 10000},
    {"action shapes, past free", MODE_ACTION_SHAPES, 10200, 20000},
    {"endless shapes, far past free", MODE_ENDLESS_SHAPES, 110000, 5000000},
};

class HintPriceTest : public PlayTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HintPriceTest, TheCloserToTheFreeHintTheCheaper) {
    const PriceCase& c = GetParam();
    set_board(ONE_MOVE);
    screen->mode = c.mode;
    // The price is charged only while this is set. The hint clears it, which makes further hints
    // free until it is set again.
    screen->moved_since_hint = 1;
    screen->time_left = 2000000;
    screen->level_progress = 1500;
    screen->idle_ms = c.idle_ms;
    screen->stylus_down(BUTTON_CENTRE_X[BUTTON_HINT], BUTTON_CENTRE_Y);
    EXPECT_EQ(screen->time_left, 2000000 + c.time_change);
    // The progress price is a flat 1000 in every row of the table, including those where the time
    // costs nothing or grows.
    EXPECT_EQ(screen->level_progress, 500);
    EXPECT_EQ(screen->moved_since_hint, 0);
    EXPECT_EQ(screen->hint_active, 1);
    EXPECT_EQ(screen->hint_x, 0);
    EXPECT_EQ(screen->idle_ms, 0);

    screen->stylus_up(240, 20);
    // The first hint set the idle time back to 0. Restoring it means a second charge, if one were
    // made, would be the same as the first and would show.
    screen->idle_ms = c.idle_ms;
    screen->stylus_down(BUTTON_CENTRE_X[BUTTON_HINT], BUTTON_CENTRE_Y);
    EXPECT_EQ(screen->time_left, 2000000 + c.time_change) << "a second hint before a swap";
    EXPECT_EQ(screen->level_progress, 500);
}

INSTANTIATE_TEST_SUITE_P(Idle, HintPriceTest, ::testing::ValuesIn(PRICES), case_name<PriceCase>);

TEST_F(ButtonsTest, TheProgressPriceStopsAtZeroAndAnEmptyBarCostsNoTime) {
    set_board(ONE_MOVE);
    screen->moved_since_hint = 1;
    screen->time_left = 0;
    screen->level_progress = 300;
    down_on(BUTTON_HINT);
    // 300 is less than the price of 1000, so the progress stops at 0 instead of going negative.
    EXPECT_EQ(screen->level_progress, 0);
    EXPECT_EQ(screen->time_left, 0);
    EXPECT_EQ(screen->hint_active, 1) << "nothing is owed, so the hint shows";
}

TEST_F(ButtonsTest, AHintTheTimeCannotPayIsRefusedAfterThePrice) {
    set_board(ONE_MOVE);
    screen->mode = MODE_ACTION_LINES;
    screen->moved_since_hint = 1;
    screen->time_left = 1000;
    screen->idle_ms = 0;
    down_on(BUTTON_HINT);
    // The price is taken before the check, so the time drops to -499000 and stays there although
    // no hint is shown. The hint position, the glint and the button light must all be left unset.
    EXPECT_EQ(screen->time_left, 1000 - 500000);
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_EQ(screen->hint_x, -1);
    EXPECT_EQ(screen->button_lit[BUTTON_HINT], 0);
    EXPECT_EQ(cell(0, 1).glint_on, 0);
    EXPECT_EQ(screen->idle_ms, 0) << "the idle timer restarts all the same";
}

TEST_F(ButtonsTest, AHintOnABoardWithoutAMoveWritesNoCell) {
    Board before;
    draw_board(before, {});
    down_on(BUTTON_HINT);
    EXPECT_EQ(screen->hint_active, 1);
    // The hint is held without a piece to point at, and -1 is then no valid position. Code that
    // reads the hinted cell has to test for it before indexing the board.
    EXPECT_EQ(screen->hint_x, -1);
    EXPECT_EQ(screen->hint_y, -1);
    EXPECT_TRUE(same_board(screen->board, before));
    for (const BoardCell& c : screen->board) {
        EXPECT_EQ(c.glint_on, 0);
    }
}

TEST_F(ButtonsTest, AKeyHintIsOneRiseAndFallAndLightsNoButton) {
    set_board(ONE_MOVE);
    const kit::KeyList keys = test_keys();
    // Nine steps down are enough to leave the eight rows of the board for the button bar, and two
    // steps right then reach the hint. The ASSERT below stops the test if the walk ends elsewhere.
    for (std::int32_t i = 0; i < 9; ++i) {
        screen->key_up(keys.keys[kit::KEY_DOWN], keys);
    }
    screen->key_up(keys.keys[kit::KEY_RIGHT], keys);
    screen->key_up(keys.keys[kit::KEY_RIGHT], keys);
    ASSERT_EQ(screen->bar_choice, BUTTON_HINT);
    screen->moved_since_hint = 1;
    screen->time_left = 600000;
    screen->mode = MODE_ACTION_SHAPES;
    screen->idle_ms = 9500;
    screen->key_up(keys.keys[kit::KEY_START], keys);
    // At 9500 ms, 500 are missing: 50 tens at the action shapes price of 1000.
    EXPECT_EQ(screen->time_left, 600000 - 50 * 1000);
    EXPECT_EQ(screen->hint_x, 0);
    EXPECT_EQ(screen->hint_glow_frame, 0);
    // hint_active marks a hint held by the stylus. A key hint starts the glow at frame 0 but is
    // not held, so there is nothing to let go.
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_EQ(screen->button_lit[BUTTON_HINT], 1) << "lit by the walk, not by the hint";
}

}  // namespace
}  // namespace play_test
