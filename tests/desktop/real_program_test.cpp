// The program a player runs, on a virtual X screen, driven through the X server as a player
// drives it. Every wait is for the window's picture to match the frame the headless backend
// draws for the same state, or for the settings file; each is bounded.
#include <gtest/gtest.h>

#include "play/play_state.h"
#include "shell/settings_store.h"
#include "tests/desktop/real_program.h"

namespace desktop_test {
namespace {

class RealProgramPath : public RealProgram {};

TEST_F(RealProgramPath, SplashMenuEachWayToSwapTwiceTheSizeMenuResumeAndTheCloseBox) {
    Bytes settings = first_settings(play::TAP_DIRECTIONAL, 0);
    ASSERT_TRUE(start(settings));
    ASSERT_TRUE(player().shows(expected().splash(), START_LIMIT));
    const Picture menu = expected().main_menu();
    ASSERT_TRUE(player().shows(menu, START_LIMIT));

    // A swap in each tap mode, then one by the keys; the menu button saves each game.
    for (std::int32_t way = play::TAP_DIRECTIONAL; way <= play::TAP_DRAG + 1; ++way) {
        SCOPED_TRACE("swap way " + std::to_string(way));
        if (way >= play::TAP_SELECT && way <= play::TAP_DRAG) {
            tap(screen().menu_items[4]);
            ASSERT_TRUE(player().shows(expected().options(settings, way - 1), STEP_LIMIT));
            tap(screen().option_items[4 + way - 1]);
            ASSERT_TRUE(player().shows(expected().options(settings, way), STEP_LIMIT));
            tap(screen().option_items[9]);
            ASSERT_TRUE(player().shows(menu, STEP_LIMIT));
            settings = program().settings();
            ASSERT_EQ(saved_tap_mode(settings), way) << "stored when the page was left";
        }
        ASSERT_TRUE(continue_game(settings));
        if (way == play::TAP_DIRECTIONAL) {
            ASSERT_TRUE(click_button(1, settings));
            ASSERT_TRUE(player().shows(expected().help_page(settings), STEP_LIMIT));
            player().tap(screen().screen_width / 2, screen().screen_height / 2);
            ASSERT_TRUE(player().shows(expected().board(settings), STEP_LIMIT));
        }
        Move move{};
        ASSERT_TRUE(first_move(settings, &move));
        swap(move, way <= play::TAP_DRAG ? way : 0);
        ASSERT_TRUE(back_to_menu(settings));
        const Bytes saved = program().settings();
        EXPECT_GT(saved_score(saved), saved_score(settings)) << "the swap " << to_string(move);
        EXPECT_NE(saved_kinds(saved), saved_kinds(settings)) << "the swap " << to_string(move);
        settings = saved;
    }

    // Twice the size, with margins: the taps go in a pixel from the edges of what they hit.
    resize(2 * window_scale(), 30, 50);
    ASSERT_TRUE(player().shows(menu, STEP_LIMIT));
    ASSERT_TRUE(continue_game(settings, Spot::TOP_LEFT));
    ASSERT_TRUE(click_button(1, settings, Spot::TOP_LEFT));
    ASSERT_TRUE(player().shows(expected().help_page(settings), STEP_LIMIT));
    player().tap(screen().screen_width / 2, screen().screen_height / 2);
    ASSERT_TRUE(player().shows(expected().board(settings), STEP_LIMIT));
    // A press on the black margin is no tap: slid onto the exit button and let go there, it
    // does nothing, so the exit button is then taken at once.
    const Point exit_middle = spot(button_rect(3), Spot::MIDDLE);
    int wx = 0;
    int wy = 0;
    player().window_point(exit_middle.x, exit_middle.y, &wx, &wy);
    player().press_window(2, wy);
    player().release(exit_middle.x, exit_middle.y);
    ASSERT_TRUE(click_button(3, settings, Spot::BOTTOM_RIGHT));
    const Picture exit_box = expected().exit_box(settings);
    ASSERT_TRUE(player().shows(exit_box, STEP_LIMIT));
    tap(box_button_rect(play::MSG_CONFIRM_EXIT, 1), Spot::TOP_LEFT);
    ASSERT_TRUE(player().shows(expected().board(settings), STEP_LIMIT));

    // Back to the program's own size, and the exit button tapped at once.
    resize(window_scale(), 0, 0);
    ASSERT_TRUE(click_button(3, settings, Spot::TOP_LEFT));
    ASSERT_TRUE(player().shows(exit_box, STEP_LIMIT));
    tap(box_button_rect(play::MSG_CONFIRM_EXIT, 1), Spot::BOTTOM_RIGHT);
    ASSERT_TRUE(player().shows(expected().board(settings), STEP_LIMIT));

    ASSERT_TRUE(back_to_menu(settings));
    const Bytes left = program().settings();
    EXPECT_EQ(saved_kinds(left), saved_kinds(settings)) << "nothing moved since it was saved";
    EXPECT_EQ(saved_score(left), saved_score(settings));
    settings = left;
    ASSERT_TRUE(continue_game(settings));
    x().close_request(player().window());
    ASSERT_EQ(program().wait_exit(STEP_LIMIT), 0) << "the close request ends the program";
    // The close keeps the game in play, as the exit box's YES does: the same board and score,
    // named for the next start.
    const Bytes closed = program().settings();
    EXPECT_EQ(saved_kinds(closed), saved_kinds(settings));
    EXPECT_EQ(saved_score(closed), saved_score(settings));
    EXPECT_EQ(le32(closed, shell::RESUME_MODE_OFFSET), play::MODE_ENDLESS_LINES);
}

}  // namespace
}  // namespace desktop_test
