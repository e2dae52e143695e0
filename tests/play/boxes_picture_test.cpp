// Golden frames of the help pages and of the four boxes over the board, with the head-up
// display the frame draws around the boxes.
#include "frame_fixture.h"
#include "platform/test/test_backend.h"
#include "support/golden_frame.h"

namespace play_test {
namespace {

using namespace play;

// A golden frame compares pixels, so the constructor fixes the board, the local time, the mode,
// the scores and the level before a test draws.
class BoxesPictureTest : public PictureTest {
  protected:
    BoxesPictureTest() {
        set_board({"01234560", "12345601", "2A3456*1", "34560123", "45601234", "56012345",
                   "60123456", "0123B560"});
        plat::test::set_local_time(10, 20, 30);
        screen->mode = MODE_ACTION_LINES;
        screen->score = 1234;
        // Mode numbers start at 1 and the table at 0, hence the - 1.
        screen->best_score[MODE_ACTION_LINES - 1] = 5678;
        screen->level = 3;
    }
};

TEST_F(BoxesPictureTest, HelpPageOfTheLinesModes) {
    screen->state = STATE_HELP;
    frame();
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("help_lines")));
}

TEST_F(BoxesPictureTest, HelpPageOfTheShapesModes) {
    screen->mode = MODE_ENDLESS_SHAPES;
    screen->state = STATE_HELP;
    frame();
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("help_shapes")));
}

TEST_F(BoxesPictureTest, EachBoxOverTheBoard) {
    const char* const names[] = {"box_exit", "box_resume_or_new", "box_game_over",
                                 "box_resume_or_menu"};
    // The names must stand in the order of the kinds, because kind - 1 is the index: kind 1 takes
    // box_exit and kind 4 takes box_resume_or_menu. Adding or moving a kind means changing the
    // table as well.
    for (MessageKind kind = MSG_CONFIRM_EXIT; kind <= MSG_RESUME_OR_MENU; ++kind) {
        start_sequence(SEQ_MESSAGE);
        screen->message = kind;
        frame();
        EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name(names[kind - 1])));
    }
}

}  // namespace
}  // namespace play_test
