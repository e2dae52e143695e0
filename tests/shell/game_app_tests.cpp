// The entry point and the game application's own start: memory, a second start, the splash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/watched_game.h"

namespace {

namespace test = plat::test;

// Starts the program through WinMain as the system would, with no probe in between, so the
// backend's records are the only evidence.
class Entry : public ::testing::Test {
  protected:
    void SetUp() override { test::reset(); }
};

TEST_F(Entry, AFirstStartAsksTheShellForMemoryAndASecondDoesNot) {
    // The first three fields set the scene and the rest are the outcome expected of it.
    struct Case {
        const char* name;
        bool running;       // a first instance is there
        bool memory_freed;  // what the shell answers
        kit::Result result;
        bool asked;
        bool window_made;
    };
    // The third row lets the shell refuse the memory and still expects S_OK, which holds only if a
    // second start never asks.
    const Case cases[] = {
        {"first start", false, true, kit::S_OK, true, true},
        {"first start, memory not freed", false, false, kit::E_FAIL, true, false},
        {"second start", true, false, kit::S_OK, false, false},
    };
    for (const Case& c : cases) {
        test::reset();
        // Must follow the reset, which would otherwise clear the answer again.
        test::set_free_memory_result(c.memory_freed);
        if (c.running) {
            test::add_foreign_window(u"Tolva Korvanes WndCls", u"Tolva Korvanes");
        }
        EXPECT_EQ(shell::WinMain(plat::program_instance()), c.result) << c.name;
        EXPECT_EQ(test::count_calls("close_programs 7000000"), c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(test::count_calls("register_class 0x3 icon 101"), c.window_made ? 1 : 0)
            << c.name;
        EXPECT_EQ(test::out_of_memory_messages(), c.asked && !c.memory_freed ? 1 : 0) << c.name;
        EXPECT_EQ(test::foregrounds().size(), c.running ? 1u : 0u) << c.name;
        EXPECT_TRUE(test::boxes().empty()) << c.name;
    }
}

// A failure is reported exactly once: as a diagnostic when no box was shown, and otherwise in the
// box alone.
TEST_F(Entry, AFailureWithoutABoxIsStillReported) {
    test::fail_window_creation(true);
    EXPECT_EQ(shell::WinMain(plat::program_instance()), kit::E_FAIL);
    EXPECT_TRUE(test::boxes().empty());
    ASSERT_EQ(test::diagnostics().size(), 1u);
    EXPECT_EQ(test::diagnostics()[0], u"Could not create main window.");

    test::reset();
    test::set_display_open_result(kit::NEEDS_16BIT_DISPLAY);
    EXPECT_EQ(shell::WinMain(plat::program_instance()), kit::NEEDS_16BIT_DISPLAY);
    ASSERT_EQ(test::boxes().size(), 1u);
    EXPECT_EQ(test::boxes()[0].text,
              u"This application requires a 16-bit Pocket PC or Smartphone.");
    EXPECT_TRUE(test::diagnostics().empty()) << "shown once, in its box";
}

using testkit::WatchedGame;

class GameAppStart : public testkit::SplashOnlyGame {
  protected:
    GameAppStart() : SplashOnlyGame(300, 10000) {}
};

TEST_F(GameAppStart, LoadingPastThreeSecondsEndsTheSplashInTheLoadingFrame) {
    test::set_on_flip([](int flip, const std::uint16_t*, int, int) {
        // Moves the clock to at least 3500 ms between the first and the second step, so the splash
        // time is over when the second step starts to load.
        if (flip == 1) {
            test::advance_ms(3500);  // the loading of the next frame is slow to come
        }
    });
    WatchedGame game;
    test::at_flip(4, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    // One flip had been made when the game was first seen running, so the change happened inside
    // the second step.
    EXPECT_EQ(game.running_flip, 1) << "the second step both loaded and ended the splash";
    EXPECT_GE(game.running_tick, 3500u);
}

TEST_F(GameAppStart, TheFrameThatEndsTheSplashShowsTheSplashOnceMore) {
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> last;
    WatchedGame game;
    test::set_on_flip([&](int flip, const std::uint16_t* pixels, int width, int height) {
        if (flip == 1) {
            first.assign(pixels, pixels + width * height);
        }
        // running_flip counts the flips made before the game ran, so the picture of the step that
        // ended the splash is the next one. The lambda holds game by reference and reads the value
        // as it changes.
        if (flip == game.running_flip + 1) {
            last.assign(pixels, pixels + width * height);
        }
    });
    test::at_tick(3300, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    // Shows that the splash lasted for many frames; otherwise the two pictures compared could be
    // neighbours and prove little.
    ASSERT_GT(game.running_flip, 60);
    EXPECT_EQ(first[0], kit::rgb565(0x20, 0x40, 0x80));
    EXPECT_EQ(last, first);
}

TEST_F(GameAppStart, ACloseBeforeTheSettingsAreReadLeavesTheirFileAsItWas) {
    // A pattern that the program would not write by itself, so any rewriting of the file would
    // change it.
    const testkit::Bytes kept(2451, 0x11);
    folder_.write("korvanes.cfg", kept);
    WatchedGame game;
    test::at_flip(1, test::close_request());  // after the first frame, before the loading one
    EXPECT_EQ(game.run(), kit::S_OK);
    // The number stays negative when the game never came to run.
    EXPECT_LT(game.running_flip, 0);
    std::ifstream in(folder_.path() + "/korvanes.cfg", std::ios::binary);
    EXPECT_EQ(testkit::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              kept);
}

TEST_F(GameAppStart, InputDuringAndAfterTheSplashIsHarmless) {
    WatchedGame game;
    // Covers points on, beside and below the screen, and releases with and without a press before
    // them. Each is sent at flip 2, during the splash, and again at flip 80.
    for (const test::Input& input :
         {test::stylus_down(10, 10), test::stylus_move(-1, 700), test::stylus_up(479, 639),
          test::key_down(0x26), test::key_up(0x26), test::key_up(0x84)}) {
        test::at_flip(2, input);
        test::at_flip(80, input);  // after the splash as well
    }
    test::at_flip(90, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    // The run ended because of the close request, not because the backend stopped it.
    EXPECT_FALSE(test::run_limit_reached());
}

}  // namespace
