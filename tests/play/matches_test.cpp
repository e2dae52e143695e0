// Match detection, bombs, crystals and clearing cells.
#include <cstring>
#include <vector>

#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

// Flattens a cell into a vector so that googletest can compare two cells in one check and print
// their numbers on failure. The position in the list is what ties an expected value to a field, so
// a new field must take the same place here and in the lists compared against it.
std::vector<std::int32_t> fields_of(const BoardCell& c) {
    return {c.kind,           c.flagged,  c.removal_frame, c.is_new,     c.bomb,
            c.bomb_frame,     c.glint_on, c.glint_frame,   c.detonated,  c.blast,
            c.colour_cleared, c.visited,  c.value,         c.spin_frame, c.picked};
}

// One board with the expected answer at a single cell. Boards are written from the top and may
// stop early: the rows left out become null pointers, which draw_rows receives as they are.
struct CornerCase {
    const char* name;
    std::int32_t x, y;
    // Expected result in the two lines modes and in the two shapes modes. A straight row or column
    // of three counts in both, an L of three in the shapes modes only.
    std::int32_t in_lines, in_shapes;
    const char* rows[BOARD_SIZE];
};

// googletest finds this overload through the type's namespace and prints the case by name. Moved
// to another namespace it would no longer be found, and a failure would show the raw bytes of the
// struct.
void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

// Each L case holds exactly the corner and the two other cells of one triple.
// clang-format off
const CornerCase CORNER_CASES[] = {
    {"row window at (0, 0)", 0, 0, 1, 1,
     {"000-----"}},
    {"column window at (7, 0)", 7, 0, 1, 1,
     {"-------0",
      "-------0",
      "-------0"}},
    {"row window at (7, 7)", 7, 7, 1, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-----000"}},
    {"triple 6 at (0, 0)", 0, 0, 0, 1,
     {"0-------",
      "00------"}},
    {"triple 8 at (0, 0)", 0, 0, 0, 1,
     {"00------",
      "-0------"}},
    {"triple 11 at (0, 0)", 0, 0, 0, 1,
     {"00------",
      "0-------"}},
    {"triple 3 at (7, 0)", 7, 0, 0, 1,
     {"-------0",
      "------00"}},
    {"triple 9 at (7, 0)", 7, 0, 0, 1,
     {"------00",
      "-------0"}},
    {"triple 12 at (7, 0)", 7, 0, 0, 1,
     {"------00",
      "------0-"}},
    {"triple 1 at (0, 7)", 0, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-0------",
      "00------"}},
    {"triple 4 at (0, 7)", 0, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "0-------",
      "00------"}},
    {"triple 10 at (0, 7)", 0, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "00------",
      "0-------"}},
    {"triple 2 at (7, 7)", 7, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "-------0",
      "------00"}},
    {"triple 5 at (7, 7)", 7, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "------0-",
      "------00"}},
    {"triple 7 at (7, 7)", 7, 7, 0, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "------00",
      "-------0"}},
    {"three empty cells are no match", 0, 0, 0, 0,
     {"...-----",
      ".-------"}},
};
// clang-format on

class CornerTable : public PlayTest, public ::testing::WithParamInterface<CornerCase> {};

// Asks about one cell under four modes on the same drawn board. That only works if forms_match_at
// leaves the board alone, which the comparison with the copy at the end checks.
TEST_P(CornerTable, FormsMatchAtTheCorner) {
    const CornerCase& c = GetParam();
    draw_rows(screen->board, c.rows);
    // The copy is taken before the first query. Board is a plain array, so it has to be copied
    // with memcpy and cannot be initialised from the other board.
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));
    for (GameMode mode : {MODE_ENDLESS_LINES, MODE_ACTION_LINES}) {
        screen->mode = mode;
        EXPECT_EQ(screen->forms_match_at(screen->board, c.x, c.y), c.in_lines) << c.name;
    }
    for (GameMode mode : {MODE_ENDLESS_SHAPES, MODE_ACTION_SHAPES}) {
        screen->mode = mode;
        EXPECT_EQ(screen->forms_match_at(screen->board, c.x, c.y), c.in_shapes) << c.name;
    }
    EXPECT_TRUE(same_board(screen->board, before));
}

// The last argument turns a case into a test name. googletest accepts only letters, digits and
// underscores there and wants no duplicates, so give a new row a name that stays distinct without
// its punctuation.
INSTANTIATE_TEST_SUITE_P(Corners, CornerTable, ::testing::ValuesIn(CORNER_CASES),
                         case_name<CornerCase>);

// A board, the mode to search it in, and the exact cells that must end up flagged, with # for a
// flagged cell. found is a yes or no and not a count: the row crossing a column holds two lines
// and still expects 1.
struct RunCase {
    const char* name;
    GameMode mode;
    std::int32_t found;
    const char* rows[BOARD_SIZE];
    const char* flags[BOARD_SIZE];
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const RunCase RUN_CASES[] = {
    {"run of 3", MODE_ENDLESS_LINES, 1,
     {"000-----"},
     {"###....."}},
    {"run of 4 down the right edge", MODE_ACTION_LINES, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "-------0",
      "-------0",
      "-------0",
      "-------0"},
     {"........",
      "........",
      "........",
      "........",
      ".......#",
      ".......#",
      ".......#",
      ".......#"}},
    {"run of 5", MODE_ENDLESS_SHAPES, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "-00000--"},
     {"........",
      "........",
      "........",
      "........",
      ".#####.."}},
    {"run of 8 along the bottom", MODE_ACTION_SHAPES, 1,
     {"--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "--------",
      "00000000"},
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "########"}},
    {"run of 8 down the left edge", MODE_ENDLESS_LINES, 1,
     {"0-------",
      "0-------",
      "0-------",
      "0-------",
      "0-------",
      "0-------",
      "0-------",
      "0-------"},
     {"#.......",
      "#.......",
      "#.......",
      "#.......",
      "#.......",
      "#.......",
      "#.......",
      "#......."}},
    {"an L in a lines mode", MODE_ENDLESS_LINES, 0,
     {"--------",
      "--------",
      "----0---",
      "---00---"},
     {}},
    {"an L in a shapes mode", MODE_ACTION_SHAPES, 1,
     {"--------",
      "--------",
      "----0---",
      "---00---"},
     {"........",
      "........",
      "....#...",
      "...##..."}},
    {"a square in a shapes mode", MODE_ENDLESS_SHAPES, 1,
     {"-----00-",
      "-----00-"},
     {".....##.",
      ".....##."}},
    {"a row crossing a column", MODE_ENDLESS_LINES, 1,
     {"--0-----",
      "-000----",
      "--0-----"},
     {"..#.....",
      ".###....",
      "..#....."}},
    {"two pairs are no match", MODE_ENDLESS_SHAPES, 0,
     {"00-00---"},
     {}},
    {"the background alone", MODE_ACTION_SHAPES, 0,
     {},
     {}},
};
// clang-format on

class RunTable : public PlayTest, public ::testing::WithParamInterface<RunCase> {};

// Compares the flags of the whole board, so a flag too many fails just like a missing one. A run
// longer than three must be flagged to its full length: the run of 5 at x 1 to 5 expects five
// marks, not the first three.
TEST_P(RunTable, FlagsExactlyTheMatchedCells) {
    const RunCase& c = GetParam();
    screen->mode = c.mode;
    draw_rows(screen->board, c.rows);
    EXPECT_EQ(screen->find_matches(), c.found);
    // Builds the text in the layout of field_text, a line break after each row. A null row stands
    // for eight unflagged cells, so a case with an empty flags list expects no flag anywhere.
    std::string expected;
    for (const char* row : c.flags) {
        expected += row == nullptr ? "........" : row;
        expected += '\n';
    }
    EXPECT_EQ(field_text(screen->board, &BoardCell::flagged), expected) << c.name;
    // A newly flagged cell starts its removal at frame 0. Cells without the flag are skipped
    // because find_matches leaves their old frame as it was.
    for (const BoardCell& cell : screen->board) {
        if (cell.flagged == 1) {
            EXPECT_EQ(cell.removal_frame, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunTable, ::testing::ValuesIn(RUN_CASES), case_name<RunCase>);

class MatchTest : public PlayTest {};

// Marks from an earlier cascade must not leak into a new search. The stale cell at (5, 5) lies far
// from the run at the top, so whatever changes in it comes from the reset and not from the match.
TEST_F(MatchTest, FindMatchesStartsFromCleanFlags) {
    set_board({"000-----"});
    BoardCell& old = cell(5, 5);
    old.flagged = old.detonated = old.blast = old.colour_cleared = 1;
    old.value = 9;
    old.removal_frame = 7;

    ASSERT_EQ(screen->find_matches(), 1);
    EXPECT_EQ(old.flagged, 0);
    EXPECT_EQ(old.detonated, 0);
    EXPECT_EQ(old.blast, 0);
    EXPECT_EQ(old.value, 1);
    // Left for the removal sequence and the colour clear to manage.
    EXPECT_EQ(old.removal_frame, 7);
    EXPECT_EQ(old.colour_cleared, 1);
}

// Position of the bomb and the board around it. The bomb is part of a run of three, so
// find_matches sets it off by itself.
struct BombCorner {
    std::int32_t x, y;
    const char* rows[BOARD_SIZE];
};

// A blast covers the bomb's cell and its neighbours, cut off at the board's edges. In a corner
// that leaves 2 by 2 cells, so the bomb's value becomes 4 instead of 9. All four corners are tried
// because each is cut by a different pair of edges.
TEST_F(MatchTest, ABombInACornerBlastsFourCells) {
    const BombCorner corners[] = {
        {0, 0, {"A00-----"}},
        {7, 0, {"-----00A"}},
        {0, 7, {0, 0, 0, 0, 0, 0, 0, "A00-----"}},
        {7, 7, {0, 0, 0, 0, 0, 0, 0, "-----00A"}},
    };
    for (const BombCorner& c : corners) {
        // Sounds pile up in the list from one corner to the next, and the check below expects
        // exactly one.
        app.effects.clear();
        draw_rows(screen->board, c.rows);
        ASSERT_EQ(screen->find_matches(), 1);
        EXPECT_EQ(cell(c.x, c.y).value, 4) << c.x << "," << c.y;
        EXPECT_EQ(app.effects, std::vector<std::int32_t>{play::SOUND_BLAST});
        std::int32_t blasted = 0;
        for (const BoardCell& cell : screen->board) {
            blasted += cell.blast;
        }
        EXPECT_EQ(blasted, 4);
        // The bomb has already gone off inside find_matches, yet a direct call counts its four
        // cells again. The detonated mark keeps a bomb from being chained by another one, not from
        // being set off directly.
        EXPECT_EQ(screen->detonate_bomb(c.x, c.y), 4);
    }
}

// A bomb inside a blast counts with its own blast instead of as one cell. The left bomb reaches
// nine cells: eight count 1 each and the right bomb counts 9, which gives 17. The right bomb finds
// the left one already detonated and counts it as 1, so the chain ends there. Cells reached by
// both blasts are counted twice, since together they cover only 12 cells.
TEST_F(MatchTest, AChainOfTwoBombsCountsSeventeen) {
    // The left bomb stands in a column of three, the right one in no line.
    set_board({
        "--------",
        "--------",
        "---0----",
        "---AB---",
        "---0----",
    });

    ASSERT_EQ(screen->find_matches(), 1);
    // One sound for the whole chain: the bomb set off by the other adds none.
    EXPECT_EQ(app.effects, std::vector<std::int32_t>{play::SOUND_BLAST});
    EXPECT_EQ(cell(3, 3).value, 17);
    // The chained bomb keeps the plain value 1. Its nine cells are already in the left bomb's 17
    // and would be scored twice if it held them too.
    EXPECT_EQ(cell(4, 3).value, 1);
    EXPECT_EQ(cell(3, 3).detonated, 1);
    EXPECT_EQ(cell(4, 3).detonated, 1);
    const std::string area = mask_text({
        "........",
        "........",
        "..####..",
        "..####..",
        "..####..",
    });
    // Columns 2 to 5 and rows 2 to 4, the union of both blasts. The column of three lies inside
    // it, so the flags and the blast marks cover the same cells.
    EXPECT_EQ(field_text(screen->board, &BoardCell::flagged), area);
    EXPECT_EQ(field_text(screen->board, &BoardCell::blast), area);
}

// Away from the edges a blast is the full 3 by 3 block. detonate_bomb counts without making a
// sound, so the sound heard in the other tests has to come from its callers.
TEST_F(MatchTest, ALoneBombInTheMiddleCountsNine) {
    set_board({
        "--------",
        "--------",
        "--------",
        "---A----",
    });
    EXPECT_EQ(screen->detonate_bomb(3, 3), 9);
    EXPECT_TRUE(app.effects.empty());
}

// Colour 0 holds two neighbouring bombs and three plain pieces, one of them swapped in.
const char* const CRYSTAL_ROWS[BOARD_SIZE] = {
    "-------0", nullptr, nullptr, "---AA---", nullptr, nullptr, "------*0", "0-------",
};

// Swapping a crystal with a piece clears that piece's colour over the whole board and sets off the
// bombs of that colour. After the swap the crystal stands at (7, 6) and the plain piece at (6, 6),
// and the expected masks use these new places.
TEST_F(MatchTest, ACrystalClearsAColourWithItsBombs) {
    draw_rows(screen->board, CRYSTAL_ROWS);
    // Left over from an earlier colour clear: a piece of another colour is no longer part of it.
    cell(2, 6).colour_cleared = 1;
    screen->level = 2;
    screen->idle_ms = 1234;
    screen->moved_since_hint = 0;

    ASSERT_EQ(screen->try_swap(6, 6, 7, 6), 1);
    // 1 + 17 + 9 + 1 + 1: the second bomb sounds and counts again though the first set it off.
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{play::SOUND_BLAST, play::SOUND_BLAST,
                                                      play::SOUND_CRYSTAL}));
    const std::string cleared = mask_text({
        ".......#",
        "........",
        "........",
        "...##...",
        "........",
        "........",
        "......#.",
        "#.......",
    });
    // The five pieces of colour 0 and nothing else. The crystal is not marked here, nor are the
    // cells that only a blast reached.
    EXPECT_EQ(field_text(screen->board, &BoardCell::colour_cleared), cleared);
    const std::string flagged = mask_text({
        ".......#",
        "........",
        "..####..",
        "..####..",
        "..####..",
        "........",
        "......##",
        "#.......",
    });
    EXPECT_EQ(field_text(screen->board, &BoardCell::flagged), flagged);
    // The whole clear goes into a single record placed on the crystal's new cell, with length 1
    // however many cells go. The 29 counted cells at level 2 give 29 * 2 * 10 = 580 points.
    ASSERT_EQ(screen->match_count, 1);
    const MatchRecord& record = screen->match_records[0];
    EXPECT_EQ(record.kind, MATCH_SHAPE);
    EXPECT_EQ(record.length, 1);
    EXPECT_EQ(record.cells[0].x, 7);
    EXPECT_EQ(record.cells[0].y, 6);
    EXPECT_EQ(record.value_sum, 29);
    EXPECT_EQ(record.points, 29 * 2 * 10);
    EXPECT_EQ(record.last_index, 0);
    // No cell of the record is to be kept as a special one.
    EXPECT_EQ(record.special_index, -1);
    EXPECT_EQ(record.active, 1);
    EXPECT_EQ(cell(7, 6).kind, PIECE_CRYSTAL);
    EXPECT_EQ(cell(7, 6).removal_frame, 0);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_REMOVE);
    EXPECT_EQ(screen->picked_x, -1);
    // A crystal swap leaves the idle timer and the hint price alone.
    EXPECT_EQ(screen->idle_ms, 1234);
    EXPECT_EQ(screen->moved_since_hint, 0);
}

// At detail 1 the clear stays without its crystal sound but still makes both blast sounds and
// counts the same 29. The setting affects what is heard, not the score.
TEST_F(MatchTest, TheCrystalSoundNeedsDetailTwo) {
    // Indexed by the detail level itself. Entry 0 only fills the gap, as the loop starts at 1.
    const std::int32_t expect_crystal_sound[] = {0, 0, 1, 1};
    for (std::int32_t detail = 1; detail <= 3; ++detail) {
        app.effects.clear();
        // The swap moves the crystal and leaves its marks on the board, so each round needs the
        // rows drawn afresh.
        draw_rows(screen->board, CRYSTAL_ROWS);
        screen->options.detail_level = detail;
        // The crystal as the second cell of the swap this time.
        ASSERT_EQ(screen->try_swap(7, 6, 6, 6), 1);
        std::vector<std::int32_t> expected = {play::SOUND_BLAST, play::SOUND_BLAST};
        if (expect_crystal_sound[detail] == 1) {
            expected.push_back(play::SOUND_CRYSTAL);
        }
        EXPECT_EQ(app.effects, expected) << "detail " << detail;
        EXPECT_EQ(screen->match_records[0].value_sum, 29);
    }
}

// Unlike find_matches, a crystal swap does not reset the detonated marks first, so an old mark
// still decides whether a bomb chains. Without it the colour-0 bomb would count 17, as in the
// chain of two.
TEST_F(MatchTest, ABombThatBlastedBeforeDoesNotChainAgainInAColourClear) {
    // The colour-1 bomb went off in an earlier cascade and stayed on as a new bomb.
    set_board({
        "*0------",
        "--------",
        "--------",
        "---AB---",
    });
    cell(4, 3).detonated = 1;

    ASSERT_EQ(screen->try_swap(0, 0, 1, 0), 1);
    // The colour-0 bomb's blast counts the colour-1 bomb as one cell, not its nine.
    EXPECT_EQ(screen->match_records[0].value_sum, 1 + 9);
    EXPECT_EQ(app.effects, (std::vector<std::int32_t>{play::SOUND_BLAST, play::SOUND_CRYSTAL}));
    // Only the colour-1 bomb could reach (5, 4), since the other blast ends at column 4. The
    // bomb's own cell at (4, 3) lies inside that blast and is marked like a plain cell.
    EXPECT_EQ(cell(5, 4).blast, 0);
    EXPECT_EQ(cell(4, 3).blast, 1);
}

// The two questions read separate marks, and neither may answer for the other. The marks sit at
// the end of the last row, so a scan that stops short would miss them.
TEST_F(MatchTest, PendingTestsTellBlastsFromColourClears) {
    set_board({});
    EXPECT_EQ(screen->any_blast_pending(), 0);
    EXPECT_EQ(screen->any_colour_clear_pending(), 0);
    cell(6, 7).colour_cleared = 1;
    EXPECT_EQ(screen->any_blast_pending(), 0);
    EXPECT_EQ(screen->any_colour_clear_pending(), 1);
    cell(6, 7).colour_cleared = 0;
    cell(7, 7).blast = 1;
    EXPECT_EQ(screen->any_blast_pending(), 1);
    EXPECT_EQ(screen->any_colour_clear_pending(), 0);
}

// A shapes mode accepts both lines and L shapes, so two pairs that fail here would fail in a lines
// mode as well.
TEST_F(MatchTest, RemoveMatchesNowWithoutAMatchChangesNothing) {
    screen->mode = MODE_ENDLESS_SHAPES;
    set_board({"00-00---"});
    Board before;
    std::memcpy(before, screen->board, sizeof(Board));
    EXPECT_EQ(screen->remove_matches_now(), 0);
    EXPECT_EQ(board_text(screen->board), board_text(before));
}

// Matched cells are emptied except for one named as the special cell by a current record. Of the
// four in the top row, (2, 0) stays; the three in row 5 all go.
TEST_F(MatchTest, RemoveMatchesNowEmptiesTheMatchesButKeepsSpecialCells) {
    set_board({
        "0000----",
        "--------",
        "--------",
        "--------",
        "--------",
        "---111--",
    });
    cell(1, 0).spin_frame = 4;
    cell(1, 0).picked = 1;
    cell(1, 0).glint_on = 1;
    // Records 0 and 1 count as current. Record 2 is filled in below to show that the limit is
    // respected: if it were read, (4, 5) would survive.
    screen->match_count = 2;
    // An old inactive record still names (2, 0) as its special cell.
    MatchRecord& old = screen->match_records[0];
    old.length = 4;
    old.special_index = 2;
    for (std::int32_t k = 0; k < 4; ++k) {
        old.cells[k] = {k, 0};
    }
    // A record that holds none of these cells and has no special cell keeps nothing.
    MatchRecord& other = screen->match_records[1];
    other.length = 3;
    other.active = 1;
    for (std::int32_t k = 0; k < 3; ++k) {
        other.cells[k] = {7, k + 3};
    }
    // Past match_count: not a current record.
    MatchRecord& stale = screen->match_records[2];
    stale.length = 1;
    stale.special_index = 0;
    stale.cells[0] = {4, 5};

    ASSERT_EQ(screen->remove_matches_now(), 1);
    const std::string left = drawn_text({
        "..0.----",
        "--------",
        "--------",
        "--------",
        "--------",
        "---...--",
    });
    EXPECT_EQ(board_text(screen->board), left);
    EXPECT_EQ(cell(1, 0).spin_frame, -1);
    EXPECT_EQ(cell(1, 0).picked, 0);
    // The glint stays on, whereas clear_cell switches it off. Emptying a matched cell here is
    // therefore not the same as calling clear_cell on it.
    EXPECT_EQ(cell(1, 0).glint_on, 1);
}

// Clearing resets the piece, its marks, the bomb, the glint, the spin and the pick. The frame
// counters, is_new, detonated, visited and value keep what they had.
TEST_F(MatchTest, ClearCellEmptiesTheCellAndKeepsItsCounters) {
    set_board({});
    // The kept fields hold values that differ from their cleared neighbours where possible, such
    // as 5, 6, 7 and 9, so a counter that was reset shows up. The order is that of fields_of.
    cell(2, 3) = {3, 1, 5, 1, 1, 6, 1, 7, 1, 1, 1, 1, 9, 4, 1};
    screen->clear_cell(2, 3);
    EXPECT_EQ(fields_of(cell(2, 3)),
              (std::vector<std::int32_t>{PIECE_EMPTY, 0, 5, 1, 0, 6, 0, 7, 1, 0, 0, 1, 9, -1, 0}));
}

}  // namespace
}  // namespace play_test
