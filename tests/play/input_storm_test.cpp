// Any input at any point, in any state, at any rate: the screen never swaps outside the board,
// never loses a piece and never ends in a state the player cannot leave.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>

#include "platform/test/test_backend.h"

#include "frame_fixture.h"
#include "play_fixture.h"
#include "play_input_support.h"

namespace play_test {
namespace {

using namespace play;

// The extremes are here to reach any hit test whose sums or differences would overflow near the
// ends of the 32-bit range.
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// Edges of the screen, the board, its cells, the button bar and the boxes' buttons.
constexpr std::int32_t EDGE_X[] = {MIN, -61, -60, -1,  0,   1,   59,  60,  104, 105,
                                   120, 205, 220, 221, 239, 240, 260, 295, 305, 395,
                                   405, 420, 476, 479, 480, 481, 640, MAX};
constexpr std::int32_t EDGE_Y[] = {MIN, -1,  0,   20,  21,  79,  80,  81,  139,
                                   140, 334, 335, 375, 376, 559, 560, 569, 597,
                                   598, 599, 618, 637, 638, 639, 640, 641, MAX};

// No cell is written as -1 in both coordinates. A half-cleared pair such as (-1, 3) fails.
bool on_board_or_none(std::int32_t x, std::int32_t y) {
    return (x == -1 && y == -1) || on_board(x, y);
}

// Sends random events to the screen without running frames. Since nothing plays the sequences out,
// world_moves changes the state by hand, and check can demand that the pieces stay exactly where
// they were.
class InputStormTest : public PlayTest, public ::testing::WithParamInterface<TapMode> {
  protected:
    // About one value in three is taken from the edge list. The others lie from -100 to span + 99,
    // so with a span of 480 they run from -100 to 579 and miss the screen on both sides.
    std::int32_t coordinate(const std::int32_t* edges, std::size_t count, std::int32_t span) {
        if (random() % 3 == 0) {
            return edges[random() % count];
        }
        return static_cast<std::int32_t>(random() % (span + 200)) - 100;
    }

    void one_event() {
        // The coordinates are drawn in separate statements because the order in which function
        // arguments are evaluated is unspecified, and a fixed seed has to replay the same storm.
        const std::int32_t x = coordinate(EDGE_X, std::size(EDGE_X), 480);
        const std::int32_t y = coordinate(EDGE_Y, std::size(EDGE_Y), 640);
        const kit::KeyList keys = test_keys();
        switch (random() % 8) {
            case 0:
                screen->stylus_down(x, y);
                break;
            // Moves take two of the eight cases, so strokes get some travel between press and
            // release.
            case 1:
            case 2:
                screen->stylus_move(x, y);
                break;
            case 3:
                screen->stylus_up(x, y);
                break;
            case 4:
                tap(*screen, x, y);
                break;
            case 5:
                screen->key_down(keys.keys[random() % 8], keys);
                break;
            case 6:
                screen->key_up(keys.keys[random() % 8], keys);
                break;
            default:
                // Any 32-bit number may arrive as a key code, not just the eight in the list.
                screen->key_up(static_cast<std::uint32_t>(random()), keys);
                break;
        }
    }

    // Now and then the game moves on by itself: a swap ends, a sequence runs, a box opens.
    void world_moves() {
        // One draw serves the whole chain, so at most one change happens per step. A value below
        // 10 ends a running sequence in a quarter of the steps; 10 and 11 each come once in forty.
        const std::uint32_t r = random() % 40;
        if (screen->state == STATE_BUSY && screen->sequence != SEQ_MESSAGE && r < 10) {
            // The swap is dropped, not carried out: pick and partner are cleared and no piece
            // moves, which keeps the board equal to the copy that check compares with.
            screen->picked_x = screen->picked_y = -1;
            screen->partner_x = screen->partner_y = -1;
            screen->state = STATE_READY;
        } else if ((screen->state == STATE_READY || screen->state == STATE_PICKED) && r == 10) {
            // Has to be saved before the state is overwritten with STATE_BUSY three lines down.
            screen->return_state = screen->state;
            screen->message = static_cast<MessageKind>(random() % 6);  // with kinds of no box
            screen->sequence = SEQ_MESSAGE;
            screen->state = STATE_BUSY;
        } else if (screen->state == STATE_BUSY && screen->sequence == SEQ_MESSAGE && r < 3) {
            screen->state = STATE_READY;  // a box of no kind never ends by itself
        } else if ((screen->state == STATE_READY || screen->state == STATE_PICKED) && r == 11) {
            // Bare numbers stand beside the named kinds, so input also meets sequences that are
            // not picked by name.
            const SequenceKind kinds[] = {0, SEQ_FALL, SEQ_REMOVE, SEQ_LEVEL_END, 3, 99};
            screen->sequence = kinds[random() % std::size(kinds)];
            screen->state = STATE_BUSY;
        }
    }

    // The assertions leave only this function when they fail, so the caller has to ask
    // HasFatalFailure before it goes on.
    void check(const Board& before, std::int32_t step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(on_board_or_none(screen->picked_x, screen->picked_y));
        ASSERT_TRUE(on_board_or_none(screen->partner_x, screen->partner_y));
        ASSERT_TRUE(on_board_or_none(screen->cursor_x, screen->cursor_y));
        ASSERT_GE(screen->bar_choice, 0);
        ASSERT_LE(screen->bar_choice, 3);
        const PlayState s = screen->state;
        ASSERT_TRUE(s == STATE_READY || s == STATE_PICKED || s == STATE_HELP || s == STATE_BUSY);
        // The checks above also accept a missing pick. In this state there must be a real one.
        if (s == STATE_PICKED) {
            ASSERT_TRUE(on_board(screen->picked_x, screen->picked_y));
        }
        if (s == STATE_BUSY && screen->sequence == SEQ_SWAP) {
            const std::int32_t ax = screen->picked_x;
            const std::int32_t ay = screen->picked_y;
            const std::int32_t bx = screen->partner_x;
            const std::int32_t by = screen->partner_y;
            ASSERT_TRUE(on_board(ax, ay));
            ASSERT_TRUE(on_board(bx, by));
            // The two distances add up to 1 only for cells that share a side: (3, 3) and (3, 4)
            // give 0 + 1, a diagonal pair gives 2 and a cell with itself gives 0.
            ASSERT_EQ(std::abs(ax - bx) + std::abs(ay - by), 1);
        }
        // Kind and bomb are what must not change. Flags such as picked are left out here because
        // input may set them.
        for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
            ASSERT_EQ(screen->board[i].kind, before[i].kind) << "cell " << i;
            ASSERT_EQ(screen->board[i].bomb, before[i].bomb) << "cell " << i;
        }
        // A pick that moves on without clearing its old flag would bring this sum to 2.
        std::int32_t picked = 0;
        for (const BoardCell& c : screen->board) {
            picked += c.picked;
        }
        ASSERT_LE(picked, 1);
        for (std::int32_t lit : screen->button_lit) {
            ASSERT_TRUE(lit == 0 || lit == 1);
        }
    }

    // The seed is fixed and each test has a fixture of its own, so each tap mode starts from the
    // same random numbers and a failing step can be repeated.
    std::mt19937 random{20261219};
};

TEST_P(InputStormTest, NothingEscapesTheBoard) {
    set_board({"0-00-1-1", "-0A-----", "--*-----", "----2-2-", "-----2--"});
    screen->options.tap_mode = GetParam();
    screen->time_left = 100000000;
    screen->moved_since_hint = 1;
    Board before;
    // The copy is taken after set_board, and check holds the screen against it after each event.
    std::copy(std::begin(screen->board), std::end(screen->board), before);
    std::int32_t swaps = 0;
    std::int32_t boxes_answered = 0;
    for (std::int32_t step = 0; step < 20000; ++step) {
        // Read before the event, so that an answer shows as a box that was up and a state that is
        // no longer busy.
        const bool box_up = screen->state == STATE_BUSY && screen->sequence == SEQ_MESSAGE;
        one_event();
        // Counted before world_moves can end the swap. A swap that stays up for several steps
        // counts once for each of them.
        swaps += screen->state == STATE_BUSY && screen->sequence == SEQ_SWAP ? 1 : 0;
        boxes_answered += box_up && screen->state != STATE_BUSY ? 1 : 0;
        // This must come before check, which would otherwise compare the new game's board with the
        // old copy.
        if (screen->state == STATE_BUSY && screen->sequence == SEQ_LEVEL_INTRO) {
            // A box's answer began a new game on a board of its own.
            std::copy(std::begin(screen->board), std::end(screen->board), before);
            // No frames run here to play the intro, so it is skipped by hand.
            screen->state = STATE_READY;
        }
        check(before, step);
        if (HasFatalFailure()) {
            return;
        }
        world_moves();
    }
    // If the input had done nothing, the rules above would hold trivially. These lower bounds show
    // that the storm reached swaps, boxes and sounds.
    EXPECT_GT(swaps, 20) << "the storm made swaps";
    EXPECT_GT(boxes_answered, 5) << "and answered boxes";
    EXPECT_GT(app.effects.size(), 100u);
}

// The same storm with whole frames between the events, so that it falls into real swaps,
// removals, falls, level ends and boxes: no piece is ever lost on a board the player can play.
class InputStormWithFramesTest : public FrameTest, public ::testing::WithParamInterface<TapMode> {};

TEST_P(InputStormWithFramesTest, ThePlayableBoardIsAlwaysFull) {
    std::mt19937 random{7};
    screen->options.tap_mode = GetParam();
    screen->mode = MODE_ACTION_SHAPES;
    screen->new_game(MODE_ACTION_SHAPES);
    const kit::KeyList keys = test_keys();
    std::int32_t playable_frames = 0;
    std::int32_t swaps = 0;
    for (std::int32_t step = 0; step < 6000; ++step) {
        SCOPED_TRACE(step);
        // Points run from -100 to 599 across and from -100 to 759 down, so they fall on the board,
        // on the bar and outside the screen.
        const std::int32_t x = static_cast<std::int32_t>(random() % 700) - 100;
        const std::int32_t y = static_cast<std::int32_t>(random() % 860) - 100;
        switch (random() % 6) {
            case 0:
                screen->stylus_down(x, y);
                break;
            case 1:
                screen->stylus_move(x, y);
                break;
            case 2:
                screen->stylus_up(x, y);
                break;
            case 3:
                tap(*screen, x, y);
                break;
            // Takes two of the six cases, so about a third of the events are key releases.
            default:
                screen->key_up(keys.keys[random() % 8], keys);
                break;
        }
        // An extra way out of the help page, so that the storm does not spend its steps there.
        if (screen->state == STATE_HELP && random() % 4 == 0) {
            screen->key_up(keys.keys[kit::KEY_START], keys);
        }
        // Looked at before the frame runs, because the frame may carry the sequence further.
        if (screen->state == STATE_BUSY && screen->sequence == SEQ_SWAP) {
            ++swaps;
            ASSERT_TRUE(on_board(screen->picked_x, screen->picked_y));
            ASSERT_TRUE(on_board(screen->partner_x, screen->partner_y));
        }
        // The clock moves before each frame, so each frame finds time gone by. Over 6000 steps
        // this makes 258,000 ms of play.
        plat::test::advance_ms(43);
        frame();
        // Holes are a normal part of removals and falls, so the full board is demanded only in the
        // two states in which the player can move.
        if (screen->state == STATE_READY || screen->state == STATE_PICKED) {
            ++playable_frames;
            for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
                ASSERT_NE(screen->board[i].kind, PIECE_EMPTY) << "cell " << i;
            }
        }
        ASSERT_TRUE(on_board_or_none(screen->picked_x, screen->picked_y));
    }
    // Without enough playable frames the check for holes would hardly have run.
    EXPECT_GT(playable_frames, 100);
    EXPECT_GT(swaps, 10);
}

// 0 is none of the named tap modes and stands for a setting the game does not know.
INSTANTIATE_TEST_SUITE_P(TapModes, InputStormWithFramesTest,
                         ::testing::Values(TAP_DIRECTIONAL, TAP_SELECT, TAP_DRAG, 0));

// 9 adds an unknown mode above the named ones to the 0 below them.
INSTANTIATE_TEST_SUITE_P(TapModes, InputStormTest,
                         ::testing::Values(TAP_DIRECTIONAL, TAP_SELECT, TAP_DRAG, 0, 9));

}  // namespace
}  // namespace play_test
