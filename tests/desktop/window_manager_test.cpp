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
    // The game draws on: it hands the X server this many more pictures.
    bool keeps_drawing(std::uint64_t pictures) {
        const std::uint64_t before = x().pictures_sent();
        return wait_until(STEP_LIMIT, [&] { return x().pictures_sent() >= before + pictures; });
    }

    // The game stops drawing: its main thread is put on a processor this many times in a row
    // (about three times a frame while it draws) without a picture going to the X server.
    bool stops_drawing(std::uint64_t turns) {
        std::uint64_t pictures = x().pictures_sent();
        std::uint64_t from = program().scheduled().slices;
        return wait_until(STEP_LIMIT, [&] {
            const std::uint64_t now = program().scheduled().slices;
            if (x().pictures_sent() != pictures) {
                pictures = x().pictures_sent();
                from = now;
            }
            return now >= from + turns;
        });
    }
};

TEST_F(RealProgramUnderAWindowManager, AnotherWindowClickedMinimisedRestoredAndQuicklyBoth) {
    ASSERT_TRUE(start(first_settings(play::TAP_DIRECTIONAL, 0), true));
    const Window game = player().window();
    ASSERT_TRUE(x().count_pictures(game));
    ASSERT_TRUE(player().shows(expected().main_menu(), START_LIMIT));
    // With margins, which the window manager does not paint when the window comes back.
    resize(2, 30, 50);
    ASSERT_TRUE(player().shows(expected().main_menu(), STEP_LIMIT));

    const Window other = x().open_other_window(10, 10, 200, 200);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().viewable(other); }));
    x().click(other, 100, 100);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().focused() == other; }));
    EXPECT_TRUE(keeps_drawing(23)) << "the game plays on behind the other window's focus";
    EXPECT_TRUE(x().viewable(game));
    EXPECT_EQ(x().wm_state(game), NORMAL);
    // The tap that brings the game's window back to the front is a tap all the same.
    const Bytes settings = program().settings();
    tap(screen().menu_items[4]);
    EXPECT_TRUE(player().shows(expected().options(settings, play::TAP_DIRECTIONAL), STEP_LIMIT));
    tap(screen().option_items[9]);
    EXPECT_TRUE(player().shows(expected().main_menu(), STEP_LIMIT));

    x().iconify(game);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().wm_state(game) == ICONIC; }));
    EXPECT_TRUE(stops_drawing(16)) << "minimised, the game stops";

    x().activate(game);
    ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().viewable(game); }));
    EXPECT_TRUE(player().shows(expected().main_menu(), STEP_LIMIT)) << "restored, it draws again";
    EXPECT_TRUE(keeps_drawing(5));

    // Restored at once, or once the game has had a turn on a processor to take in that it
    // was minimised, which may be before or after it put itself away.
    for (int round = 0; round < repeats(4); ++round) {
        x().iconify(game);
        if (round % 2 == 1) {
            ASSERT_TRUE(wait_until(STEP_LIMIT, [&] { return x().wm_state(game) == ICONIC; }));
            const std::uint64_t turns = program().scheduled().slices;
            ASSERT_TRUE(
                wait_until(STEP_LIMIT, [&] { return program().scheduled().slices > turns; }));
        }
        x().activate(game);
        EXPECT_TRUE(keeps_drawing(23)) << "round " << round;
        EXPECT_TRUE(x().viewable(game)) << "round " << round << ": it did not put itself away";
        EXPECT_EQ(x().wm_state(game), NORMAL) << "round " << round;
    }
}

}  // namespace
}  // namespace desktop_test
