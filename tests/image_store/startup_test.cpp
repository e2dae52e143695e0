// The game's start: gfx.dat opened through the store, the splash shown for at least 3000 ms,
// and a quiet end when the archive cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "images/image_store.h"
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "platform/windows.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/watched_game.h"

namespace {

namespace test = plat::test;
using testkit::Bytes;

// Not black or white, so a frame showing the splash differs from one merely cleared to either.
constexpr std::uint32_t SPLASH_RGB = 0x3C9A5E;

using testkit::WatchedGame;

// Points the game's program folder at a temporary one, so the gfx.dat a test writes there is the
// one the game opens, and korvanes.cfg is looked for in the same place.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        test::reset();
        test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.path().c_str());
        test::set_run_limits(200, 6000);
    }
    // Runs before folder_ is destroyed, so the file mapping is dropped while the folder still
    // exists.
    ~StartupTest() override { test::reset_files(); }

    void write_archive(const std::vector<testkit::TreeNode>& files) {
        folder_.write("gfx.dat", testkit::build_archive(testkit::folder_node("/", files)).bytes);
    }

    // Takes its size from the game's layout so that the picture covers the whole screen, which the
    // corner and centre samples rely on.
    static Bytes splash_png() {
        const layout::ScreenLayout& screen = layout::game_layout();
        return testkit::rgb_png(screen.screen_width, screen.screen_height,
                                [](int, int) { return SPLASH_RGB; });
    }

    bool settings_written() const {
        return std::filesystem::exists(folder_.path() + "/korvanes.cfg");
    }

    testkit::TempFolder folder_;
};

TEST_F(StartupTest, TheSplashStaysAtLeastThreeSeconds) {
    write_archive({testkit::file_node("splash.png", splash_png(), true)});
    // Splits 0x3C9A5E into 0x3C, 0x9A and 0x5E and packs them as the 16-bit value the flipped
    // pixels are compared with.
    const std::uint16_t splash =
        kit::rgb565(SPLASH_RGB >> 16, (SPLASH_RGB >> 8) & 0xFF, SPLASH_RGB & 0xFF);
    struct Shown {
        std::uint32_t tick;
        bool splash;
    };
    std::vector<Shown> shown;
    test::set_on_flip([&](int, const std::uint16_t* pixels, int width, int height) {
        // Samples the first, last and middle pixel instead of comparing the whole frame.
        const bool whole = pixels[0] == splash && pixels[width * height - 1] == splash &&
                           pixels[width * (height / 2) + width / 2] == splash;
        // One record per flip, in order, so the index into shown is the flip number used below.
        shown.push_back({plat::tick_count(), whole});
    });
    WatchedGame game;
    // Has to be queued before run(), which returns only once the game has ended. Tick 4000 leaves
    // time for the game to follow the splash.
    test::at_tick(4000, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);

    ASSERT_GE(game.ms_after_splash, 3000);
    // The upper bound is 3000 + 88 = 3088 ms.
    EXPECT_LE(game.ms_after_splash, 3000 + 2 * 44);  // within a frame or two of the 3000 ms
    // Fatal, because running_flip bounds the loop below: at 0 the loop would check nothing and
    // still pass.
    ASSERT_GE(game.running_flip, 2);
    for (int flip = 0; flip < game.running_flip; ++flip) {
        EXPECT_TRUE(shown[flip].splash) << "flip " << flip << " at " << shown[flip].tick;
    }
    EXPECT_EQ(test::cursor_states().back(), plat::CursorState::Hidden);
    EXPECT_TRUE(test::boxes().empty());
    EXPECT_TRUE(settings_written());
}

TEST_F(StartupTest, AMissingSplashLeavesItsFramesEmptyAndTheGameGoesOn) {
    // The archive itself is valid and only lacks the splash entry, so opening succeeds and the
    // wait still has to last its 3000 ms.
    write_archive({testkit::file_node("other.png", splash_png())});
    WatchedGame game;
    test::at_tick(4000, test::close_request());
    EXPECT_EQ(game.run(), kit::S_OK);
    EXPECT_GE(game.ms_after_splash, 3000);
    EXPECT_TRUE(test::boxes().empty());
}

// No close request is queued here, so the game has to end by itself when opening fails.
TEST_F(StartupTest, AnArchiveThatCannotBeOpenedEndsTheGameQuietly) {
    const Bytes good =
        testkit::build_archive(
            testkit::folder_node("/", {testkit::file_node("splash.png", splash_png())}))
            .bytes;
    const struct {
        const char* what;
        bool present;
        Bytes bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"not an archive", true, testkit::text_bytes("PNG? no, just text")},
        {"version 2", true,
         [&] {
             Bytes b = good;
             b[4] = 2;
             return b;
         }()},
        {"cut inside its directory", true, Bytes(good.begin(), good.begin() + 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the flips and boxes of the previous case are cleared and
        // its file is removed; otherwise "missing" could find an old archive.
        test::reset();
        folder_.remove("gfx.dat");
        if (c.present) {
            folder_.write("gfx.dat", c.bytes);
        }
        WatchedGame game;
        EXPECT_EQ(game.run(), kit::S_OK);
        EXPECT_EQ(test::flip_count(), 0);
        EXPECT_FALSE(test::run_limit_reached());
        EXPECT_TRUE(test::boxes().empty());
        EXPECT_EQ(game.image_store(), nullptr);  // released again by the destroy hook
        // Unlike a normal close, which writes korvanes.cfg, a failed start must leave no settings
        // behind.
        EXPECT_FALSE(settings_written());
    }
}

}  // namespace
