// The keys: the cursor's walk over the board and the button bar, confirming and cancelling.
#include "frame_fixture.h"
#include "play_fixture.h"
#include "play_input_support.h"

namespace play_test {
namespace {

using namespace play;

// Drives the screen by key releases, one per press, on the board that set_board({}) lays out.
// Tests about the meeting of keys and stylus mix in tap or stylus_down on the same screen.
class KeysTest : public FrameTest {
  protected:
    KeysTest() { set_board({}); }

    // The argument is a kit::KEY_ slot in the list, not a key code. The code is looked up here and
    // the same list goes to key_up, which has to find the slot again from the code.
    void press(std::int32_t index) { screen->key_up(keys.keys[index], keys); }
    // Repeats one key. When no cursor is shown yet, the first repeat goes into placing it, so n
    // presses make n - 1 steps.
    void press(std::int32_t index, std::int32_t times) {
        for (std::int32_t i = 0; i < times; ++i) {
            press(index);
        }
    }

    const kit::KeyList keys = test_keys();
};

TEST_F(KeysTest, TheFirstDirectionPlacesTheCursorAndTheNextPicks) {
    // Without a cursor, a direction places it at (0, 0) whichever way it points; other tests here
    // get the same from up and right. Nothing is picked and no sound is asked for.
    press(kit::KEY_DOWN);
    EXPECT_EQ(screen->cursor_x, 0);
    EXPECT_EQ(screen->cursor_y, 0);
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(screen->cursor_moved, 0);
    EXPECT_TRUE(app.effects.empty());

    // This step moves to (0, 1) and picks the piece there, but the state stays READY: a pick made
    // by walking is provisional until Start confirms it.
    press(kit::KEY_DOWN);
    EXPECT_EQ(screen->cursor_y, 1);
    EXPECT_EQ(screen->picked_x, 0);
    EXPECT_EQ(screen->picked_y, 1);
    EXPECT_EQ(cell(0, 1).picked, 1);
    EXPECT_EQ(screen->cursor_moved, 1);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_SELECT}));
    EXPECT_EQ(screen->state, STATE_READY);

    // Confirming uses up cursor_moved and sets key_control, which marks the pick as one the keys
    // hold.
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->key_control, 1);
    EXPECT_EQ(screen->cursor_moved, 0);

    // After a confirmed pick a direction names the partner instead of walking: (0, 1) and right
    // give (1, 1). The swap takes over, so key_control is given up.
    press(kit::KEY_RIGHT);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_SWAP);
    EXPECT_EQ(screen->picked_x, 0);
    EXPECT_EQ(screen->picked_y, 1);
    EXPECT_EQ(screen->partner_x, 1);
    EXPECT_EQ(screen->partner_y, 1);
    EXPECT_EQ(screen->key_control, 0);
}

// Start needs cursor_moved, which the confirmation before the swap cleared. Without that rule the
// Start at the old place would pick (0, 1) again.
TEST_F(KeysTest, AfterAKeySwapStartWaitsForTheCursorToMove) {
    press(kit::KEY_DOWN, 2);
    press(kit::KEY_START);
    press(kit::KEY_RIGHT);
    ASSERT_EQ(screen->state, STATE_BUSY);
    // The swap goes back, as on this quiet board it does, and play resumes.
    EXPECT_FALSE(finish_swap(*screen));
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->picked_x, -1) << "no piece is picked";
    EXPECT_EQ(screen->cursor_x, 0) << "the cursor stays where it was";
    EXPECT_EQ(screen->cursor_y, 1);
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_READY);
    // One step from (0, 1) to (1, 1) sets cursor_moved again, so the next Start confirms a pick
    // with x 1.
    press(kit::KEY_RIGHT);
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 1);
}

TEST_F(KeysTest, StartCancelsAConfirmedPick) {
    // The first press places the cursor at (0, 0) and the second moves it to (1, 0), the cell
    // whose picked flag is checked below.
    press(kit::KEY_RIGHT, 2);
    press(kit::KEY_START);
    ASSERT_EQ(screen->state, STATE_PICKED);
    // With a pick confirmed, Start works as a toggle: it clears the pick, the cell's own flag and
    // key_control together.
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(cell(1, 0).picked, 0);
    EXPECT_EQ(screen->key_control, 0);
}

TEST_F(KeysTest, DirectionsIntoTheEdgeDoNothing) {
    press(kit::KEY_UP);  // places the cursor at (0, 0)
    app.effects.clear();
    press(kit::KEY_UP);
    press(kit::KEY_LEFT);
    EXPECT_EQ(screen->cursor_x, 0);
    EXPECT_EQ(screen->cursor_y, 0);
    EXPECT_TRUE(app.effects.empty());
    // From x 0, seven presses reach column 7 and the other two run into the edge. The cursor
    // neither wraps nor changes row.
    press(kit::KEY_RIGHT, 9);
    EXPECT_EQ(screen->cursor_x, 7);
    press(kit::KEY_RIGHT);
    // The presses against the edge do not take back cursor_moved from the earlier steps, so Start
    // can still confirm here.
    press(kit::KEY_START);
    ASSERT_EQ(screen->state, STATE_PICKED);
    press(kit::KEY_RIGHT);  // a confirmed pick at the edge does not swap off the board
    press(kit::KEY_UP);
    EXPECT_EQ(screen->state, STATE_PICKED);
    // The refused directions leave the confirmed pick in force, so down still swaps (7, 0) with
    // (7, 1).
    press(kit::KEY_DOWN);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->partner_x, 7);
    EXPECT_EQ(screen->partner_y, 1);
}

TEST_F(KeysTest, DownFromTheLastRowWalksTheButtonBar) {
    // One press to place the cursor and seven to walk from row 0 to row 7. The ninth press, below,
    // leaves the board for the bar.
    press(kit::KEY_DOWN, 8);
    ASSERT_EQ(screen->cursor_y, 7);
    ASSERT_EQ(screen->picked_y, 7);
    press(kit::KEY_DOWN);
    EXPECT_EQ(screen->cursor_in_bar, 1);
    EXPECT_EQ(screen->bar_choice, BUTTON_MENU);
    EXPECT_EQ(screen->picked_x, -1) << "the pick is dropped";
    EXPECT_EQ(cell(0, 7).picked, 0);
    EXPECT_EQ(screen->button_lit[BUTTON_MENU], 1);

    // The bar runs menu, help, hint, exit. The fourth press finds no button to the right and stays
    // on exit, which is why exit is listed twice.
    const std::int32_t lit_after_right[] = {BUTTON_HELP, BUTTON_HINT, BUTTON_EXIT, BUTTON_EXIT};
    for (std::int32_t expected : lit_after_right) {
        press(kit::KEY_RIGHT);
        EXPECT_EQ(screen->bar_choice, expected);
        // Checks all the buttons, not just the new one: the button that was left has to go dark as
        // the next lights.
        for (std::int32_t b = 0; b < BUTTON_COUNT; ++b) {
            EXPECT_EQ(screen->button_lit[b], b == expected ? 1 : 0) << b;
        }
    }
    press(kit::KEY_DOWN);
    EXPECT_EQ(screen->cursor_in_bar, 1) << "down does nothing in the bar";
    // Three presses lead from exit back to menu; the two left over do nothing at that end.
    press(kit::KEY_LEFT, 5);
    EXPECT_EQ(screen->bar_choice, BUTTON_MENU);
    EXPECT_EQ(screen->button_lit[BUTTON_MENU], 1);

    // The cursor kept its cell (0, 7) while the bar was in use, so going up can pick that piece
    // again. Leaving the bar also puts out its light.
    press(kit::KEY_UP);
    EXPECT_EQ(screen->cursor_in_bar, 0);
    EXPECT_EQ(screen->picked_x, 0) << "back on the board, the cursor's piece is picked again";
    EXPECT_EQ(screen->picked_y, 7);
    for (std::int32_t b = 0; b < BUTTON_COUNT; ++b) {
        EXPECT_EQ(screen->button_lit[b], 0) << b;
    }
}

TEST_F(KeysTest, StartFiresTheChosenButton) {
    // Nine presses enter the bar on the menu button: one places the cursor, seven walk down, one
    // steps off the board. Three to the right then reach exit.
    press(kit::KEY_DOWN, 9);
    press(kit::KEY_RIGHT, 3);
    // Walking makes select sounds; clearing them lets the next check demand exactly one click.
    app.effects.clear();
    press(kit::KEY_START);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_CLICK}));
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
    EXPECT_EQ(screen->message, MSG_CONFIRM_EXIT);
    EXPECT_EQ(screen->return_state, STATE_READY);

    // While the box is up, right answers it instead of moving along the bar. The two lefts below
    // prove it: from exit they pass hint and land on help.
    press(kit::KEY_RIGHT);  // NO
    EXPECT_EQ(screen->state, STATE_READY);
    press(kit::KEY_LEFT, 2);
    press(kit::KEY_START);  // help
    EXPECT_EQ(screen->state, STATE_HELP);
    EXPECT_EQ(screen->return_state, STATE_READY);
    press(kit::KEY_C);
    EXPECT_EQ(screen->state, STATE_READY) << "any key leaves the help page";
    EXPECT_EQ(screen->cursor_in_bar, 1) << "the bar survives the help page";
    EXPECT_EQ(screen->bar_choice, BUTTON_HELP);

    press(kit::KEY_LEFT);
    press(kit::KEY_START);  // menu
    EXPECT_EQ(app.count("return_to_menu"), 1);
    EXPECT_LT(app.find("save_settings"), app.find("return_to_menu")) << "saved before it leaves";
    // Needed beside the comparison above: a negative index for an absent save would also count as
    // less than the index of the return.
    EXPECT_GE(app.find("save_settings"), 0);
}

// A stylus pick made before the help page still acts after a key leaves the page: the next
// tap on a neighbour swaps instead of moving the pick.
TEST_F(KeysTest, AKeyLeavesTheHelpPageForThePickItWasOpenedOver) {
    // In this mode a tap leaves its piece picked, which gives the help page a PICKED state to
    // return to.
    screen->options.tap_mode = TAP_SELECT;
    tap(*screen, 150, 230);  // cell (2, 2)
    ASSERT_EQ(screen->state, STATE_PICKED);
    tap(*screen, 157, 618);  // the help button
    ASSERT_EQ(screen->state, STATE_HELP);

    press(kit::KEY_C);
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 2);
    EXPECT_EQ(screen->picked_y, 2);
    tap(*screen, 210, 230);  // cell (3, 2)
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_SWAP);
    EXPECT_EQ(screen->partner_x, 3);
    EXPECT_EQ(screen->partner_y, 2);
}

TEST_F(KeysTest, WithNoPickLeftAKeyLeavesTheHelpPageForReady) {
    // Set by hand: the page says it was opened over a pick, yet no cell is picked. PICKED makes
    // sense only with a cell, so leaving the page falls back to READY.
    screen->state = STATE_HELP;
    screen->return_state = STATE_PICKED;
    press(kit::KEY_UP);
    EXPECT_EQ(screen->state, STATE_READY);
}

// Opened by the keys, the page leaves the help button lit; the tap that closes the page must
// not press it again.
TEST_F(KeysTest, LeavingAKeyOpenedHelpPageByStylusPressesNoButton) {
    // Nine downs enter the bar on menu, one right moves to help, and Start opens the page.
    press(kit::KEY_DOWN, 9);
    press(kit::KEY_RIGHT);
    press(kit::KEY_START);
    ASSERT_EQ(screen->state, STATE_HELP);
    app.effects.clear();

    tap(*screen, 157, 618);  // the help button
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_TRUE(app.effects.empty()) << "no click";
    EXPECT_EQ(screen->cursor_in_bar, 1) << "the bar survives the help page";
    EXPECT_EQ(screen->button_lit[BUTTON_HELP], 1);
    // Proves that the tap ended only the page: the bar's choice is still help, so Start opens it
    // once more.
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_HELP) << "the keys go on from the bar";
}

TEST_F(KeysTest, TheThreeActionKeysAndUnknownKeysDoNothing) {
    press(kit::KEY_DOWN, 2);
    // A copy, not a reference, so that it keeps the picked flag as it was before the keys.
    const BoardCell before = cell(0, 1);
    app.effects.clear();
    for (const PlayState s : {STATE_READY, STATE_PICKED, STATE_BUSY}) {
        screen->state = s;
        // For the BUSY round this makes an exit box, which left or right would answer. It shows
        // that the action keys do not count as an answer.
        screen->sequence = SEQ_MESSAGE;
        screen->message = MSG_CONFIRM_EXIT;
        for (std::uint32_t key : {keys.keys[kit::KEY_A], keys.keys[kit::KEY_B],
                                  keys.keys[kit::KEY_C], 0u, 0xFFFFFFFFu}) {
            screen->key_up(key, keys);
            // Both halves of a keystroke are sent, since a key that does nothing on release could
            // still act on the press.
            screen->key_down(key, keys);
        }
        EXPECT_EQ(screen->state, s);
    }
    EXPECT_EQ(screen->cursor_x, 0);
    EXPECT_EQ(screen->cursor_y, 1);
    EXPECT_EQ(screen->picked_y, 1);
    EXPECT_EQ(cell(0, 1).picked, before.picked);
    EXPECT_TRUE(app.effects.empty());
    EXPECT_TRUE(app.calls.empty());
}

// A key list that names one code twice still lets a key act only once: the first entry wins.
TEST_F(KeysTest, AKeyListedTwiceActsAsItsFirstEntry) {
    kit::KeyList twice = keys;
    // The Start slot now carries the code of down, so one code matches two slots.
    twice.keys[kit::KEY_START] = twice.keys[kit::KEY_DOWN];
    screen->key_up(twice.keys[kit::KEY_DOWN], twice);
    // The first release places the cursor and the second moves it to row 1. Had the Start slot
    // acted too, that move would have been confirmed and the state would be PICKED.
    screen->key_up(twice.keys[kit::KEY_DOWN], twice);
    EXPECT_EQ(screen->cursor_y, 1);
    EXPECT_EQ(screen->state, STATE_READY);
}

TEST_F(KeysTest, KeysGoOnFromAStylusPick) {
    screen->options.tap_mode = TAP_SELECT;
    press(kit::KEY_DOWN);  // cursor (0, 0), nothing picked
    // Columns and rows are 60 apart: x 150 is column 2, so 210 is column 3, and y 230 is row 2, so
    // 290 is row 3. The pick is (3, 3) while the key cursor was at (0, 0).
    tap(*screen, 210, 290);
    ASSERT_EQ(screen->state, STATE_PICKED);
    // The direction counts from the picked piece, not from the old cursor: (3, 3) and right give
    // (4, 3).
    press(kit::KEY_RIGHT);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->picked_x, 3);
    EXPECT_EQ(screen->partner_x, 4);
    EXPECT_EQ(screen->partner_y, 3);
}

TEST_F(KeysTest, AStylusPressEndsKeyControlOnlyWhenAPickIsConfirmed) {
    press(kit::KEY_DOWN, 2);
    screen->stylus_down(240, 20);
    EXPECT_EQ(screen->cursor_y, 1) << "an unconfirmed cursor stays";
    press(kit::KEY_START);
    ASSERT_EQ(screen->key_control, 1);
    // The same press as before, now with key_control set: it ends the keys' hold and puts the
    // cursor back to -1, so a later direction has to place it anew.
    screen->stylus_down(240, 20);
    EXPECT_EQ(screen->key_control, 0);
    EXPECT_EQ(screen->cursor_x, -1);
    EXPECT_EQ(screen->cursor_y, -1);
    EXPECT_EQ(screen->cursor_in_bar, 0);
}

TEST_F(KeysTest, StartConfirmsTheCursorsPieceEvenAfterTheStylusDroppedIt) {
    screen->options.tap_mode = TAP_DRAG;
    press(kit::KEY_DOWN, 2);
    // The pick goes, but the cursor stays at (0, 1) and its move still counts. That is all Start
    // needs to pick the piece again.
    screen->stylus_down(240, 20);  // off the pieces: drops the pick
    ASSERT_EQ(screen->picked_x, -1);
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 0);
    EXPECT_EQ(screen->picked_y, 1);
}

TEST_F(KeysTest, LeftAndRightAnswerABox) {
    // State, sequence and message are set together because a box is BUSY plus SEQ_MESSAGE, with
    // the message telling which box it is.
    screen->state = STATE_BUSY;
    screen->sequence = SEQ_MESSAGE;
    screen->message = MSG_RESUME_OR_MENU;
    press(kit::KEY_UP);
    press(kit::KEY_DOWN);
    press(kit::KEY_START);
    EXPECT_EQ(screen->state, STATE_BUSY) << "only left and right answer";
    // Right gives this box's menu answer and asks the app to leave; left, below, gives the
    // resuming one.
    press(kit::KEY_RIGHT);
    EXPECT_EQ(app.requests(), (std::vector<std::string>{"return_to_menu"}));
    press(kit::KEY_LEFT);
    EXPECT_EQ(screen->state, STATE_READY);
}

}  // namespace
}  // namespace play_test
