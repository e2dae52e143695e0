// The program under a window manager (openbox): on the handheld the game is put away when
// another program takes the screen, which on a desktop is the window being minimised or hidden.
// A click on another window leaves it on the screen and playing; minimised it stops until it is
// restored; minimised and at once restored it plays on.
#include <gtest/gtest.h>

#include "play/play_state.h"
#include "tests/desktop/real_program.h"

namespace desktop_test {
namespace {

constexpr long NORMAL = 1;
constexpr long ICONIC = 3;

class RealProgramUnderAWindowManager : public RealProgram {
  protected:
    // The menu's sparkles move while the game draws: the window's picture changes this many
    // times within the step's bound.
    bool keeps_drawing(int changes) {
        WindowImage last;
        int seen = 0;
        return wait_until(STEP_LIMIT, [&] {
            WindowImage now;
            if (!x().capture(player().window(), &now)) {
                return false;
            }
            if (now.pixels != last.pixels) {
                ++seen;
                last = now;
            }
            return seen > changes;
        });
    }

    // The main thread's time on a processor over a second and a half.
    std::uint64_t busy_ns() {
        const ProgramRun::Scheduled before = program().scheduled();
        wait_until(milliseconds(1500), [] { return false; });
        return program().scheduled().run_ns - before.run_ns;
    }
};

TEST_F(RealProgramUnderAWindowManager, AnotherWindowClickedMinimisedRestoredAndQuicklyBoth) {
    ASSERT_TRUE(start(first_settings(play::TAP_DIRECTIONAL, 0), true));
    const Window game = player().window();
    ASSERT_TRUE(player().shows(expected().main_menu(), START_LIMIT));

    const Window other = x().open_other_window(10, 10, 200, 200);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().viewable(other); }));
    x().click(other, 100, 100);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().focused() == other; }));
    EXPECT_TRUE(keeps_drawing(5)) << "the game plays on behind the other window's focus";
    EXPECT_TRUE(x().viewable(game));
    EXPECT_EQ(x().wm_state(game), NORMAL);
    // The tap that brings the game's window back to the front is a tap all the same.
    const Bytes settings = program().settings();
    tap(screen().menu_items[4]);
    EXPECT_TRUE(player().shows(expected().options(settings, play::TAP_DIRECTIONAL), STEP_LIMIT));
    tap(screen().option_items[9]);
    EXPECT_TRUE(player().shows(expected().main_menu(), STEP_LIMIT));

    const std::uint64_t drawing = busy_ns();
    x().iconify(game);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().wm_state(game) == ICONIC; }));
    const std::uint64_t minimised = busy_ns();
    EXPECT_LT(minimised * 4, drawing) << "minimised, the game stops: " << minimised << " ns of "
                                      << drawing << " ns while it drew";

    x().activate(game);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().viewable(game); }));
    EXPECT_TRUE(player().shows(expected().main_menu(), STEP_LIMIT)) << "restored, it draws again";
    EXPECT_TRUE(keeps_drawing(5));

    for (int round = 0; round < repeats(3); ++round) {
        x().iconify(game);
        x().activate(game);
        EXPECT_TRUE(keeps_drawing(10)) << "round " << round;
        EXPECT_TRUE(x().viewable(game)) << "round " << round << ": it did not put itself away";
        EXPECT_EQ(x().wm_state(game), NORMAL) << "round " << round;
    }
}

}  // namespace
}  // namespace desktop_test
