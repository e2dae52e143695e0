// Two things a player once did that the program did not take: a tap on the exit button right
// after the window was resized, and a close request. Each is made again and again here; with
// KORV_DESKTOP_REPEAT=N the tests go round N times and say how often the program missed.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "play/play_state.h"
#include "tests/desktop/real_program.h"

namespace desktop_test {
namespace {

class RealProgramMisses : public RealProgram {};

// The window resized, the keys given to it as a desktop tool gives them, and at once the exit
// button pressed where it now shows.
TEST_F(RealProgramMisses, TheExitButtonTappedRightAfterAResize) {
    const Bytes settings = first_settings(play::TAP_DIRECTIONAL, 0);
    ASSERT_TRUE(start(settings));
    ASSERT_TRUE(player().shows(expected().main_menu(), START_LIMIT));
    ASSERT_TRUE(continue_game(settings));
    const Picture held = expected().lit_button(settings, 3);
    const Picture exit_box = expected().exit_box(settings);
    const Picture board = expected().board(settings);
    const int rounds = repeats(4);
    int missed = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool larger = round % 2 == 0;
        x().focus_root();
        resize(larger ? 2 * window_scale() : window_scale(), larger ? 30 : 0, larger ? 50 : 0);
        x().focus(player().window());
        const Point p = spot(button_rect(3), Spot::MIDDLE);
        player().press(p.x, p.y);
        const bool taken = player().sees(held, STEP_LIMIT);
        player().release(p.x, p.y);
        if (!taken) {
            ++missed;
            continue;
        }
        ASSERT_TRUE(player().shows(exit_box, STEP_LIMIT)) << "round " << round;
        tap(box_button_rect(play::MSG_CONFIRM_EXIT, 1));
        ASSERT_TRUE(player().shows(board, STEP_LIMIT)) << "round " << round;
    }
    std::cout << "the exit button right after a resize: " << missed << " of " << rounds
              << " taps missed" << std::endl;
    EXPECT_EQ(missed, 0);
}

// The close request at three moments: as soon as the window shows (the splash, before the
// settings are read), on the menu, and in play.
TEST_F(RealProgramMisses, ACloseRequestEndsTheProgramWhateverItIsDoing) {
    const Bytes settings = first_settings(play::TAP_DIRECTIONAL, 0);
    const int rounds = repeats(3);
    int missed = 0;
    long longest_ms = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(start(settings));
        if (round % 3 >= 1) {
            ASSERT_TRUE(player().shows(expected().main_menu(), START_LIMIT));
        }
        if (round % 3 == 2) {
            ASSERT_TRUE(continue_game(settings));
        }
        const Clock::time_point asked = Clock::now();
        x().close_request(player().window());
        const int status = program().wait_exit(STEP_LIMIT);
        const long took = static_cast<long>(
            std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count());
        longest_ms = std::max(longest_ms, took);
        missed += status < 0 ? 1 : 0;
        EXPECT_EQ(status, 0) << program().output();
        const Bytes left = program().settings();
        EXPECT_EQ(saved_kinds(left), saved_kinds(settings)) << "the saved game is kept";
        EXPECT_EQ(saved_tap_mode(left), saved_tap_mode(settings)) << "and the options";
    }
    std::cout << "close requests: " << missed << " of " << rounds << " not acted on; the longest"
              << " took " << longest_ms << " ms to end the program" << std::endl;
}

}  // namespace
}  // namespace desktop_test
