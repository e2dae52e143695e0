// The stylus and the keys on the board: hit tests, picks and the swaps of each tap mode.
#include <algorithm>
#include <limits>

#include "frame_fixture.h"
#include "play_fixture.h"
#include "play_input_support.h"

namespace play_test {
namespace {

using namespace play;

// --- Where a point lands.

struct TapCase {
    const char* name;
    std::int32_t px, py;
    // The value returned, which is not the same as having found a pair: 1 can come with four times
    // -1, as on a diagonal or at the edge of the board.
    std::int32_t result;
    // The tapped cell first, then the neighbour its triangle points to. They are -1 together when
    // there is no such pair.
    std::int32_t x1, y1, x2, y2;
};

// Google Test finds this function through the namespace of its argument and prints the name in
// place of the raw bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// Cell (1, 2) spans x 60 to 119 and y 200 to 259; its centre (90, 230) lies on both diagonals.
const TapCase TAP_CASES[] = {
    {"right triangle", 100, 230, 1, 1, 2, 2, 2},
    {"left triangle", 70, 230, 1, 1, 2, 0, 2},
    {"top triangle", 90, 205, 1, 1, 2, 1, 1},
    {"bottom triangle", 90, 255, 1, 1, 2, 1, 3},
    {"centre on both diagonals", 90, 230, 1, -1, -1, -1, -1},
    {"on the falling diagonal", 70, 210, 1, -1, -1, -1, -1},
    {"on the rising diagonal", 100, 220, 1, -1, -1, -1, -1},
    {"just off the falling diagonal", 71, 210, 1, 1, 2, 1, 1},
    {"left triangle of column 0", 5, 230, 1, -1, -1, -1, -1},
    {"right triangle of column 7", 475, 230, 1, -1, -1, -1, -1},
    {"top triangle of row 0", 30, 85, 1, -1, -1, -1, -1},
    {"bottom triangle of row 7", 30, 555, 1, -1, -1, -1, -1},
    {"top left corner cell, right triangle", 55, 110, 1, 0, 0, 1, 0},
    {"bottom right corner cell, left triangle", 425, 530, 1, 7, 7, 6, 7},
    {"band just above the board", 30, 50, 1, -1, -1, -1, -1},
    {"band just above, near its top", 59, 21, 1, -1, -1, -1, -1},
    {"above the band", 30, 20, 0, -1, -1, -1, -1},
    {"right of the board", 480, 230, 0, -1, -1, -1, -1},
    {"below the board", 30, 560, 0, -1, -1, -1, -1},
    {"one left of the board", -1, 230, 1, -1, -1, -1, -1},
    {"a cell left of the board", -60, 230, 0, -1, -1, -1, -1},
    {"far corners", MIN, MIN, 0, -1, -1, -1, -1},
    {"far right, far down", MAX, MAX, 0, -1, -1, -1, -1},
};

class NeighbourFromTapTest : public PlayTest, public ::testing::WithParamInterface<TapCase> {};

// The offset within the cell picks the triangle. Tap (71, 210) lies at (11, 10) in cell (1, 2): 11
// > 10 puts it above the falling diagonal and 11 + 10 < 60 above the rising one, so the neighbour
// is (1, 1). At (70, 210) the offsets are equal and no pair is named. Less than a cell above or
// left of the board the result is still 1, without a pair.
TEST_P(NeighbourFromTapTest, NamesTheTappedCellAndItsNeighbour) {
    const TapCase& c = GetParam();
    // Filled with 7 so that an expected -1 can only be there because the call wrote it.
    std::int32_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(screen->neighbour_from_tap(c.px, c.py, out[0], out[1], out[2], out[3]), c.result);
    EXPECT_EQ(out[0], c.x1);
    EXPECT_EQ(out[1], c.y1);
    EXPECT_EQ(out[2], c.x2);
    EXPECT_EQ(out[3], c.y2);
}

INSTANTIATE_TEST_SUITE_P(Taps, NeighbourFromTapTest, ::testing::ValuesIn(TAP_CASES),
                         case_name<TapCase>);

// Cells are 60 pixels wide and the board starts at y 80, so (59, 139) is still cell (0, 0) and
// (60, 140) is already (1, 1).
TEST_F(PlayTest, CellAtPointCoversTheBoardAndNothingElse) {
    set_board({});
    struct Point {
        std::int32_t px, py, result, x, y;
    };
    const Point points[] = {
        {0, 80, 1, 0, 0},    {479, 559, 1, 7, 7}, {480, 100, 0, 9, 9}, {100, 560, 0, 9, 9},
        {100, 79, 0, 9, 9},  {-1, 100, 0, 9, 9},  {59, 139, 1, 0, 0},  {60, 140, 1, 1, 1},
        {MAX, MAX, 0, 9, 9}, {MIN, 100, 0, 9, 9}, {100, MIN, 0, 9, 9},
    };
    for (const Point& p : points) {
        // The 9 must survive a miss: unlike neighbour_from_tap, this call leaves its outputs alone
        // when it returns 0.
        std::int32_t x = 9;
        std::int32_t y = 9;
        EXPECT_EQ(screen->cell_at_point(p.px, p.py, x, y), p.result) << p.px << ", " << p.py;
        EXPECT_EQ(x, p.x) << p.px << ", " << p.py;
        EXPECT_EQ(y, p.y) << p.px << ", " << p.py;
    }
    // Cell (3, 3) spans x 180 to 239 and y 260 to 319, so the point (200, 290) below falls into
    // the hole.
    cell(3, 3).kind = PIECE_EMPTY;
    std::int32_t x = 9;
    std::int32_t y = 9;
    EXPECT_EQ(screen->cell_at_point(200, 290, x, y), 0) << "a hole is no piece";
    EXPECT_EQ(x, 9);
}

// The arguments are the point, then the corner, width and height. With x 4 and width 100, the
// columns 5 to 103 are inside, while 4 and 104 are not.
TEST_F(PlayTest, PointInRectLeavesOutAllFourEdges) {
    EXPECT_EQ(GameScreen::point_in_rect(4, 610, 4, 598, 100, 40), 0);
    EXPECT_EQ(GameScreen::point_in_rect(104, 610, 4, 598, 100, 40), 0);
    EXPECT_EQ(GameScreen::point_in_rect(5, 599, 4, 598, 100, 40), 1);
    EXPECT_EQ(GameScreen::point_in_rect(103, 637, 4, 598, 100, 40), 1);
    EXPECT_EQ(GameScreen::point_in_rect(50, 598, 4, 598, 100, 40), 0);
    EXPECT_EQ(GameScreen::point_in_rect(50, 638, 4, 598, 100, 40), 0);
}

// A new pick clears flags left on other cells and starts the turn at frame 1, while picking the
// same cell again must not restart it.
TEST_F(PlayTest, PickCellTurnsOnlyANewPick) {
    set_board({});
    cell(2, 2).picked = 1;  // a stale flag elsewhere
    screen->pick_cell(4, 5);
    EXPECT_EQ(cell(4, 5).picked, 1);
    EXPECT_EQ(cell(4, 5).spin_frame, 1);
    EXPECT_EQ(cell(2, 2).picked, 0);
    EXPECT_EQ(screen->picked_x, 4);
    EXPECT_EQ(screen->picked_y, 5);
    // Values that a fresh pick would not leave, so a restarted turn would show.
    cell(4, 5).spin_frame = 9;
    cell(4, 5).glint_on = 1;
    screen->pick_cell(4, 5);
    EXPECT_EQ(cell(4, 5).spin_frame, 9) << "a pick keeps its turn";
    EXPECT_EQ(cell(4, 5).glint_on, 1);
    // Column 8 is one past the last and -1 one before the first. Both calls must leave the pick at
    // (4, 5).
    screen->pick_cell(8, 0);
    screen->pick_cell(-1, 3);
    EXPECT_EQ(screen->picked_x, 4) << "a cell off the board is never picked";
    EXPECT_EQ(screen->state, STATE_READY) << "picking changes no state";
}

// --- Swaps by each tap mode. The piece of colour 0 at (0, 1) makes a row when it goes up
// to (0, 0); nothing else on the board makes a match.

const std::initializer_list<const char*> ROW_BY_GOING_UP = {"-00-----", "0-------"};

struct SwapByTap {
    const char* name;
    TapMode mode;
    // True if the swap makes a match and stays, false if the two pieces go back.
    bool stands;
    // The other cell of the swap. The piece that moves is the one at (0, 1) in each case.
    std::int32_t partner_x, partner_y;
};

void PrintTo(const SwapByTap& c, std::ostream* os) {
    *os << c.name;
}

const SwapByTap SWAPS_BY_TAP[] = {
    {"directional, up", TAP_DIRECTIONAL, true, 0, 0},
    {"directional, down", TAP_DIRECTIONAL, false, 0, 2},
    {"select, up", TAP_SELECT, true, 0, 0},
    {"select, right", TAP_SELECT, false, 1, 1},
    {"drag, up", TAP_DRAG, true, 0, 0},
    {"drag, right", TAP_DRAG, false, 1, 1},
};

class SwapByTapTest : public FrameTest, public ::testing::WithParamInterface<SwapByTap> {};

// Makes the same kind of swap with the gesture of each tap mode. The state after the gesture has
// to be the same for the three, so the checks after the switch are shared.
TEST_P(SwapByTapTest, StartsTheSwapThatStandsOrGoesBack) {
    const SwapByTap& c = GetParam();
    set_board(ROW_BY_GOING_UP);
    screen->options.tap_mode = c.mode;
    // A step of one cell: partner (0, 0) gives (0, -1) and partner (1, 1) gives (1, 0).
    const std::int32_t dx = c.partner_x;  // from (0, 1)
    const std::int32_t dy = c.partner_y - 1;
    switch (c.mode) {
        // Cell (0, 1) has its centre at (30, 170) and covers y 140 to 199. For the partner below,
        // the tap lands at (30, 195), still inside the cell but in its bottom triangle.
        case TAP_DIRECTIONAL:
            // The triangle of (0, 1) that faces the partner.
            tap(*screen, 30 + 25 * dx, 170 + 25 * dy);
            break;
        // Two taps: the first picks the piece, the second lands one cell of 60 pixels further on.
        case TAP_SELECT:
            tap(*screen, 30, 170);
            EXPECT_EQ(screen->state, STATE_PICKED);
            tap(*screen, 30 + 60 * dx, 170 + 60 * dy);
            break;
        default:
            // Travels 10 pixels, the shortest stroke that swaps. The release is still over the
            // cell that was pressed, so the direction decides and not the cell under the stylus.
            screen->stylus_down(30, 170);
            screen->stylus_up(30 + 10 * dx, 170 + 10 * dy);
            break;
    }
    // A fatal check, since finish_swap below needs a swap that is really running.
    ASSERT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_SWAP);
    EXPECT_EQ(screen->sequence_frame, 0);
    EXPECT_EQ(screen->picked_x, 0);
    EXPECT_EQ(screen->picked_y, 1);
    EXPECT_EQ(screen->partner_x, c.partner_x);
    EXPECT_EQ(screen->partner_y, c.partner_y);
    EXPECT_EQ(finish_swap(*screen), c.stands);
    if (c.stands) {
        // The piece joins the two of colour 0 in columns 1 and 2 of the top row, which makes
        // three.
        EXPECT_EQ(cell(0, 0).kind, 0) << "the piece went up";
        EXPECT_EQ(cell(0, 0).flagged, 1) << "and its row is being removed";
    } else {
        EXPECT_EQ(screen->state, STATE_READY);
        EXPECT_EQ(board_text(screen->board), drawn_text(ROW_BY_GOING_UP)) << "both went back";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SwapByTapTest, ::testing::ValuesIn(SWAPS_BY_TAP),
                         case_name<SwapByTap>);

TEST_F(PlayTest, ASelectTapOnAFarPieceDropsThePick) {
    set_board(ROW_BY_GOING_UP);
    screen->options.tap_mode = TAP_SELECT;
    tap(*screen, 30, 170);
    ASSERT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_SELECT}));
    // Column 330 / 60 = 5, row (470 - 80) / 60 = 6. The tap drops the old pick without picking the
    // new piece, but the select sound is heard again.
    tap(*screen, 330, 470);  // (5, 6)
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(screen->picked_y, -1);
    EXPECT_EQ(cell(0, 1).picked, 0);
    EXPECT_EQ(cell(5, 6).picked, 0);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_SELECT, SOUND_SELECT}));
}

TEST_F(PlayTest, ASelectTapOnADiagonalNeighbourOrThePickItselfDropsThePick) {
    set_board(ROW_BY_GOING_UP);
    screen->options.tap_mode = TAP_SELECT;
    // (90, 230) is cell (1, 2), which touches (0, 1) only at a corner. Both taps end the pick, so
    // each round can start again from STATE_READY.
    for (const std::int32_t px : {90, 30}) {  // (1, 2), then (0, 1) itself
        tap(*screen, 30, 170);
        ASSERT_EQ(screen->state, STATE_PICKED);
        screen->stylus_down(px, px == 90 ? 230 : 170);
        screen->stylus_up(px, px == 90 ? 230 : 170);
        EXPECT_EQ(screen->state, STATE_READY) << px;
        EXPECT_EQ(screen->picked_x, -1) << px;
    }
}

// The pick moves with the stylus while it is down, and the cell under the release is the one that
// counts, even if no move was reported there.
TEST_F(PlayTest, ASelectPickFollowsTheStylusAndTheReleaseDecides) {
    set_board({});
    screen->options.tap_mode = TAP_SELECT;
    screen->stylus_down(30, 110);
    screen->stylus_move(90, 110);
    EXPECT_EQ(screen->picked_x, 1);
    // y 20 is above the board, which starts at 80.
    screen->stylus_move(200, 20);  // off the board: the pick stays
    EXPECT_EQ(screen->picked_x, 1);
    screen->stylus_up(150, 290);  // (2, 3)
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 2);
    EXPECT_EQ(screen->picked_y, 3);
    EXPECT_EQ(cell(1, 0).picked, 0);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{SOUND_SELECT})) << "sliding is silent";
}

struct Drag {
    const char* name;
    // The travel from press to release, in pixels.
    std::int32_t dx, dy;
    std::int32_t partner_x, partner_y;  // -1: no swap
};

void PrintTo(const Drag& c, std::ostream* os) {
    *os << c.name;
}

// From (3, 3), centre (210, 290).
const Drag DRAGS[] = {
    {"right at the threshold", 10, 0, 4, 3},
    {"right just under", 9, 0, -1, -1},
    {"left at the threshold", -10, 0, 2, 3},
    {"left just under", -9, 0, -1, -1},
    {"down at the threshold", 0, 10, 3, 4},
    {"up at the threshold", 0, -10, 3, 2},
    {"up just under", 0, -9, -1, -1},
    {"right, twice as far as down", 12, 6, 4, 3},
    {"right, less than twice as far as down", 12, 7, -1, -1},
    {"up, twice as far as left", -5, -10, 3, 2},
    {"along the diagonal", 20, 20, -1, -1},
    {"along the other diagonal", -30, 30, -1, -1},
    {"no travel", 0, 0, -1, -1},
    {"far off the screen", MIN / 2, 0, 2, 3},
};

class DragTest : public PlayTest, public ::testing::WithParamInterface<Drag> {};

// The longer travel must be at least 10 pixels and at least twice the other one. (12, 6) swaps, as
// 12 is twice 6; (12, 7) does not, as 14 would be needed; (20, 20) is long enough but has no clear
// direction.
TEST_P(DragTest, SwapsOnlyAStrokeLongAndStraightEnough) {
    const Drag& c = GetParam();
    set_board({});
    screen->options.tap_mode = TAP_DRAG;
    screen->stylus_down(210, 290);
    EXPECT_EQ(screen->picked_x, 3);
    EXPECT_EQ(cell(3, 3).picked, 1);
    screen->stylus_up(210 + c.dx, 290 + c.dy);
    if (c.partner_x < 0) {
        // A stroke that fails leaves the screen in STATE_READY with the piece still picked, while
        // a tap in select mode goes to STATE_PICKED.
        EXPECT_EQ(screen->state, STATE_READY);
        EXPECT_EQ(screen->picked_x, 3) << "the pick stays";
        EXPECT_EQ(cell(3, 3).picked, 1);
    } else {
        EXPECT_EQ(screen->state, STATE_BUSY);
        EXPECT_EQ(screen->sequence, SEQ_SWAP);
        EXPECT_EQ(screen->partner_x, c.partner_x);
        EXPECT_EQ(screen->partner_y, c.partner_y);
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, DragTest, ::testing::ValuesIn(DRAGS), case_name<Drag>);

TEST_F(PlayTest, ADragTowardTheEdgeSwapsNothing) {
    set_board({});
    screen->options.tap_mode = TAP_DRAG;
    const struct {
        // One stroke out of column 7, column 0, row 0 and row 7. With 20 pixels along one axis
        // each is long and straight enough, so only the missing neighbour stops the swap.
        std::int32_t px, py, dx, dy;
    } strokes[] = {{450, 290, 20, 0}, {30, 290, -20, 0}, {210, 90, 0, -20}, {210, 550, 0, 20}};
    for (const auto& s : strokes) {
        screen->stylus_down(s.px, s.py);
        screen->stylus_up(s.px + s.dx, s.py + s.dy);
        EXPECT_EQ(screen->state, STATE_READY) << s.px << ", " << s.py;
        EXPECT_NE(screen->picked_x, -1) << "the piece stays picked";
    }
}

TEST_F(PlayTest, ADragPressOffThePiecesDropsThePick) {
    set_board({});
    screen->options.tap_mode = TAP_DRAG;
    screen->stylus_down(210, 290);
    screen->stylus_up(210, 290);
    ASSERT_EQ(screen->picked_x, 3);
    // The board ends at y 559, so this press meets no piece and clears the pick of (3, 3).
    screen->stylus_down(210, 600);
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(cell(3, 3).picked, 0);
    // 30 pixels to the right would be a valid stroke. It must not act on the piece that was picked
    // before.
    screen->stylus_up(240, 600);
    EXPECT_EQ(screen->state, STATE_READY);
}

TEST_F(PlayTest, APressOnAPieceDropsTheHintShown) {
    set_board({});
    for (const TapMode mode : {TAP_DIRECTIONAL, TAP_SELECT, TAP_DRAG}) {
        screen->options.tap_mode = mode;
        // A press in the mode before may have changed the state, so each round sets it back along
        // with the hint.
        screen->state = STATE_READY;
        screen->hint_x = 2;
        screen->hint_y = 5;
        screen->hint_active = 1;
        screen->hint_glow_frame = 3;
        screen->hint_fading = 1;
        screen->idle_ms = 12000;  // the idle hint shows
        // This is the exact centre of cell (5, 3), on both diagonals, so no triangle is hit and
        // the directional mode has no neighbour to swap with.
        screen->stylus_down(330, 290);
        EXPECT_EQ(screen->hint_x, -1) << mode;
        EXPECT_EQ(screen->hint_y, -1) << mode;
        EXPECT_EQ(screen->hint_active, 0) << mode;
        EXPECT_EQ(screen->hint_glow_frame, -1) << mode;
        EXPECT_EQ(screen->hint_fading, 0) << mode;
        EXPECT_EQ(screen->idle_ms, 0) << mode;
        screen->stylus_up(330, 290);
    }
}

// The counterpart of the test before: an idle time of 12000 is cleared by the press, while 10000
// is still kept.
TEST_F(PlayTest, AHintResetBelowTheIdleLimitKeepsTheIdleTime) {
    set_board({});
    screen->options.tap_mode = TAP_DIRECTIONAL;
    screen->idle_ms = 10000;
    screen->stylus_down(330, 290);
    EXPECT_EQ(screen->idle_ms, 10000);
}

// A damaged settings file can name any tap mode: the stylus then plays as TAP_SELECT does.
TEST_F(FrameTest, AnUnknownTapModeStillSwaps) {
    for (const TapMode mode : {0, 4, -1, MAX}) {
        // The swap of the round before stood and changed the board, so the drawing has to be set
        // up again.
        set_board(ROW_BY_GOING_UP);
        screen->state = STATE_READY;
        screen->options.tap_mode = mode;
        tap(*screen, 30, 170);
        EXPECT_EQ(screen->state, STATE_PICKED) << mode;
        // (30, 110) is cell (0, 0), straight above the pick.
        tap(*screen, 30, 110);
        EXPECT_EQ(screen->state, STATE_BUSY) << mode;
        EXPECT_EQ(screen->partner_y, 0) << mode;
        // Also ends the swap, so the next mode does not start in the middle of one.
        EXPECT_TRUE(finish_swap(*screen)) << mode;
    }
}

TEST_F(PlayTest, ThePickedStateTakesAReleaseOnNoPieceAsNothing) {
    set_board({});
    screen->options.tap_mode = TAP_SELECT;
    tap(*screen, 210, 290);
    ASSERT_EQ(screen->state, STATE_PICKED);
    // Forgets the sound of the pick, so that the list stays empty only if the taps below are
    // silent.
    app.effects.clear();
    // Above the board, right of it, left of it, and in the strip between the board's last row at
    // 559 and the buttons at 598.
    for (const auto& p : {std::pair<int, int>{210, 20}, {500, 300}, {-3, 300}, {240, 565}}) {
        tap(*screen, p.first, p.second);
    }
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 3);
    EXPECT_TRUE(app.effects.empty());
}

// The taps aim at a piece, at the leftmost button and at the hint button, whose centre is (210 +
// 50, 598 + 20). In each tap mode they must have no effect while a sequence runs.
TEST_F(PlayTest, NoInputActsDuringASequence) {
    set_board({});
    screen->state = STATE_BUSY;
    screen->sequence = SEQ_FALL;
    const kit::KeyList keys = test_keys();
    for (const TapMode mode : {TAP_DIRECTIONAL, TAP_SELECT, TAP_DRAG}) {
        screen->options.tap_mode = mode;
        tap(*screen, 210, 290);
        tap(*screen, 54, 618);
        tap(*screen, 260, 618);
        // Goes through the whole key list, so no key may cut the sequence short either.
        for (std::uint32_t key : keys.keys) {
            screen->key_up(key, keys);
        }
    }
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_FALL);
    // The checks cover what input could have touched: the state, the pick, the lit button, the
    // hint, and the calls and sounds that reach the application.
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(screen->button_lit[BUTTON_MENU], 0);
    EXPECT_EQ(screen->hint_active, 0);
    EXPECT_TRUE(app.calls.empty());
    EXPECT_TRUE(app.effects.empty());
}

}  // namespace
}  // namespace play_test
