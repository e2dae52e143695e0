// Settling, refilling with a planted move, moves, hints and the column queries.
#include <cstring>
#include <vector>

#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

class BuildTest : public PlayTest {
  protected:
    // Refills the board with the generator at `seed`, after checking that it has no move.
    void refill_without_move(std::uint32_t seed) {
        // A board that already has a move is refilled without planting, so the planting tests need
        // this check. A failed ASSERT leaves just this helper, and the calling test goes on with
        // its holes unfilled.
        ASSERT_EQ(screen->has_any_move(screen->board), 0) << board_text(screen->board);
        // Seeding comes right before the refill, so that the refill's first draw is the first one
        // upcoming_draws lists for the same seed.
        plat::random_seed(seed);
        screen->refill_with_move(screen->board);
    }

    // Draws the is_new marks as text, in the form mask_text gives, so a wrong mark shows up in its
    // place on the board.
    std::string new_cells() { return field_text(screen->board, &BoardCell::is_new); }
};

// Tries seeds from 1 upwards until the first draw with bound n gives `wanted`. The value must be
// one that such a draw can give, 0 to n - 1, or the loop does not end.
std::uint32_t seed_drawing(std::int32_t n, std::int32_t wanted) {
    for (std::uint32_t seed = 1;; ++seed) {
        if (upcoming_draws(seed, {n})[0] == wanted) {
            return seed;
        }
    }
}

// Column 3 holds three pieces, at rows 0, 2 and 5. They keep their order and land on rows 5, 6 and
// 7, the bottom of the eight rows.
TEST_F(BuildTest, SettlingDropsPiecesInTheirOrder) {
    set_board({
        "---0----",
        "---.----",
        "---1----",
        "---.----",
        "---.----",
        "---2----",
        "---.----",
        "---.----",
    });
    // Each of the three pieces carries a different mark, so a settle that moved just the colours
    // would be caught: the removal frame must go from row 0 to row 5, the bomb from row 2 to row 6
    // and the new mark from row 5 to row 7.
    cell(3, 0).removal_frame = 10;
    cell(3, 2).bomb = 1;
    cell(3, 5).is_new = 1;
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));

    screen->settle_columns(screen->board);
    const std::string settled = drawn_text({
        "---.----",
        "---.----",
        "---.----",
        "---.----",
        "---.----",
        "---0----",
        "---B----",
        "---2----",
    });
    EXPECT_EQ(board_text(screen->board), settled);
    // Whole records travel with their pieces.
    EXPECT_EQ(cell(3, 5).removal_frame, 10);
    EXPECT_EQ(cell(3, 7).is_new, 1);
    // Full columns are left as they were.
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        // Compares the raw bytes of the record, so a change to any field of a cell in column 4
        // fails here, not just a change of colour.
        EXPECT_EQ(std::memcmp(&cell(4, y), &cell_at(before, 4, y), sizeof(BoardCell)), 0);
    }
}

// The colour 0 piece at (0, 1) can move up and complete a row with (1, 0) and (2, 0). Because of
// that move, the three holes in column 6 get no planted triple, and the draws go to the holes row
// by row.
TEST_F(BuildTest, ABoardWithAMoveGetsAColourPerHole) {
    set_board({
        "-00---..",
        "0-----.-",
        "------.-",
    });
    // An old mark on a piece that is not refilled. The expected mask below leaves (0, 5) out, so
    // the refill has to clear earlier marks before it sets its own.
    cell(0, 5).is_new = 1;
    // The refill is not seeded again in this test, so it relies on upcoming_draws leaving the
    // generator at the start of seed 4.
    const std::vector<std::int32_t> d = upcoming_draws(4, {7, 7, 7, 7});

    screen->refill_with_move(screen->board);
    EXPECT_EQ(cell(6, 0).kind, d[0]);
    EXPECT_EQ(cell(7, 0).kind, d[1]);
    EXPECT_EQ(cell(6, 1).kind, d[2]);
    EXPECT_EQ(cell(6, 2).kind, d[3]);
    const std::string fresh = mask_text({
        "......##",
        "......#.",
        "......#.",
    });
    EXPECT_EQ(new_cells(), fresh);
}

TEST_F(BuildTest, TheFirstColumnWithThreeHolesGetsAPlantedMove) {
    // Colour 4 at (1, 1) is the only piece next to the holes at (2, 0) to (2, 2).
    set_board({
        "-...----",
        "-4..----",
        "-...----",
        "--.-----",
    });
    // The bounds follow the order of the draws. One colour is offered, and picking it still takes
    // a draw, with bound 1. The next draw is the odd colour in the middle of the triple, and the
    // last six are for the six holes outside it.
    const std::vector<std::int32_t> d = upcoming_draws(8, {1, 7, 7, 7, 7, 7, 7, 7});
    refill_without_move(8);

    EXPECT_EQ(cell(2, 0).kind, 4);
    EXPECT_EQ(cell(2, 1).kind, d[1]);
    EXPECT_EQ(cell(2, 2).kind, 4);
    // The other holes, row by row, each get a colour of their own.
    EXPECT_EQ(cell(1, 0).kind, d[2]);
    EXPECT_EQ(cell(3, 0).kind, d[3]);
    EXPECT_EQ(cell(3, 1).kind, d[4]);
    EXPECT_EQ(cell(1, 2).kind, d[5]);
    EXPECT_EQ(cell(3, 2).kind, d[6]);
    // The planted triple takes three of the four holes in column 2. The fourth, at (2, 3), is
    // filled with the rest and comes last in row order.
    EXPECT_EQ(cell(2, 3).kind, d[7]);
    const std::string fresh = mask_text({
        ".###....",
        "..##....",
        ".###....",
        "..#.....",
    });
    EXPECT_EQ(new_cells(), fresh);
    EXPECT_EQ(screen->has_any_move(screen->board), 1);
}

struct PlantCase {
    const char* name;
    // The planted cells from top to bottom or from left to right. A placement is an index into
    // this array and names the cell that gets the odd colour.
    MatchCell triple[3];
    // The colours offered, in increasing order, and the placement each one counts with.
    std::vector<std::int32_t> colours;
    std::vector<std::int32_t> placements;
    // A table entry may give fewer than eight rows. The rest are then null pointers, which
    // draw_rows has to accept.
    const char* rows[BOARD_SIZE];
};

// GoogleTest calls this when it prints a parameter. Without it a failing case would be shown as
// raw bytes instead of by its name.
void PrintTo(const PlantCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const PlantCase PLANT_CASES[] = {
    {"column: the last neighbour of a colour counts", {{2, 0}, {2, 1}, {2, 2}}, {1, 2}, {2, 1},
     {"-1..----",
      "-..2----",
      "-..1----",
      "--.-----"}},
    {"column: the cell below the triple", {{5, 2}, {5, 3}, {5, 4}}, {3, 5, 6}, {2, 1, 2},
     {"--------",
      "--------",
      "-----.--",
      "-----.--",
      "-----.--"}},
    {"row at the left edge: the cell after it", {{0, 7}, {1, 7}, {2, 7}}, {3, 4, 6}, {2, 1, 2},
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "...-----"}},
    {"row at the right edge: the cell before it", {{5, 7}, {6, 7}, {7, 7}}, {3, 4, 5}, {1, 2, 0},
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-----..."}},
};
// clang-format on

class PlantTable : public BuildTest, public ::testing::WithParamInterface<PlantCase> {};

// Forces each offered colour in turn by searching for a seed whose first draw picks it. The second
// draw of that seed is the odd colour, which is not fixed in the table.
TEST_P(PlantTable, EachOfferedColourCanBeChosen) {
    const PlantCase& c = GetParam();
    const std::int32_t offered = static_cast<std::int32_t>(c.colours.size());
    for (std::int32_t j = 0; j < offered; ++j) {
        // The previous pass filled the holes, so the case is drawn afresh for each colour.
        draw_rows(screen->board, c.rows);
        const std::uint32_t seed = seed_drawing(offered, j);
        const std::int32_t odd_colour = upcoming_draws(seed, {offered, 7})[1];
        refill_without_move(seed);
        for (std::int32_t i = 0; i < 3; ++i) {
            // In the first case, j = 0 offers colour 1 with placement 2: (2, 0) and (2, 1) become
            // 1 and (2, 2) gets the odd colour. The 1 at (3, 2) can then move in and finish the
            // column. Colour 1 also lies beside (2, 0), but the later neighbour decides.
            const std::int32_t expected = i == c.placements[j] ? odd_colour : c.colours[j];
            EXPECT_EQ(cell(c.triple[i].x, c.triple[i].y).kind, expected)
                << c.name << ", colour " << c.colours[j] << ", cell " << i;
            EXPECT_EQ(cell(c.triple[i].x, c.triple[i].y).is_new, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Planting, PlantTable, ::testing::ValuesIn(PLANT_CASES),
                         case_name<PlantCase>);

TEST_F(BuildTest, ThreeHolesWithNothingAroundGetOneColour) {
    set_board({
        "..------",
        "..------",
        "..------",
        ".-------",
    });
    // No colour is offered here, so no draw is spent on choosing one: the first draw colours the
    // whole triple and the next four go to the other holes. The last two listed are not compared.
    const std::vector<std::int32_t> d = upcoming_draws(2, {7, 7, 7, 7, 7, 7, 7});
    refill_without_move(2);
    // Column 0 is planted first: no neighbour offers a colour, so the three match as they land.
    EXPECT_EQ(cell(0, 0).kind, d[0]);
    EXPECT_EQ(cell(0, 1).kind, d[0]);
    EXPECT_EQ(cell(0, 2).kind, d[0]);
    EXPECT_EQ(cell(1, 0).kind, d[1]);
    EXPECT_EQ(cell(1, 1).kind, d[2]);
    EXPECT_EQ(cell(1, 2).kind, d[3]);
    EXPECT_EQ(cell(0, 3).kind, d[4]);
}

struct HoleCase {
    const char* name;
    // 1 when the holes share the first draw, 0 when hole i gets draw i. The second form is why the
    // holes must be listed in row order.
    std::int32_t one_colour;
    std::vector<MatchCell> holes;  // in row order
};

void PrintTo(const HoleCase& c, std::ostream* os) {
    *os << c.name;
}

const HoleCase HOLE_CASES[] = {
    {"two holes", 0, {{0, 0}, {5, 5}}},
    {"three holes", 1, {{0, 0}, {2, 0}, {4, 0}}},
    {"four holes", 1, {{0, 0}, {2, 0}, {0, 2}, {7, 7}}},
    {"five holes", 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {7, 7}}},
};

class HoleTable : public BuildTest, public ::testing::WithParamInterface<HoleCase> {};

// None of these cases has three holes in a run, so no triple can be planted. With three or four
// holes a shared colour is used instead; with two or five, each hole has its own draw.
TEST_P(HoleTable, ThreeOrFourScatteredHolesShareOneColour) {
    const HoleCase& c = GetParam();
    set_board({});
    for (const MatchCell& h : c.holes) {
        cell(h.x, h.y).kind = PIECE_EMPTY;
    }
    const std::vector<std::int32_t> d = upcoming_draws(6, {7, 7, 7, 7, 7});
    refill_without_move(6);
    for (std::size_t i = 0; i < c.holes.size(); ++i) {
        const BoardCell& filled = cell(c.holes[i].x, c.holes[i].y);
        EXPECT_EQ(filled.kind, c.one_colour == 1 ? d[0] : d[i]) << c.name << ", hole " << i;
        EXPECT_EQ(filled.is_new, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleTable, ::testing::ValuesIn(HOLE_CASES), case_name<HoleCase>);

struct MoveCase {
    const char* name;
    // The expected answer of has_any_move in a lines mode and in a shapes mode. The L case tells
    // them apart: the 0 at (2, 3) can step right to join (4, 3) and (4, 2), which counts for
    // shapes but makes no line.
    std::int32_t in_lines, in_shapes;
    const char* rows[BOARD_SIZE];
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const MoveCase MOVE_CASES[] = {
    {"the background", 0, 0,
     {}},
    {"a line to make", 1, 1,
     {"-00-----",
      "0-------"}},
    {"an L to make", 0, 1,
     {"--------",
      "--------",
      "----0---",
      "--0-0---"}},
    {"a crystal", 1, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-------*"}},
    {"a line blocked by a hole", 0, 0,
     {"-00-----",
      ".-------",
      "0-------"}},
};
// clang-format on

class MoveTable : public BuildTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTable, HasAnyMoveLeavesTheBoardAsItWas) {
    const MoveCase& c = GetParam();
    draw_rows(screen->board, c.rows);
    // The marks are set before the snapshot, so they belong to the board that must come back
    // unchanged. The second search also runs on whatever the first one left.
    cell(4, 4).is_new = 1;
    cell(5, 5).flagged = 1;
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));
    screen->mode = MODE_ACTION_LINES;
    EXPECT_EQ(screen->has_any_move(screen->board), c.in_lines) << c.name;
    EXPECT_TRUE(same_board(screen->board, before));
    screen->mode = MODE_ACTION_SHAPES;
    EXPECT_EQ(screen->has_any_move(screen->board), c.in_shapes) << c.name;
    EXPECT_TRUE(same_board(screen->board, before));
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTable, ::testing::ValuesIn(MOVE_CASES), case_name<MoveCase>);

struct HintCase {
    const char* name;
    // The cell the hint must name. For a swap it is where the moving piece stands now: in the
    // second case the 0 at (3, 3) moves up, and (3, 2), which comes earlier in row order, is not
    // the answer.
    std::int32_t x, y;
    const char* rows[BOARD_SIZE];
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const HintCase HINT_CASES[] = {
    {"the first move in row order", 5, 1,
     {"--------",
      "-----0--",
      "---00---",
      "--------",
      "--------",
      "1-11----"}},
    {"the piece that moves, not the one it swaps with", 3, 3,
     {"--------",
      "--------",
      "--0-0---",
      "---0----"}},
    {"a crystal before a move", 0, 0,
     {"*-------",
      "-----0--",
      "---00---"}},
    {"a move before a crystal", 5, 1,
     {"--------",
      "-----0--",
      "---00---",
      "-------*"}},
    {"no move and no crystal", 6, 6,
     {}},
};
// clang-format on

class HintTable : public BuildTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTable, NamesTheFirstPieceThatCanMove) {
    const HintCase& c = GetParam();
    draw_rows(screen->board, c.rows);
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));
    // Starting values that the case without a move expects back: find_hint leaves x and y alone
    // when it finds nothing.
    std::int32_t x = 6;
    std::int32_t y = 6;
    screen->find_hint(x, y);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    EXPECT_TRUE(same_board(screen->board, before));
}

INSTANTIATE_TEST_SUITE_P(Hints, HintTable, ::testing::ValuesIn(HINT_CASES), case_name<HintCase>);

// Column 0 has holes at rows 0, 1, 2 and 5. Rows count downwards, so its lowest hole is row 5.
// Columns outside the board count as having no holes and give row -1, and so does a second
// argument of zero or less, even where the column has holes.
TEST_F(BuildTest, ColumnQueriesAtTheirEdges) {
    set_board({".----.--", ".-------", ".-------", "--------", "--------", ".-------"});
    EXPECT_EQ(screen->count_empty_in_column(0), 4);
    EXPECT_EQ(screen->count_empty_in_column(1), 0);
    EXPECT_EQ(screen->count_empty_in_column(-1), 0);
    EXPECT_EQ(screen->count_empty_in_column(8), 0);
    EXPECT_EQ(screen->lowest_empty_row(0, 4), 5);
    EXPECT_EQ(screen->lowest_empty_row(5, 1), 0);
    EXPECT_EQ(screen->lowest_empty_row(0, 0), -1);
    EXPECT_EQ(screen->lowest_empty_row(0, -2), -1);
    EXPECT_EQ(screen->lowest_empty_row(1, 3), -1);
    EXPECT_EQ(screen->lowest_empty_row(8, 3), -1);
    EXPECT_EQ(screen->lowest_empty_row(-1, 3), -1);
}

// n counts from 1: the first new piece of column 2 is the 0 in the top row and the third is the 2.
// When there is no such piece, the output record must stay as it was.
TEST_F(BuildTest, NthNewCellCountsTheColumnsNewPiecesFromTheTop) {
    draw_board(screen->shadow_board, {
                                         "--0-----",
                                         "--1-----",
                                         "--2-----",
                                     });
    for (std::int32_t y = 0; y < 3; ++y) {
        cell_at(screen->shadow_board, 2, y).is_new = 1;
    }
    BoardCell out = {};
    screen->nth_new_cell(screen->shadow_board, out, 1, 2);
    EXPECT_EQ(out.kind, 0);
    screen->nth_new_cell(screen->shadow_board, out, 3, 2);
    EXPECT_EQ(out.kind, 2);

    // 99 is no kind used on this board, so a write would show. The pairs try n at 0, past the
    // three new pieces and negative, then a column off either side, then column 3, where no piece
    // is marked new.
    out.kind = 99;
    const std::int32_t untouched[][2] = {{0, 2}, {4, 2}, {-1, 2}, {1, 8}, {1, -1}, {1, 3}};
    for (const auto& nx : untouched) {
        screen->nth_new_cell(screen->shadow_board, out, nx[0], nx[1]);
        EXPECT_EQ(out.kind, 99) << "n " << nx[0] << ", column " << nx[1];
    }
}

}  // namespace
}  // namespace play_test
