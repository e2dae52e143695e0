// The whole program, headless, from its start to the exit item: the splash, the menu, the
// options changed and left, a game started and left for the menu again, and the program ended
// from the menu, with korvanes.cfg holding what the options page set and no game to resume.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "play/game_screen.h"
#include "tests/menu/menu_app.h"

namespace menu_test {
namespace {

namespace test = plat::test;

// The game noting when its splash phase ends.
class RunApp : public MenuApp {
  public:
    kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t flags) override {
        const kit::Result result = GameApp::step_frame(back_buffer, flags);
        if (running_ != 0 && running_flip < 0) {
            running_flip = test::flip_count();
            running_tick = static_cast<std::int64_t>(plat::tick_count() - splash_start_);
        }
        return result;
    }
    int running_flip = -1;
    std::int64_t running_tick = -1;
};

using WholeRun = ProgramFolder;

void tap(const layout::LayoutRect& r) {
    test::post_now(test::stylus_down(r.x + r.w / 2, r.y + r.h / 2));
    test::post_now(test::stylus_up(r.x + r.w / 2, r.y + r.h / 2));
}

TEST_F(WholeRun, FromTheSplashThroughTheOptionsAndAGameToTheExitItem) {
    const layout::ScreenLayout& screen = layout::game_layout();
    RunApp app;
    std::map<int, std::function<void()>> script;  // by frames after the splash
    script[2] = [&] {
        EXPECT_TRUE(app.menu_screen()->is_active());
        EXPECT_EQ(app.menu_screen()->page, shell::MENU_PAGE_MAIN);
        EXPECT_TRUE(app.music_playing());
        tap(screen.menu_items[4]);
    };
    script[4] = [&] {
        EXPECT_EQ(app.menu_screen()->page, shell::MENU_PAGE_OPTIONS);
        tap(screen.option_items[0]);  // music down
        tap(screen.option_items[3]);  // sound up
        tap(screen.option_items[3]);
        tap(screen.option_items[4]);  // tap mode 1
        tap(screen.option_items[7]);  // detail down
    };
    script[6] = [&] { tap(screen.option_items[9]); };
    script[8] = [&] {
        EXPECT_EQ(app.menu_screen()->page, shell::MENU_PAGE_MAIN);
        tap(screen.menu_items[1]);  // action lines
    };
    script[10] = [&] {
        EXPECT_FALSE(app.menu_screen()->is_active()) << "the play screen takes the frames";
        EXPECT_FALSE(app.music_playing());
        EXPECT_EQ(app.game_screen()->mode, 2);
        EXPECT_EQ(app.game_screen()->sequence, play::SEQ_LEVEL_INTRO);
        app.store_resume_mode(2);  // whatever the game might have named
    };
    script[14] = [&] { app.return_to_menu(); };
    script[16] = [&] {
        EXPECT_TRUE(app.menu_screen()->is_active());
        EXPECT_EQ(app.menu_screen()->page, shell::MENU_PAGE_MAIN);
        EXPECT_EQ(app.menu_screen()->highlight, -1);
        EXPECT_TRUE(app.music_playing());
        tap(screen.menu_items[5]);
    };
    int steps_run = 0;
    test::set_on_flip([&](int flip, const std::uint16_t*, int width, int height) {
        EXPECT_EQ(width, screen.screen_width);
        EXPECT_EQ(height, screen.screen_height);
        if (app.running_flip < 0) {
            return;
        }
        const auto step = script.find(flip - app.running_flip);
        if (step != script.end()) {
            step->second();
            ++steps_run;
        }
    });
    test::set_run_limits(400, 60000);

    Bytes settings(SETTINGS_SIZE, 0);
    const std::int32_t before[4] = {2, 3, 2, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        put_le32(&settings, OPTIONS_OFFSET + 4 * k, before[k]);
    }
    write_file("korvanes.cfg", settings);
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_FALSE(test::run_limit_reached());
    EXPECT_EQ(steps_run, static_cast<int>(script.size()));
    EXPECT_GE(app.running_tick, 3000);
    EXPECT_EQ(app.quit_requests, 1);

    const std::int32_t expected[4] = {4, 2, 1, 1};
    const Bytes file = read_file("korvanes.cfg");
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(le32(file, OPTIONS_OFFSET + 4 * k), expected[k]) << k;
    }
    EXPECT_EQ(le32(file, RESUME_OFFSET), 0);
}

}  // namespace
}  // namespace menu_test
