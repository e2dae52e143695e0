// Match records: their cells, their points, and what stays behind when their pieces go.
#include <limits>

#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

// Each test draws a board, has the game find and collect its matches into screen->match_records,
// then checks the records or takes their pieces off and checks score, particles and what is left.
// Collecting can draw from the random generator, so a test that cares which cell is special
// predicts the draw and seeds before it collects.
class RecordTest : public PlayTest {
  protected:
    // Finds and collects the matches of the drawn board.
    void collect(std::initializer_list<const char*> rows) {
        set_board(rows);
        // A fatal assertion leaves only this helper, not the calling test, so after a failure here
        // nothing is collected and the test still runs on. Many tests therefore assert match_count
        // next.
        ASSERT_EQ(screen->find_matches(), 1);
        screen->collect_matches();
    }

    // Takes every cell of the record off as the removal sequence would, in record order.
    void remove_record(std::int32_t r) {
        // Taken by value: retire_match_records can clear the live record's active flag during the
        // loop, and the copy keeps the walk independent of that.
        const MatchRecord record = screen->match_records[r];
        for (std::int32_t k = 0; k < record.length; ++k) {
            const MatchCell c = record_cell(record, k);
            // A result of 1 means the piece goes. The special cell gives 0 because it has become a
            // bomb or crystal, and clearing it would wipe that out.
            if (screen->resolve_removed_cell(c.x, c.y) == 1) {
                screen->clear_cell(c.x, c.y);
                // Resolving before clearing means the cell being resolved still counts as live, so
                // the record cannot retire before its last cell has paid.
                screen->retire_match_records();
            }
        }
    }

    // A reference, so a test sees later changes to the record, such as active dropping to 0.
    const MatchRecord& record(std::int32_t r) { return screen->match_records[r]; }
};

// A seed whose first draw mod n is `wanted`.
std::uint32_t seed_drawing(std::int32_t n, std::int32_t wanted) {
    // There is no upper bound, so wanted must lie in 0 to n - 1 or the search never ends.
    for (std::uint32_t seed = 1;; ++seed) {
        if (upcoming_draws(seed, {n})[0] == wanted) {
            return seed;
        }
    }
}

TEST_F(RecordTest, RunLengthsStopAtTheEdgesAndAtOtherKinds) {
    set_board({
        "--------",
        "--------",
        "--------",
        "00011122",
        "0-------",
        "0-------",
    });
    // The count starts at the given cell and includes it, looking one way only: the zeros at x 0
    // to 2 give 3 from x 0 but 1 from x 2.
    EXPECT_EQ(screen->run_length_right(0, 3), 3);
    EXPECT_EQ(screen->run_length_right(2, 3), 1);
    EXPECT_EQ(screen->run_length_right(3, 3), 3);
    EXPECT_EQ(screen->run_length_right(6, 3), 2);
    EXPECT_EQ(screen->run_length_right(7, 3), 1);
    // A start outside the board has length 0 on either side, while the last column still counts
    // its own cell.
    EXPECT_EQ(screen->run_length_right(8, 3), 0);
    EXPECT_EQ(screen->run_length_right(-1, 3), 0);
    EXPECT_EQ(screen->run_length_down(0, 3), 3);
    EXPECT_EQ(screen->run_length_down(0, 7), 1);
    EXPECT_EQ(screen->run_length_down(0, 8), 0);
    EXPECT_EQ(screen->run_length_down(3, 8), 0);
}

TEST_F(RecordTest, ARunOfThreeGoesWholeAndPaysAtItsLastCell) {
    screen->level = 4;
    // Predicted before seeding. Seeing this same value at the end shows that neither collecting
    // nor removal advanced the generator.
    const std::int32_t next_draw = upcoming_draws(99, {1000})[0];
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(99);
    collect({"-000----"});

    ASSERT_EQ(screen->match_count, 1);
    EXPECT_EQ(record(0).kind, MATCH_ROW);
    EXPECT_EQ(record(0).length, 3);
    // -1 means that no cell stays behind as a bomb or crystal.
    EXPECT_EQ(record(0).special_index, -1);
    EXPECT_EQ(record(0).last_index, 2);
    EXPECT_EQ(record(0).value_sum, 3);
    // Points are value_sum times the chain multiplier times the level times 10, here 3 * 1 * 4 *
    // 10 = 120.
    EXPECT_EQ(record(0).points, 3 * 1 * 4 * 10);
    EXPECT_EQ(record(0).active, 1);
    EXPECT_EQ(record(0).cells[0].x, 1);
    EXPECT_EQ(record(0).cells[2].x, 3);
    // Slots past the record's length hold -1, so they cannot be mistaken for a cell on the board.
    EXPECT_EQ(record(0).cells[3].x, -1);
    EXPECT_EQ(record(0).cells[7].y, -1);
    // Each record collected raises the multiplier by one, after its own points are worked out with
    // the old value.
    EXPECT_EQ(screen->chain_multiplier, 2);

    // The first two pieces go and pay nothing; the rightmost pays.
    EXPECT_EQ(screen->resolve_removed_cell(1, 0), 1);
    EXPECT_EQ(screen->resolve_removed_cell(2, 0), 1);
    EXPECT_EQ(screen->score, 0);
    EXPECT_EQ(screen->particle_count, 0);
    EXPECT_EQ(screen->resolve_removed_cell(3, 0), 1);
    EXPECT_EQ(screen->score, 120);
    EXPECT_EQ(screen->level_progress, 120);
    ASSERT_EQ(screen->particle_count, 1);
    const Particle& p = screen->particles[0];
    EXPECT_EQ(p.kind, PARTICLE_SCORE);
    // The particle starts from the paying cell, so column 3 gives 200.
    EXPECT_EQ(p.x, 3 * 60 + 20);
    EXPECT_EQ(p.y, 80);
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, -5);
    EXPECT_EQ(p.value, 120);
    EXPECT_EQ(p.age, 0);
    // A run of three draws nothing.
    EXPECT_EQ(plat::random_next() % 1000, next_draw);
}

TEST_F(RecordTest, ARunOfFourLeavesABombWhereTheDrawSays) {
    const std::int32_t special = upcoming_draws(7, {4})[0];
    screen->mode = MODE_ACTION_LINES;
    plat::random_seed(7);
    collect({
        "--------",
        "--------",
        "----0---",
        "----0---",
        "----0---",
        "----0---",
    });

    ASSERT_EQ(screen->match_count, 1);
    EXPECT_EQ(record(0).kind, MATCH_COLUMN);
    ASSERT_EQ(record(0).special_index, special);
    remove_record(0);
    // A column record lists its cells from the top down, so index k is row 2 + k and can be
    // compared with special directly.
    for (std::int32_t k = 0; k < 4; ++k) {
        const BoardCell& c = cell(4, 2 + k);
        if (k == special) {
            EXPECT_EQ(c.kind, 0);
            EXPECT_EQ(c.bomb, 1);
            EXPECT_EQ(c.bomb_frame, 0);
            EXPECT_EQ(c.flagged, 0);
        } else {
            EXPECT_EQ(c.kind, PIECE_EMPTY);
        }
    }
    // The cell that turned into a bomb is paid for as well: 4 * 1 * 1 * 10.
    EXPECT_EQ(screen->score, 40);
    // The bomb still holds a piece, so the record stays active until the next collection.
    EXPECT_EQ(record(0).active, 1);
    EXPECT_EQ(screen->count_live_in_record(0), 1);
}

TEST_F(RecordTest, RunsOfFiveToEightLeaveACrystal) {
    const char* const rows[] = {"00000---", "000000--", "0000000-", "00000000"};
    for (std::int32_t n = 5; n <= 8; ++n) {
        // The draw is taken modulo the run's length, so any cell of the run can become the
        // crystal.
        const std::int32_t special = upcoming_draws(n, {n})[0];
        screen->mode = MODE_ENDLESS_LINES;
        plat::random_seed(n);
        collect({rows[n - 5]});
        ASSERT_EQ(screen->match_count, 1);
        EXPECT_EQ(record(0).length, n);
        ASSERT_EQ(record(0).special_index, special);
        remove_record(0);
        const BoardCell& crystal = cell(special, 0);
        EXPECT_EQ(crystal.kind, PIECE_CRYSTAL) << "run of " << n;
        EXPECT_EQ(crystal.spin_frame, 0);
        EXPECT_EQ(crystal.bomb, 0);
        EXPECT_EQ(crystal.flagged, 0);
        // The crystal fills its own cell, so its column has no hole to refill.
        EXPECT_EQ(screen->count_empty_in_column(special), 0);
    }
}

TEST_F(RecordTest, ARowAndAColumnThatCrossMakeTwoRecords) {
    screen->level = 2;
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(1);
    collect({
        "--0-----",
        "-000----",
        "--0-----",
    });

    ASSERT_EQ(screen->match_count, 2);
    EXPECT_EQ(record(0).kind, MATCH_ROW);
    EXPECT_EQ(record(0).points, 3 * 1 * 2 * 10);
    EXPECT_EQ(record(1).kind, MATCH_COLUMN);
    EXPECT_EQ(record(1).points, 3 * 2 * 2 * 10);
    // The crossing piece at (2, 1) belongs to both records and is the middle cell, index 1, of
    // each.
    EXPECT_EQ(screen->index_in_record(0, 2, 1), 1);
    EXPECT_EQ(screen->index_in_record(1, 2, 1), 1);
    EXPECT_EQ(screen->chain_multiplier, 3);
}

TEST_F(RecordTest, ARowOfThreeAndAColumnOfFourAtLevelThree) {
    screen->level = 3;
    screen->mode = MODE_ACTION_LINES;
    plat::random_seed(5);
    collect({
        "000-----",
        "--------",
        "--------",
        "------1-",
        "------1-",
        "------1-",
        "------1-",
    });

    ASSERT_EQ(screen->match_count, 2);
    EXPECT_EQ(record(0).points, 90);
    // The column is collected second, so its multiplier is 2: 4 * 2 * 3 * 10 = 240, against 3 * 1
    // * 3 * 10 = 90 for the row.
    EXPECT_EQ(record(1).points, 240);
    remove_record(0);
    remove_record(1);
    EXPECT_EQ(screen->score, 330);
    std::int32_t bombs = 0;
    for (const BoardCell& c : screen->board) {
        bombs += c.bomb;
    }
    // Only the run of four leaves a bomb; the run of three clears completely.
    EXPECT_EQ(bombs, 1);
}

TEST_F(RecordTest, ABombCountsItsBlastInTheRecord) {
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(1);
    collect({
        "--------",
        "--------",
        "---0----",
        "---AB---",
        "---0----",
    });
    ASSERT_EQ(screen->match_count, 1);
    // The bomb in the middle of the column counts 17 instead of 1, and the plain pieces above and
    // below it count 1 each.
    EXPECT_EQ(record(0).value_sum, 1 + 17 + 1);
    EXPECT_EQ(record(0).points, 19 * 10);
}

TEST_F(RecordTest, AnLOfFiveIsOneGroupListedDepthFirst) {
    const std::int32_t special = upcoming_draws(3, {5})[0];
    screen->mode = MODE_ENDLESS_SHAPES;
    plat::random_seed(3);
    collect({
        "--------",
        "-000----",
        "-0------",
        "-0------",
    });

    ASSERT_EQ(screen->match_count, 1);
    EXPECT_EQ(record(0).kind, MATCH_SHAPE);
    ASSERT_EQ(record(0).length, 5);
    // From the corner the walk follows the row to its end, then comes back and goes down the
    // column. special_index points into this order, so a change to the walk moves the crystal.
    const MatchCell order[] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {1, 3}};
    for (std::int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(record(0).cells[k].x, order[k].x) << k;
        EXPECT_EQ(record(0).cells[k].y, order[k].y) << k;
    }
    EXPECT_EQ(record(0).special_index, special);
    remove_record(0);
    EXPECT_EQ(cell(order[special].x, order[special].y).kind, PIECE_CRYSTAL);
}

TEST_F(RecordTest, TwoSeparatePairsMakeNoRecord) {
    screen->mode = MODE_ACTION_SHAPES;
    set_board({"00-00---"});
    // Called directly because collect() insists on a match. Four pieces of one kind must not be
    // added up across the gap, and with no record the multiplier stays at 1.
    screen->collect_matches();
    EXPECT_EQ(screen->match_count, 0);
    EXPECT_EQ(screen->chain_multiplier, 1);
}

TEST_F(RecordTest, GroupsInTheShapesModesPayWithTheMultiplier) {
    // The bomb in the corner blasts four cells: the first group is worth 4 + 1 + 1.
    screen->level = 2;
    // The first group has three cells and draws nothing, so the seed's first draw goes to the
    // second group and is taken modulo 4.
    const std::int32_t special = upcoming_draws(11, {4})[0];
    screen->mode = MODE_ACTION_SHAPES;
    plat::random_seed(11);
    collect({
        "A00-----",
        "--------",
        "--------",
        "--------",
        "--------",
        "-----11-",
        "-----11-",
    });

    ASSERT_EQ(screen->match_count, 2);
    EXPECT_EQ(record(0).value_sum, 6);
    EXPECT_EQ(record(0).points, 6 * 1 * 2 * 10);
    // The special piece depends on the number of cells, not on their worth: this group sums to 6
    // but has only three cells.
    EXPECT_EQ(record(0).special_index, -1);
    EXPECT_EQ(record(1).value_sum, 4);
    EXPECT_EQ(record(1).points, 4 * 2 * 2 * 10);
    EXPECT_EQ(record(1).special_index, special);
}

TEST_F(RecordTest, AGroupOfMoreThanEightIsHeldWholeAndPaysOnce) {
    const std::int32_t special = upcoming_draws(21, {12})[0];
    screen->mode = MODE_ENDLESS_SHAPES;
    plat::random_seed(21);
    collect({
        "0-0-----",
        "000-----",
        "0-0-----",
        "00000---",
    });

    ASSERT_EQ(screen->match_count, 1);
    const MatchRecord& group = record(0);
    ASSERT_EQ(group.length, 12);
    EXPECT_EQ(group.last_index, 11);
    EXPECT_EQ(group.value_sum, 12);
    EXPECT_EQ(group.special_index, special);
    // Depth first, looking left, right, up, then down from each cell.
    const MatchCell order[] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {2, 2},
                               {2, 3}, {1, 3}, {0, 3}, {0, 2}, {3, 3}, {4, 3}};
    for (std::int32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(record_cell(group, k).x, order[k].x) << k;
        EXPECT_EQ(record_cell(group, k).y, order[k].y) << k;
        EXPECT_EQ(screen->index_in_record(0, order[k].x, order[k].y), k);
    }
    // Asking for the cell just past the end gives -1 rather than a stale position.
    EXPECT_EQ(record_cell(group, 12).x, -1);

    remove_record(0);
    EXPECT_EQ(screen->score, 120);
    EXPECT_EQ(screen->particle_count, 1);
    // The last cell listed is (4, 3), so the only payment appears at column 4.
    EXPECT_EQ(screen->particles[0].x, 4 * 60 + 20);
    EXPECT_EQ(cell(order[special].x, order[special].y).kind, PIECE_CRYSTAL);
    EXPECT_EQ(screen->count_live_in_record(0), 1);
}

TEST_F(RecordTest, AWholeBoardOfOneColourIsOneRecord) {
    screen->mode = MODE_ACTION_SHAPES;
    set_board({
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00000000",
    });
    ASSERT_EQ(screen->find_matches(), 1);
    screen->collect_matches();
    ASSERT_EQ(screen->match_count, 1);
    EXPECT_EQ(record(0).length, BOARD_CELLS);
    EXPECT_EQ(record(0).last_index, BOARD_CELLS - 1);
    remove_record(0);
    // No seed is needed, as the total is the same whichever cell becomes the crystal.
    EXPECT_EQ(screen->score, BOARD_CELLS * 10);
}

TEST_F(RecordTest, TheSpecialCellCanAlsoBeThePayingCell) {
    screen->mode = MODE_ENDLESS_LINES;
    // Picks a seed that makes the last of the four cells, x = 5, the special one.
    plat::random_seed(seed_drawing(4, 3));
    collect({"--0000--"});
    ASSERT_EQ(record(0).special_index, 3);
    ASSERT_EQ(record(0).last_index, 3);

    // The result is 0 because the bomb stays, yet the payment is still made. The other three cells
    // have not been resolved, so paying depends on the cell's index and not on what has gone
    // before.
    EXPECT_EQ(screen->resolve_removed_cell(5, 0), 0);
    EXPECT_EQ(cell(5, 0).bomb, 1);
    EXPECT_EQ(screen->score, 40);
    EXPECT_EQ(screen->particle_count, 1);
}

TEST_F(RecordTest, ACellOfNoActiveRecordGoesAndPaysNothing) {
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(1);
    collect({"000-----"});
    EXPECT_EQ(screen->resolve_removed_cell(5, 5), 1);
    // Switched off by hand, so that (2, 0), the cell that would have paid, now pays nothing.
    screen->match_records[0].active = 0;
    EXPECT_EQ(screen->resolve_removed_cell(2, 0), 1);
    EXPECT_EQ(screen->score, 0);
    EXPECT_EQ(screen->particle_count, 0);
    // The pieces were never cleared from the board; the count is 0 because the record is inactive.
    EXPECT_EQ(screen->count_live_in_record(0), 0);
}

TEST_F(RecordTest, RecordsWhosePiecesAreGoneRetire) {
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(1);
    collect({
        "000-----",
        "111-----",
    });
    ASSERT_EQ(screen->match_count, 2);
    for (std::int32_t x = 0; x < 3; ++x) {
        screen->clear_cell(x, 0);
    }
    EXPECT_EQ(screen->count_live_in_record(0), 0);
    EXPECT_EQ(screen->count_live_in_record(1), 3);
    // Retiring looks only at whether a record has live pieces, so record 0 goes although nothing
    // was resolved or paid.
    screen->retire_match_records();
    EXPECT_EQ(record(0).active, 0);
    EXPECT_EQ(record(1).active, 1);
    // Past the current records there is nothing to find.
    EXPECT_EQ(screen->count_live_in_record(2), 0);
    // Only records 0 and 1 are current. An index outside them gives -1, the same answer as a cell
    // that the record does not hold.
    EXPECT_EQ(screen->index_in_record(2, 0, 0), -1);
    EXPECT_EQ(screen->index_in_record(-1, 0, 0), -1);
    EXPECT_EQ(screen->index_in_record(1, 5, 5), -1);
}

TEST_F(RecordTest, PointsStayWithinRangeWhateverTheLevel) {
    // A damaged saved game can hold any level.
    screen->level = std::numeric_limits<std::int32_t>::max();
    screen->mode = MODE_ENDLESS_LINES;
    plat::random_seed(1);
    collect({"000-----"});
    // 3 * 1 * level * 10 does not fit in 32 bits, so the points stop at the largest value instead
    // of wrapping to a negative one.
    EXPECT_EQ(record(0).points, std::numeric_limits<std::int32_t>::max());
    // Starting above zero makes the addition itself overflow, so the score's own limit is tested
    // apart from that of the points.
    screen->score = 5;
    remove_record(0);
    EXPECT_EQ(screen->score, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace play_test
