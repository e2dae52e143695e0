// The entry point and the game application's own start: memory, a second start, the splash.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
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

class Entry : public ::testing::Test {
  protected:
    void SetUp() override { test::reset(); }
};

TEST_F(Entry, AFirstStartAsksTheShellForMemoryAndASecondDoesNot) {
    struct Case {
        const char* name;
        bool running;       // a first instance is there
        bool memory_freed;  // what the shell answers
        kit::Result result;
        bool asked;
        bool window_made;
    };
    // No gfx.dat here: a first start makes its window and ends at once, failing.
    const Case cases[] = {
        {"first start", false, true, kit::ARCHIVE_FILE_NOT_FOUND, true, true},
        {"first start, memory not freed", false, false, kit::E_FAIL, true, false},
        {"second start", true, false, kit::S_OK, false, false},
    };
    for (const Case& c : cases) {
        test::reset();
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

// The player is shown nothing of it; a Linux user finds the file and the reason on standard
// error, and the program's status says it failed.
TEST_F(Entry, AGfxDatThatCannotBeOpenedIsSaidAndFailsTheStart) {
    testkit::TempFolder folder;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        kit::Result result;
        std::string problem;
    };
    const Case cases[] = {
        {"missing", [] {}, kit::ARCHIVE_FILE_NOT_FOUND,
         std::string("cannot be opened: ") + std::strerror(ENOENT)},
        {"not to be read",
         [&] {
             folder.write("gfx.dat", testkit::splash_only_archive(480, 640, 0x102030));
             test::refuse_open(u"gfx.dat");
         },
         kit::ARCHIVE_FILE_NOT_FOUND, std::string("cannot be opened: ") + std::strerror(EACCES)},
        {"empty", [&] { folder.write("gfx.dat", {}); }, kit::E_OUTOFMEMORY,
         "is empty or cannot be read into memory"},
        {"damaged", [&] { folder.write("gfx.dat", testkit::text_bytes("GDvX")); },
         kit::ARCHIVE_BAD_MAGIC, "is damaged: no picture archive this game can read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::reset();
        test::reset_files();
        folder.remove("gfx.dat");
        test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder.path().c_str());
        c.arrange();
        EXPECT_EQ(shell::WinMain(plat::program_instance()), c.result);
        EXPECT_TRUE(test::boxes().empty());
        const std::string line = folder.path() + "/gfx.dat: " + c.problem;
        EXPECT_EQ(test::diagnostics(),
                  std::vector<std::u16string>{std::u16string(line.begin(), line.end())});
    }
    test::reset_files();
}

using testkit::WatchedGame;

class GameAppStart : public testkit::SplashOnlyGame {
  protected:
    GameAppStart() : SplashOnlyGame(300, 10000) {}
};

TEST_F(GameAppStart, LoadingPastThreeSecondsEndsTheSplashInTheLoadingFrame) {
    test::set_on_flip([](int flip, const std::uint16_t*, int, int) {
        if (flip == 1) {
            test::advance_ms(3500);  // the loading of the next frame is slow to come
        }
    });
    WatchedGame game;
    test::at_flip(4, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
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
        if (flip == game.running_flip + 1) {
            last.assign(pixels, pixels + width * height);
        }
    });
    test::at_tick(3300, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    ASSERT_GT(game.running_flip, 60);
    EXPECT_EQ(first[0], kit::rgb565(0x20, 0x40, 0x80));
    EXPECT_EQ(last, first);
}

TEST_F(GameAppStart, InputDuringAndAfterTheSplashIsHarmless) {
    WatchedGame game;
    for (const test::Input& input :
         {test::stylus_down(10, 10), test::stylus_move(-1, 700), test::stylus_up(479, 639),
          test::key_down(0x26), test::key_up(0x26), test::key_up(0x84)}) {
        test::at_flip(2, input);
        test::at_flip(80, input);  // after the splash as well
    }
    test::at_flip(90, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    EXPECT_FALSE(test::run_limit_reached());
}

}  // namespace
