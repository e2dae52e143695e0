// The sequences frame by frame: how many frames each takes, what moves when, and the sounds.
#include <vector>

#include "frame_fixture.h"

namespace play_test {
namespace {

using namespace play;

class SequenceTest : public FrameTest {
  protected:
    // Names the two cells by hand, as a player's pick would, and clears swap_back so that the
    // sequence begins with the outward leg. The cells must be set before the first frame runs,
    // because the swap reads them from the screen.
    void start_swap(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
        screen->picked_x = ax;
        screen->picked_y = ay;
        screen->partner_x = bx;
        screen->partner_y = by;
        screen->swap_back = 0;
        start_sequence(SEQ_SWAP);
    }

    // Frames until the screen leaves `kind` (or limit frames), counting the one that leaves.
    int frames_while(SequenceKind kind, int limit = 200) {
        // The limit keeps a sequence that never ends from hanging the test; the count returned is
        // then the limit itself. If another sequence is already running, the result is 0.
        int frames = 0;
        while (screen->state == STATE_BUSY && screen->sequence == kind && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }

    // Counts on the visible board, not on shadow_board, so a hole shows up in the frame in which
    // the player would see it.
    int empty_cells() {
        int n = 0;
        for (const BoardCell& c : screen->board) {
            n += c.kind == PIECE_EMPTY ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SequenceTest, ASwapThatFormsNothingGoesOutAndBackInTenFrames) {
    set_board({});
    const std::string before = board_text(screen->board);
    start_swap(3, 4, 3, 5);
    // Five frames out and five back. The exchange is tried at the end of the first leg, fails, and
    // is undone at the end of the second, which is why the board text matches again and the pick
    // is cleared only now.
    EXPECT_EQ(frames_while(SEQ_SWAP), 10);
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(board_text(screen->board), before);
    EXPECT_EQ(screen->picked_x, -1);
    EXPECT_EQ(screen->partner_y, -1);
    EXPECT_EQ(screen->swap_back, 0);
}

TEST_F(SequenceTest, ASwapThatStandsStartsTheRemovalInItsFifthFrame) {
    // Exchanging (3,0) and (2,0) turns 0010 into 0001, which puts three 0s side by side in columns
    // 0 to 2.
    set_board({"0010----"});
    start_swap(3, 0, 2, 0);
    // During the first four frames the pieces only travel. The fifth frame tries the exchange and
    // hands over to the removal, whose own frame counter must start from 0.
    for (int f = 0; f < 4; ++f) {
        frame();
        EXPECT_EQ(screen->sequence, SEQ_SWAP) << "frame " << f;
    }
    frame();
    EXPECT_EQ(screen->sequence, SEQ_REMOVE);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence_frame, 0);
}

TEST_F(SequenceTest, ThreePlainPiecesLeaveOnePerFrameEachHeardAFrameBefore) {
    set_board({"000-----"});
    // The match must be found and then collected before the removal starts, since a removal with
    // nothing flagged ends in its first frame.
    ASSERT_EQ(screen->find_matches(), 1);
    screen->collect_matches();
    start_sequence(SEQ_REMOVE);
    std::vector<int> gone;
    std::vector<size_t> heard;
    for (int f = 0; f < 4; ++f) {
        // Emptied before each frame so that the size read afterwards is the number of sounds of
        // that frame alone.
        app.effects.clear();
        frame();
        gone.push_back(empty_cells());
        heard.push_back(app.effects.size());
        // The fourth frame takes the last piece and moves on to the fall at once, so the sequence
        // is checked only for the first three.
        if (f < 3) {
            EXPECT_EQ(screen->sequence, SEQ_REMOVE) << "frame " << f;
        }
    }
    // Frame 0 only sounds. Frames 1 and 2 each remove one piece and sound the next, and frame 3
    // removes the third with nothing left to announce.
    EXPECT_EQ(gone, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(heard, (std::vector<size_t>{1, 1, 1, 0}));
    EXPECT_EQ(screen->sequence, SEQ_FALL);
    EXPECT_EQ(screen->sequence_frame, 0);
    // Only the leftmost column is moving when the fall begins; the others wait their turn.
    // column_count already holds the holes of each column, here one for each of columns 0 to 2.
    EXPECT_EQ(screen->column_active[0], 1);
    EXPECT_EQ(screen->column_active[1], 0);
    EXPECT_EQ(screen->column_count[2], 1);
}

TEST_F(SequenceTest, ACrystalsColourGlowsFiveFramesThenLeavesOnePerFrameWithStars) {
    // The crystal at (2,0) swapped onto the 0 at (3,0): every 0 is cleared, then the crystal.
    set_board({"--*0----", "------0-"});
    start_swap(2, 0, 3, 0);
    frames_while(SEQ_SWAP);
    ASSERT_EQ(screen->sequence, SEQ_REMOVE);
    // Tells a colour clear from a plain removal; the glow and the stars below depend on it.
    ASSERT_TRUE(screen->any_colour_clear_pending());
    // The glow delays the removal: for five frames no cell may empty, and no star may appear
    // before the first piece leaves.
    for (int f = 0; f < 5; ++f) {
        frame();
        EXPECT_EQ(empty_cells(), 0) << "frame " << f;
    }
    EXPECT_EQ(screen->particle_count, 0);
    // The sixth frame takes the first 0 and releases its stars; the seventh takes the second 0,
    // leaving only the crystal.
    frame();
    EXPECT_EQ(empty_cells(), 1);
    EXPECT_EQ(screen->particle_count, 18);
    frame();
    EXPECT_EQ(empty_cells(), 2);
    EXPECT_EQ(screen->sequence, SEQ_REMOVE);
    // No colour-cleared piece is left: the crystal leaves as a plain piece and pays.
    const std::int32_t score_before = screen->score;
    // A lone plain piece needs one frame to be announced and one to leave. That brings the total
    // to three empty cells, the two 0s and the crystal.
    EXPECT_EQ(frames_while(SEQ_REMOVE), 2);
    EXPECT_EQ(empty_cells(), 3);
    EXPECT_GT(screen->score, score_before);
}

TEST_F(SequenceTest, AFallWithHolesInColumnFiveOnlyEndsOnTheFirstEvenFrameItIsFull) {
    // A dot draws an empty cell, so column 5 has three holes at the top and every other column is
    // full.
    set_board({"-----.--", "-----.--", "-----.--"});
    start_sequence(SEQ_REMOVE);  // nothing flagged: the removal finishes at once
    frame();
    ASSERT_EQ(screen->sequence, SEQ_FALL);
    EXPECT_EQ(screen->column_active[5], 1);
    EXPECT_EQ(screen->column_count[5], 3);

    std::vector<std::int32_t> holes;
    // The column moves down on frames 0, 2 and 4 and rests on 1 and 3, so the holes go 2, 2, 1, 1,
    // 0. The fall can end only on a moving frame, here the fifth.
    for (int f = 0; f < 5; ++f) {
        ASSERT_EQ(screen->sequence, SEQ_FALL) << "frame " << f;
        frame();
        holes.push_back(screen->column_count[5]);
        // The other columns have no holes, so none of them may be started, not even in the frame
        // in which column 5 fills up.
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            EXPECT_EQ(screen->column_active[x], x == 5 ? 1 : 0) << "frame " << f;
        }
    }
    EXPECT_EQ(holes, (std::vector<std::int32_t>{2, 2, 1, 1, 0}));
    // The refilled column may or may not form a new match, so both ways out of the fall are
    // accepted.
    EXPECT_TRUE(screen->state == STATE_READY || screen->sequence == SEQ_REMOVE);
    // shadow_board holds the column as it will stand after the fall; once the last piece has
    // landed the visible column must equal it.
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        EXPECT_EQ(cell(5, y).kind, cell_at(screen->shadow_board, 5, y).kind) << "row " << y;
    }
}

TEST_F(SequenceTest, TheLowestNewPieceEntersFirst) {
    set_board({"-----.--", "-----.--", "-----.--"});
    // Starting the fall directly skips the end of the removal, which otherwise counts the holes
    // and fills shadow_board. The test therefore sets the column's state by hand.
    start_sequence(SEQ_FALL);
    screen->column_active[5] = 1;
    screen->column_count[5] = 3;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        screen->shadow_board[y * BOARD_SIZE + 5] = cell(5, y);
    }
    const std::int32_t entering[3] = {0, 1, 2};  // top to bottom
    // Overwrites the top three target cells with known kinds and marks them as new, so the order
    // of entry can be read from the kinds.
    for (std::int32_t y = 0; y < 3; ++y) {
        cell_at(screen->shadow_board, 5, y).kind = entering[y];
        cell_at(screen->shadow_board, 5, y).is_new = 1;
    }
    // The first step brings in kind 2, the piece destined for row 2, at row 0. The piece already
    // resting in row 3 must not move, because the holes are all above it.
    frame();
    EXPECT_EQ(cell(5, 0).kind, 2);
    EXPECT_EQ(cell(5, 3).kind, background_kind(5, 3));
    // The second frame is a resting one; the third makes the next step, which pushes kind 2 down
    // to row 1 and lets kind 1 in at row 0.
    frame();
    frame();
    EXPECT_EQ(cell(5, 0).kind, 1);
    EXPECT_EQ(cell(5, 1).kind, 2);
}

TEST_F(SequenceTest, AFullBarDuringACascadeStartsTheLevelEndInTheFrameItSettles) {
    set_board({"-----.--", "-----.--", "-----.--"});
    start_sequence(SEQ_FALL);
    screen->column_active[5] = 1;
    screen->column_count[5] = 3;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        screen->shadow_board[y * BOARD_SIZE + 5] = cell(5, y);
    }
    for (std::int32_t y = 0; y < 3; ++y) {
        cell_at(screen->shadow_board, 5, y).kind = y;  // 0, 1, 2: no new match
        cell_at(screen->shadow_board, 5, y).is_new = 1;
    }
    // One past the target, so the level is already won while pieces are still falling.
    screen->level_progress = screen->level_target + 1;
    // A full bar must not cut the cascade short: with three holes the fall lasts five frames, and
    // only the last of them may switch to the level end.
    for (int f = 0; f < 4; ++f) {
        frame();
        EXPECT_EQ(screen->sequence, SEQ_FALL) << "frame " << f;
    }
    frame();
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_END);
    EXPECT_EQ(screen->state, STATE_BUSY);
}

// Answers that no help page has been shown yet and records each mode reported as shown, so the
// intro has to open the page.
class HelpApp : public RecordingApp {
  public:
    std::int32_t fetch_help_shown(std::int32_t) override { return 0; }
    void store_help_shown(std::int32_t mode) override { stored.push_back(mode); }
    std::vector<std::int32_t> stored;
};

TEST_F(SequenceTest, TheLevelIntroTakesTwentyNineFramesWithALandingEveryOtherFrameFrom14) {
    set_board({});
    screen->level = 7;
    start_sequence(SEQ_LEVEL_INTRO);
    // The same starting state as a finished level end leaves behind: column 0 active and every
    // count at -1.
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        screen->column_active[x] = x == 0 ? 1 : 0;
        screen->column_count[x] = -1;
    }
    std::vector<int> landings;
    int frames = 0;
    while (screen->state == STATE_BUSY && frames < 100) {
        app.effects.clear();
        frame();
        if (!app.effects.empty()) {
            // Records the zero-based number of the frame that made a sound. Column x lands in
            // frame 14 + 2x, so column 7 lands in frame 28, which is the 29th and last.
            landings.push_back(frames);
        }
        ++frames;
    }
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(landings, (std::vector<int>{14, 16, 18, 20, 22, 24, 26, 28}));
    EXPECT_EQ(screen->state, STATE_READY);
}

TEST_F(SequenceTest, TheFirstIntroOfAModeEndsInItsHelpPage) {
    HelpApp help_app;
    screen->app = &help_app;
    screen->mode = MODE_ACTION_SHAPES;
    set_board({});
    start_sequence(SEQ_LEVEL_INTRO);
    for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
        screen->column_active[x] = x == 0 ? 1 : 0;
        screen->column_count[x] = -1;
    }
    for (int f = 0; f < 29; ++f) {
        frame();
    }
    EXPECT_EQ(screen->state, STATE_HELP);
    // The help page must know where to go when it closes, which is the state the intro would have
    // ended in by itself.
    EXPECT_EQ(screen->return_state, STATE_READY);
    EXPECT_EQ(help_app.stored, (std::vector<std::int32_t>{MODE_ACTION_SHAPES}));
}

TEST_F(SequenceTest, TheLevelEndBurnsEachPieceByItsRemovalFrameAndSoundsEvenPositions) {
    // Two pieces and 62 empty cells keep the burn short; the empty cells must take up no frames of
    // their own.
    set_board({"01......", "........", "........", "........", "........", "........", "........",
               "........"});
    // Row by row: (0,0) is position 0, (1,0) position 1.
    cell(0, 0).removal_frame = -1;  // untouched since its board was built: three frames
    cell(1, 0).removal_frame = 2;   // refilled after a removal: one frame
    screen->level = 3;
    screen->start_level_end();
    ASSERT_EQ(screen->sequence, SEQ_LEVEL_END);
    std::vector<int> empties;
    std::vector<size_t> heard;
    for (int f = 0; f < 4; ++f) {
        app.effects.clear();
        frame();
        empties.push_back(empty_cells());
        heard.push_back(app.effects.size());
        EXPECT_EQ(screen->sequence, SEQ_LEVEL_END) << "frame " << f;
    }
    // The piece at position 0 burns through frames 0 to 2 and is gone in frame 2. The piece at
    // position 1 needs only frame 3. Hence 62, 62, 63, 64.
    EXPECT_EQ(empties, (std::vector<int>{62, 62, 63, 64}));
    EXPECT_EQ(heard, (std::vector<size_t>{0, 0, 1, 0}));  // position 0 only
    // With the board already empty, the fifth frame only closes the sequence: it raises the level,
    // clears the progress, halves the time bar and prepares the columns for the intro.
    frame();
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_INTRO);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->level, 4);
    EXPECT_EQ(screen->level_progress, 0);
    EXPECT_EQ(screen->time_left, screen->time_capacity / 2);
    EXPECT_EQ(screen->column_active[0], 1);
    EXPECT_EQ(screen->column_count[7], -1);
}

TEST_F(SequenceTest, TheLevelEndBringsBackTwoBombsOfTheirColourAndThreeCrystals) {
    // An A draws a bomb of colour 0 and a star draws a crystal, so two bombs and three crystals
    // are there to be carried over.
    set_board({"A-------", "----A---", "--*-----", "-------*", "*-------"});
    screen->start_level_end();
    // 64 pieces at three frames each and one closing frame make 193, which stays below the
    // helper's limit of 200.
    ASSERT_EQ(frames_while(SEQ_LEVEL_END), 3 * 64 + 1);
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_INTRO);
    int bombs_of_0 = 0;
    int other_bombs = 0;
    int crystals = 0;
    for (const BoardCell& c : screen->board) {
        EXPECT_NE(c.kind, PIECE_EMPTY);
        if (c.kind == PIECE_CRYSTAL) {
            crystals += 1;
            EXPECT_EQ(c.bomb, 0);
            EXPECT_EQ(c.spin_frame, 0);
        } else if (c.bomb == 1) {
            EXPECT_EQ(c.bomb_frame, 0);
            (c.kind == 0 ? bombs_of_0 : other_bombs) += 1;
        }
    }
    // The bombs come back on the first two cells of colour 0 in the removal order.
    EXPECT_EQ(bombs_of_0, 2);
    EXPECT_EQ(other_bombs, 0);
    // A crystal may land twice on one cell, and never on a bomb.
    EXPECT_GE(crystals, 1);
    // Three placements can share cells, so the board may show fewer than three crystals. The tally
    // counts the crystals carried over and is 3 either way.
    EXPECT_LE(crystals, 3);
    EXPECT_EQ(screen->special_tally[PIECE_CRYSTAL], 3);
}

}  // namespace
}  // namespace play_test
