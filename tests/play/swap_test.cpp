// Which swaps stand, and what a swap leaves behind.
#include <cstring>
#include <utility>

#include "platform/clock.h"

#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

// The order matters: (x1, y1) is the picked cell and (x2, y2) its partner, and try_swap is called
// with them in that order.
struct Swap {
    std::int32_t x1, y1, x2, y2;
};

// One drawing and one swap. stands is compared directly with the result of try_swap, so it must be
// exactly 1 or 0.
struct SwapCase {
    const char* name;
    GameMode mode;
    Swap swap;
    std::int32_t stands;
    // A case may draw fewer rows than the board has; the remaining pointers are then null, and
    // draw_rows is handed the whole array. A new case needs only the rows down to its lowest
    // piece.
    const char* rows[BOARD_SIZE];
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct. It has to stay in the namespace of SwapCase.
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case moves one piece of colour 0 from (x1, y1) to (x2, y2) or back; the L cases put it
// at (3, 3) so that exactly one of its twelve triples holds the other two.
// clang-format off
const SwapCase SWAP_CASES[] = {
    {"row at the left edge", MODE_ENDLESS_LINES, {0, 1, 0, 0}, 1,
     {"-00-----",
      "0-------"}},
    {"row at the bottom right corner", MODE_ACTION_LINES, {7, 6, 7, 7}, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-------0",
      "-----00-"}},
    {"column from the top edge", MODE_ENDLESS_LINES, {5, 0, 4, 0}, 1,
     {"-----0--",
      "----0---",
      "----0---"}},
    {"middle of a row window", MODE_ACTION_LINES, {3, 5, 3, 4}, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--0-0---",
      "---0----"}},
    {"column in the top right corner", MODE_ENDLESS_LINES, {7, 0, 6, 0}, 1,
     {"------0-",
      "-------0",
      "-------0"}},
    {"middle of a column window at the left edge", MODE_ACTION_LINES, {1, 6, 0, 6}, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "0-------",
      "-0------",
      "0-------"}},
    {"both pieces make a line", MODE_ENDLESS_LINES, {3, 3, 4, 3}, 1,
     {"--------",
      "----0---",
      "----0---",
      "---01---",
      "---1----",
      "---1----"}},
    {"a line also stands in the shapes modes", MODE_ENDLESS_SHAPES, {0, 1, 0, 0}, 1,
     {"-00-----",
      "0-------"}},
    {"an L is no line in the lines modes", MODE_ACTION_LINES, {2, 3, 3, 3}, 0,
     {"--------",
      "--------",
      "----0---",
      "--0-0---"}},
    {"a gap stays a gap", MODE_ENDLESS_LINES, {3, 0, 4, 0}, 0,
     {"00--0---"}},
    {"a row does not run on into the next row", MODE_ENDLESS_LINES, {0, 2, 0, 1}, 0,
     {"------00",
      "--------",
      "0-------"}},
    {"L triple 1: right, up-right", MODE_ENDLESS_SHAPES, {2, 3, 3, 3}, 1,
     {"--------",
      "--------",
      "----0---",
      "--0-0---"}},
    {"L triple 2: left, up", MODE_ACTION_SHAPES, {3, 4, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "--0-----",
      "---0----"}},
    {"L triple 3: down, down-left", MODE_ENDLESS_SHAPES, {3, 2, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "--------",
      "--00----"}},
    {"L triple 4: up, right", MODE_ACTION_SHAPES, {3, 4, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "----0---",
      "---0----"}},
    {"L triple 5: up-left, left", MODE_ENDLESS_SHAPES, {4, 3, 3, 3}, 1,
     {"--------",
      "--------",
      "--0-----",
      "--0-0---"}},
    {"L triple 6: down, down-right", MODE_ACTION_SHAPES, {2, 3, 3, 3}, 1,
     {"--------",
      "--------",
      "--------",
      "--0-----",
      "---00---"}},
    {"L triple 7: up-left, up", MODE_ENDLESS_SHAPES, {3, 4, 3, 3}, 1,
     {"--------",
      "--------",
      "--00----",
      "--------",
      "---0----"}},
    {"L triple 8: right, down-right", MODE_ACTION_SHAPES, {3, 2, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "----0---",
      "----0---"}},
    {"L triple 9: left, down", MODE_ENDLESS_SHAPES, {4, 3, 3, 3}, 1,
     {"--------",
      "--------",
      "--------",
      "--0-0---",
      "---0----"}},
    {"L triple 10: up, up-right", MODE_ACTION_SHAPES, {2, 3, 3, 3}, 1,
     {"--------",
      "--------",
      "---00---",
      "--0-----"}},
    {"L triple 11: right, down", MODE_ENDLESS_SHAPES, {3, 2, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "----0---",
      "---0----"}},
    {"L triple 12: left, down-left", MODE_ACTION_SHAPES, {3, 2, 3, 3}, 1,
     {"--------",
      "--------",
      "---0----",
      "--0-----",
      "--0-----"}},
    {"an L on the bottom edge", MODE_ENDLESS_SHAPES, {4, 7, 3, 7}, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "---0----",
      "--0-0---"}},
    {"two diagonal cells are no L", MODE_ENDLESS_SHAPES, {2, 3, 3, 3}, 0,
     {"--------",
      "--------",
      "----0---",
      "--0-----",
      "--0-----"}},
    {"two far corners are no L", MODE_ACTION_SHAPES, {2, 3, 3, 3}, 0,
     {"--------",
      "--------",
      "----0---",
      "--0-----",
      "----0---"}},
    {"an L does not wrap round the right edge", MODE_ACTION_SHAPES, {6, 3, 7, 3}, 0,
     {"--------",
      "--------",
      "--------",
      "0-----0-",
      "0-------"}},
};
// clang-format on

class SwapTable : public PlayTest, public ::testing::WithParamInterface<SwapCase> {};

// For each case: prove that the drawing is quiet, swap, then check the board and the state. The
// board must show the exchange in both outcomes; only the state, the pick and the hint flag tell a
// swap that stands from one that does not.
TEST_P(SwapTable, StandsOnlyWhenItMakesAMatch) {
    const SwapCase& c = GetParam();
    // Must come before the find_matches call, because the mode decides whether an L counts. The
    // same drawing, with two 0s beside and above (3,3), stands in a shapes mode and fails in a
    // lines mode.
    screen->mode = c.mode;
    draw_rows(screen->board, c.rows);
    Board before;
    // Board is an array type and cannot be assigned, hence the copies through memcpy.
    std::memcpy(before, screen->board, sizeof(Board));
    // A match already in the drawing would make any swap appear to stand, so the case would prove
    // nothing. The assertion stops such a case here.
    ASSERT_EQ(screen->find_matches(), 0) << "the drawing itself holds a match";
    // try_swap takes its cells as arguments, but it also clears the screen's pick when the swap
    // stands. Setting the pick by hand makes that visible below.
    screen->picked_x = c.swap.x1;
    screen->picked_y = c.swap.y1;
    screen->partner_x = c.swap.x2;
    screen->partner_y = c.swap.y2;
    // Starts from 0 so that the 1 expected after a standing swap can only come from this call.
    screen->moved_since_hint = 0;

    EXPECT_EQ(screen->try_swap(c.swap.x1, c.swap.y1, c.swap.x2, c.swap.y2), c.stands);

    Board swapped;
    std::memcpy(swapped, before, sizeof(Board));
    // Exchanging the kinds is enough for the expected board, because the drawings hold only plain
    // pieces, without bombs or crystals.
    std::swap(cell_at(swapped, c.swap.x1, c.swap.y1).kind,
              cell_at(swapped, c.swap.x2, c.swap.y2).kind);
    // Checked before the outcome is looked at: try_swap leaves the pieces exchanged even when it
    // returns 0. Undoing the exchange is the caller's part, done by a second call.
    EXPECT_EQ(board_text(screen->board), board_text(swapped));
    // A swap that stands hands over to the removal within the same call, starting at frame 0. At
    // least one match is asked for rather than exactly one, since both moved pieces may complete a
    // line, as in the case with colours 0 and 1.
    if (c.stands == 1) {
        EXPECT_EQ(screen->state, STATE_BUSY);
        EXPECT_EQ(screen->sequence, SEQ_REMOVE);
        EXPECT_EQ(screen->sequence_frame, 0);
        EXPECT_GE(screen->match_count, 1);
        EXPECT_EQ(screen->picked_x, -1);
        EXPECT_EQ(screen->partner_y, -1);
        EXPECT_EQ(screen->moved_since_hint, 1);
    } else {
        EXPECT_EQ(screen->state, STATE_READY);
        // The pick survives a failed swap, since the way back still needs to know which two cells
        // to exchange.
        EXPECT_EQ(screen->picked_x, c.swap.x1);
        EXPECT_EQ(screen->moved_since_hint, 0);
        // The way back: the same call exchanges the records again.
        EXPECT_EQ(screen->try_swap(c.swap.x1, c.swap.y1, c.swap.x2, c.swap.y2), 0);
        EXPECT_EQ(board_text(screen->board), board_text(before));
    }
}

// Registers one test for each row of the table, named through case_name, so a failure points at
// its drawing.
INSTANTIATE_TEST_SUITE_P(Swaps, SwapTable, ::testing::ValuesIn(SWAP_CASES), case_name<SwapCase>);

class SwapTest : public PlayTest {};

TEST_F(SwapTest, CellsThatAreNotNeighboursChangeNothing) {
    // (2, 0) to (3, 0) would make a row; none of these pairs is a pair of neighbours.
    screen->mode = MODE_ENDLESS_SHAPES;
    set_board({
        "00-0----",
        "--0-----",
    });
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));
    // In order: a diagonal pair both ways, a cell with itself, two columns apart, two rows apart,
    // then one step over the right, left, top and bottom edges. The last four are a single step
    // long, so checking the distance alone would let them through; the coordinates must be checked
    // against the board as well.
    const std::int32_t pairs[][4] = {
        {3, 0, 2, 1}, {2, 1, 3, 0},  {3, 0, 3, 0},  {1, 0, 3, 0}, {3, 0, 3, 2},
        {7, 0, 8, 0}, {-1, 0, 0, 0}, {0, 0, 0, -1}, {0, 7, 0, 8},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(screen->try_swap(p[0], p[1], p[2], p[3]), 0)
            << p[0] << "," << p[1] << " with " << p[2] << "," << p[3];
        // Compared after every pair, so that damage is reported with the pair that caused it and
        // cannot be undone by a later one.
        EXPECT_TRUE(same_board(screen->board, before));
    }
    EXPECT_EQ(screen->state, STATE_READY);
    // A refused pair must also stay silent and leave the state alone.
    EXPECT_TRUE(app.effects.empty());
}

TEST_F(SwapTest, ASwapThatFailsLeavesBothPiecesUnpickedAndStill) {
    set_board({"12------"});
    // Only the first piece is picked, while both have a turn under way with different frames, so
    // the test can tell which frame went where.
    cell(0, 0).picked = 1;
    cell(0, 0).spin_frame = 5;
    cell(1, 0).spin_frame = 9;

    // Piece 1 moves from (0,0) to (1,0) and its frame goes from 5 to -1, while piece 2 arrives at
    // (0,0) still at 9. The two cells are treated differently: only the piece leaving the first
    // cell given is stopped.
    ASSERT_EQ(screen->try_swap(0, 0, 1, 0), 0);
    // The piece that left (0, 0) stops turning; the other keeps its frame.
    EXPECT_EQ(cell(1, 0).kind, 1);
    EXPECT_EQ(cell(1, 0).spin_frame, -1);
    EXPECT_EQ(cell(0, 0).kind, 2);
    EXPECT_EQ(cell(0, 0).spin_frame, 9);
    // The sum is 0 only when neither cell is picked, wherever the flag may have travelled with its
    // record.
    EXPECT_EQ(cell(0, 0).picked + cell(1, 0).picked, 0);

    // On the way back piece 2 is the one leaving (0,0), so now its frame 9 is reset too. After
    // both calls the pieces are home and neither is turning.
    ASSERT_EQ(screen->try_swap(0, 0, 1, 0), 0);
    EXPECT_EQ(cell(0, 0).kind, 1);
    EXPECT_EQ(cell(1, 0).kind, 2);
    EXPECT_EQ(cell(0, 0).spin_frame, -1);
    EXPECT_EQ(cell(1, 0).spin_frame, -1);
}

TEST_F(SwapTest, TwoCrystalsDoNotStandAndKeepTurning) {
    // Two crystals side by side; different frames tell them apart, since their kinds are equal.
    set_board({"**------"});
    cell(0, 0).spin_frame = 3;
    cell(1, 0).spin_frame = 11;
    cell(1, 0).picked = 1;

    // The returned 0 concerns only the match. The exchange still takes place, which the frames
    // show: 3 and 11 have changed places, and neither was reset as a plain piece's would be.
    EXPECT_EQ(screen->try_swap(0, 0, 1, 0), 0);
    // The records stay exchanged, and a crystal keeps its turn wherever it goes.
    EXPECT_EQ(cell(0, 0).spin_frame, 11);
    EXPECT_EQ(cell(1, 0).spin_frame, 3);
    // The pick flag was set on (1,0) and moved here with its record, so it has to be cleared after
    // the exchange.
    EXPECT_EQ(cell(0, 0).picked, 0);
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->match_count, 0);
    EXPECT_TRUE(app.effects.empty());
}

TEST_F(SwapTest, ASwapThatStandsRestartsTheIdleTimer) {
    set_board({
        "-00-----",
        "0-------",
    });
    // Both fields start 9000 behind, so a reset that touches only one of them is caught.
    screen->idle_ms = 9000;
    screen->idle_tick = plat::tick_count() - 9000;

    // The 0 at (0,1) moves up to (0,0) and completes columns 0 to 2 of the top row.
    ASSERT_EQ(screen->try_swap(0, 1, 0, 0), 1);
    EXPECT_EQ(screen->idle_ms, 0);
    EXPECT_EQ(screen->idle_tick, plat::tick_count());
    // One row of three gives one record, not several overlapping ones. Its cells are already
    // flagged when try_swap returns, which the removal relies on from its first frame.
    EXPECT_EQ(screen->match_count, 1);
    EXPECT_EQ(screen->match_records[0].kind, MATCH_ROW);
    EXPECT_EQ(field_text(screen->board, &BoardCell::flagged), mask_text({"###....."}));
}

}  // namespace
}  // namespace play_test
