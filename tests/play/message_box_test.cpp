// The boxes: where their buttons are, what each answer does, and how the frame is laid.
#include "frame_fixture.h"
#include "kit/graphics.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "play_fixture.h"
#include "play_input_support.h"

namespace play_test {
namespace {

using namespace play;

// --- Button hit tests, edges included.

struct ButtonEdge {
    // The button number that a hit must return for this kind of box. The same number means
    // different things per kind: 1 is MENU after a resume question but RESTART after a game over.
    MessageKind kind;
    std::int32_t button;
    std::int32_t rx, ry;  // the button's top-left corner on the screen
};

// box_x + button x, 240 + 95, for each kind's two buttons.
const ButtonEdge BUTTON_EDGES[] = {
    {MSG_CONFIRM_EXIT, 0, 120, 335},   {MSG_CONFIRM_EXIT, 1, 260, 335},
    {MSG_RESUME_OR_NEW, 0, 105, 335},  {MSG_RESUME_OR_NEW, 1, 305, 335},
    {MSG_GAME_OVER, 0, 130, 335},      {MSG_GAME_OVER, 1, 240, 335},
    {MSG_RESUME_OR_MENU, 0, 105, 335}, {MSG_RESUME_OR_MENU, 1, 295, 335},
};

// Both far edges belong to the button, so it spans 101 by 41 pixels. For button 0 of MSG_GAME_OVER
// that is x 130 to 230 and y 335 to 375. The pixel before each left edge must miss, which also
// requires a gap between the two buttons: there button 1 starts at 240.
TEST_F(PlayTest, MessageButtonsIncludeTheirEdges) {
    for (const ButtonEdge& e : BUTTON_EDGES) {
        SCOPED_TRACE(::testing::Message() << "kind " << e.kind << " button " << e.button);
        const auto at = [&](std::int32_t px, std::int32_t py) {
            return screen->message_button_at(e.kind, px, py);
        };
        EXPECT_EQ(at(e.rx, e.ry), e.button);
        EXPECT_EQ(at(e.rx + 100, e.ry + 40), e.button);
        EXPECT_EQ(at(e.rx + 50, e.ry + 20), e.button);
        EXPECT_EQ(at(e.rx + 101, e.ry + 40), -1);
        EXPECT_EQ(at(e.rx + 100, e.ry + 41), -1);
        EXPECT_EQ(at(e.rx - 1, e.ry), -1);
        EXPECT_EQ(at(e.rx, e.ry - 1), -1);
    }
}

// The point (150, 350) lies inside button 0 of all four real kinds, so the -1 can only come from
// the kind. The values 0 and 5 sit just outside the range 1 to 4.
TEST_F(PlayTest, NoOtherKindHasButtons) {
    for (const MessageKind kind : {0, 5, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(screen->message_button_at(kind, 150, 350), -1) << kind;
    }
}

// --- The answers.

class AnswerTest : public PlayTest {
  protected:
    // Starts with the exit question open over a game that is behind its best score, 400 against
    // 900. The best scores are indexed by mode minus one.
    AnswerTest() {
        plat::test::reset();
        set_board({});
        screen->mode = MODE_ACTION_LINES;
        screen->best_score[MODE_ACTION_LINES - 1] = 900;
        screen->score = 400;
        open(MSG_CONFIRM_EXIT);
    }

    // Puts the screen into the condition of an open box by setting its fields directly. Tests for
    // another kind call it again, replacing the exit question from the constructor.
    void open(MessageKind kind) {
        screen->message = kind;
        screen->sequence = SEQ_MESSAGE;
        screen->state = STATE_BUSY;
    }
};

// The order matters: the mode to resume is named first and the quit comes last, so that everything
// is stored before the program ends.
TEST_F(AnswerTest, YesNamesTheModeSavesAndQuits) {
    screen->answer_message_box(MSG_CONFIRM_EXIT, 0);
    const std::vector<std::string> requests = app.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "resume 2");
    EXPECT_EQ(requests.back(), "request_quit");
    // find gives a negative number for a request that was not made, which would also pass the
    // order check below. This line rules that out.
    EXPECT_GE(app.find("save_settings"), 0) << "the game is saved";
    EXPECT_LT(app.find("save_settings"), app.find("request_quit"));
    EXPECT_EQ(app.count("request_quit"), 1);
    EXPECT_EQ(screen->state, STATE_BUSY) << "the screen stays as it is while the program ends";
    EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
}

// The exit question can interrupt a game with a piece picked, and NO must bring back that state
// instead of plain STATE_READY. The box is opened by a real press here, because the state to
// return to has to be noted at that moment.
TEST_F(AnswerTest, NoGoesBackToThePickedStateWithThePick) {
    screen->pick_cell(3, 4);
    screen->state = STATE_PICKED;
    screen->stylus_down(426, 618);
    screen->stylus_up(426, 618);  // exit
    ASSERT_EQ(screen->message, MSG_CONFIRM_EXIT);
    tap(*screen, 300, 350);  // NO
    EXPECT_EQ(screen->state, STATE_PICKED);
    EXPECT_EQ(screen->picked_x, 3);
    EXPECT_EQ(screen->picked_y, 4);
    EXPECT_EQ(cell(3, 4).picked, 1);
    EXPECT_TRUE(app.calls.empty());
}

// Time spent in the box must not count as play. Both ticks are moved up to the present, otherwise
// the next frame would take the ten minutes off the clock at once.
TEST_F(AnswerTest, ContinueResumesWithoutDrainingTheTimeInTheBox) {
    for (const MessageKind kind : {MSG_RESUME_OR_NEW, MSG_RESUME_OR_MENU}) {
        open(kind);
        // A tick far in the past and a part-used idle time, so that values left untouched would be
        // noticed.
        screen->drain_tick = 5;
        screen->idle_ms = 700;
        plat::test::advance_ms(600000);  // a long wait in the box
        screen->answer_message_box(kind, 0);
        EXPECT_EQ(screen->state, STATE_READY) << kind;
        EXPECT_EQ(screen->drain_tick, plat::tick_count()) << kind;
        EXPECT_EQ(screen->idle_tick, plat::tick_count()) << kind;
        EXPECT_EQ(screen->idle_ms, 0) << kind;
        EXPECT_EQ(screen->sequence, SEQ_MESSAGE) << "the new state decides what shows";
    }
    EXPECT_TRUE(app.calls.empty());
}

class ResumeFrameTest : public FrameTest {};

// The same rule seen through a real frame: the first one after the answer finds no time passed.
// The second, a second later, must drain some, so a clock that simply stopped would fail.
TEST_F(ResumeFrameTest, ContinueAfterALongWaitDrainsNoTimeAtTheNextFrame) {
    set_board({});
    screen->mode = MODE_ACTION_LINES;
    start_sequence(SEQ_MESSAGE);
    screen->message = MSG_RESUME_OR_NEW;
    const std::int32_t time_left = screen->time_left;
    plat::test::advance_ms(600000);  // no frame ran while the box waited
    screen->answer_message_box(MSG_RESUME_OR_NEW, 0);
    frame();
    EXPECT_EQ(screen->state, STATE_READY);
    EXPECT_EQ(screen->time_left, time_left);
    plat::test::advance_ms(1000);
    frame();
    EXPECT_LT(screen->time_left, time_left) << "the time runs again";
}

// The list is compared as a whole, so a discard or a best score sent along with the return would
// fail the test.
TEST_F(AnswerTest, MenuAfterAResumeQuestionKeepsTheSavedGame) {
    open(MSG_RESUME_OR_MENU);
    screen->answer_message_box(MSG_RESUME_OR_MENU, 1);
    EXPECT_EQ(app.requests(), (std::vector<std::string>{"return_to_menu"}));
}

// The best score is sent even when the game did not beat it, and then it is the old 900 and not
// the score of 400. The return to the menu comes after both updates.
TEST_F(AnswerTest, MenuAfterGameOverKeepsTheBestAndDiscardsTheGame) {
    open(MSG_GAME_OVER);
    screen->answer_message_box(MSG_GAME_OVER, 0);
    EXPECT_EQ(app.requests(),
              (std::vector<std::string>{"best 2 900", "discard 2", "return_to_menu"}));
    EXPECT_EQ(screen->best_score[MODE_ACTION_LINES - 1], 900);
}

// One point more than the old best is enough to replace it.
TEST_F(AnswerTest, MenuAfterGameOverRaisesTheBestToABetterScore) {
    open(MSG_GAME_OVER);
    screen->score = 901;
    screen->answer_message_box(MSG_GAME_OVER, 0);
    EXPECT_EQ(app.requests(),
              (std::vector<std::string>{"best 2 901", "discard 2", "return_to_menu"}));
    EXPECT_EQ(screen->best_score[MODE_ACTION_LINES - 1], 901);
}

// The saved game of the mode is the lost game's own earlier state: it goes, as with MENU.
TEST_F(AnswerTest, RestartRaisesTheBestAndDiscardsTheSaveBeforeTheNewGame) {
    // The best score has to be settled before the new game starts, because starting sets the score
    // to 0. Other requests may follow these two, so only the first two are checked.
    open(MSG_GAME_OVER);
    screen->score = 1200;
    screen->answer_message_box(MSG_GAME_OVER, 1);
    ASSERT_GE(app.requests().size(), 2u);
    EXPECT_EQ(app.requests()[0], "best 2 1200");
    EXPECT_EQ(app.requests()[1], "discard 2");
    EXPECT_EQ(screen->best_score[MODE_ACTION_LINES - 1], 1200);
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_INTRO) << "a new game begins";
    EXPECT_EQ(screen->score, 0);
    EXPECT_EQ(screen->mode, MODE_ACTION_LINES);
}

// Unlike RESTART, this answer leaves the best score and the discarding alone. The 300 points on
// the screen are simply dropped when the new game resets the score.
TEST_F(AnswerTest, NewStartsANewGameOfTheMode) {
    open(MSG_RESUME_OR_NEW);
    screen->score = 300;
    screen->answer_message_box(MSG_RESUME_OR_NEW, 1);
    EXPECT_EQ(screen->sequence, SEQ_LEVEL_INTRO);
    EXPECT_EQ(screen->score, 0);
    EXPECT_EQ(screen->mode, MODE_ACTION_LINES);
    EXPECT_EQ(app.count("best"), 0);
    EXPECT_EQ(app.count("discard"), 0);
}

// The button -1 is what message_button_at returns for a miss, so it has to be harmless for the
// known kinds too.
TEST_F(AnswerTest, AnyOtherKindOrButtonDoesNothing) {
    for (const MessageKind kind : {0, 5, -3}) {
        for (const std::int32_t button : {0, 1}) {
            screen->answer_message_box(kind, button);
        }
    }
    for (const MessageKind kind : {1, 2, 3, 4}) {
        for (const std::int32_t button : {-1, 2, 100}) {
            screen->answer_message_box(kind, button);
        }
    }
    EXPECT_TRUE(app.calls.empty());
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_EQ(screen->sequence, SEQ_MESSAGE);
}

// The points are the middle of the box above the buttons, one pixel above YES, one pixel right of
// it, and a place far below the box. The box stays open through all of them, and the tap on YES at
// the end shows that it still answers.
TEST_F(AnswerTest, AReleaseOutsideBothButtonsChangesNothing) {
    for (const auto& p : {std::pair<int, int>{240, 300}, {121, 334}, {221, 335}, {54, 618}}) {
        tap(*screen, p.first, p.second);
    }
    EXPECT_EQ(screen->state, STATE_BUSY);
    EXPECT_TRUE(app.calls.empty());
    tap(*screen, 120, 375);  // YES, at its bottom-left corner
    EXPECT_EQ(app.count("request_quit"), 1);
}

// --- The frame.

class MessageFrameTest : public PlayTest {
  protected:
    // Gives every part of the frame its own flat colour, so a single pixel tells which picture was
    // drawn there. Corners and edges get full white masks and come out unchanged.
    MessageFrameTest() {
        surface = make(480, 640, BACKGROUND);
        const std::uint16_t white = 0xFFFF;
        for (std::int32_t i = 0; i < 4; ++i) {
            screen->box_corner_images[i] = make(16, 16, CORNER[i]);
            screen->box_corner_alphas[i] = make(16, 16, white);
        }
        // Edge pictures are one pixel thick strips that get repeated along a side: 1 by 16 for top
        // and bottom, 16 by 1 for left and right. The order is top, left, bottom, right, which
        // differs from the clockwise order of the corners.
        const std::int32_t edge_w[4] = {1, 16, 1, 16};
        const std::int32_t edge_h[4] = {16, 1, 16, 1};
        for (std::int32_t i = 0; i < 4; ++i) {
            screen->box_edge_images[i][0] = make(edge_w[i], edge_h[i], EDGE[i]);
            screen->box_edge_images[i][1] = make(edge_w[i], edge_h[i], white);
        }
        screen->box_fill_images[0] = make(1, 1, FILL);
        // A half-strength mask makes the number of blends visible, since a second one would shift
        // the colour further towards the fill.
        screen->box_fill_images[1] = make(1, 1, kit::rgb565(128, 128, 128));
    }
    // The pointers come from solids, a member of the fixture, so nothing here is freed by hand.
    kit::Surface* make(std::int32_t w, std::int32_t h, std::uint16_t colour) {
        return solids.make(w, h, colour);
    }
    // Works only for the 480 pixel wide surface and does not check its range.
    std::uint16_t at(std::int32_t x, std::int32_t y) const {
        return surface->pixels()[x + 480 * y];
    }
    // The background under one blend of the fill picture.
    std::uint16_t filled_once() {
        // The expected colour comes from the same blit on a single pixel, so the test does not
        // depend on how the blend rounds.
        kit::Surface* one = make(1, 1, BACKGROUND);
        kit::surface_blit_alpha(one, 0, 0, screen->box_fill_images[0], nullptr,
                                screen->box_fill_images[1], nullptr, 0, nullptr);
        return one->pixels()[0];
    }

    static constexpr std::uint16_t BACKGROUND = 0x1234;
    static constexpr std::uint16_t CORNER[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    static constexpr std::uint16_t EDGE[4] = {0x5555, 0x6666, 0x7777, 0x8888};
    static constexpr std::uint16_t FILL = 0xF81F;

    SolidSurfaces solids;
    kit::Surface* surface = nullptr;
};

// The box covers x 100 to 379 and y 240 to 399. With 16 pixel corners the inner span is x 116 to
// 363 and y 256 to 383, and the checks take the first and last pixels of these ranges.
TEST_F(MessageFrameTest, CornersEdgesAndOneBlendOfTheInsidePerPixel) {
    screen->draw_message_frame(surface, 100, 240, 280, 160);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(at(100, 240), CORNER[0]);
    EXPECT_EQ(at(115, 255), CORNER[0]);
    EXPECT_EQ(at(364, 240), CORNER[1]);
    EXPECT_EQ(at(379, 255), CORNER[1]);
    EXPECT_EQ(at(379, 399), CORNER[2]);
    EXPECT_EQ(at(364, 384), CORNER[2]);
    EXPECT_EQ(at(100, 399), CORNER[3]);
    // Edges: top, left, bottom, right, from end to end of the inner span.
    EXPECT_EQ(at(116, 240), EDGE[0]);
    EXPECT_EQ(at(363, 255), EDGE[0]);
    EXPECT_EQ(at(100, 256), EDGE[1]);
    EXPECT_EQ(at(115, 383), EDGE[1]);
    EXPECT_EQ(at(116, 399), EDGE[2]);
    EXPECT_EQ(at(363, 384), EDGE[2]);
    EXPECT_EQ(at(364, 256), EDGE[3]);
    EXPECT_EQ(at(379, 383), EDGE[3]);
    // The inside, blended once at every inner pixel.
    const std::uint16_t once = filled_once();
    // If one blend gave the background or the pure fill, no blend or several could look like one,
    // and the loop below would prove nothing.
    ASSERT_NE(once, BACKGROUND);
    ASSERT_NE(once, FILL);
    for (std::int32_t y = 256; y < 384; ++y) {
        for (std::int32_t x = 116; x < 364; ++x) {
            ASSERT_EQ(at(x, y), once) << x << ", " << y;
        }
    }
    // Nothing outside the box.
    EXPECT_EQ(at(99, 240), BACKGROUND);
    EXPECT_EQ(at(380, 300), BACKGROUND);
    EXPECT_EQ(at(200, 239), BACKGROUND);
    EXPECT_EQ(at(200, 400), BACKGROUND);
}

// The width of 32 is used up by two corners, and the height of 20 is less than two of them. The
// inner span is then 0 wide and -12 high and must be skipped. The bottom corners start at y 14 and
// cover the top ones from there to y 25.
TEST_F(MessageFrameTest, AFrameNoWiderThanItsCornersDrawsNoEdgeOrInside) {
    screen->draw_message_frame(surface, 10, 10, 32, 20);
    EXPECT_EQ(at(10, 10), CORNER[0]);
    EXPECT_EQ(at(26, 10), CORNER[1]);
    EXPECT_EQ(at(26, 14), CORNER[2]) << "the bottom corners are drawn last";
    EXPECT_EQ(at(41, 29), CORNER[2]);
    EXPECT_EQ(at(42, 10), BACKGROUND);
}

// The masks stay in place and only the pictures are taken away, so a missing picture alone must be
// enough to skip a part. The whole surface is checked, not just the box.
TEST_F(MessageFrameTest, AFrameWithoutPicturesDrawsNothing) {
    for (std::int32_t i = 0; i < 4; ++i) {
        screen->box_corner_images[i] = nullptr;
        screen->box_edge_images[i][0] = nullptr;
    }
    screen->box_fill_images[0] = nullptr;
    screen->draw_message_frame(surface, 100, 240, 280, 160);
    for (std::int32_t i = 0; i < 480 * 640; ++i) {
        ASSERT_EQ(surface->pixels()[i], BACKGROUND) << i;
    }
}

}  // namespace
}  // namespace play_test
