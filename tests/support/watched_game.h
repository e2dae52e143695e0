// The whole game run over the headless backend: the game noting the frame and the moment in
// which its splash phase ends, and a fixture that gives it a program folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"

namespace testkit {

class WatchedGame : public shell::GameApp {
  public:
    WatchedGame() : GameApp(shell::game_config(plat::program_instance())) {}

    kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t flags) override {
        const kit::Result result = GameApp::step_frame(back_buffer, flags);
        if (running_ != 0 && running_flip < 0) {
            running_flip = plat::test::flip_count();
            running_tick = plat::tick_count();
            ms_after_splash = static_cast<std::int64_t>(running_tick - splash_start_);
        }
        return result;
    }

    int running_flip = -1;              // the flip count when the splash phase ended
    std::uint32_t running_tick = 0;     // the tick count then
    std::int64_t ms_after_splash = -1;  // milliseconds after the splash began
};

// A fresh backend and a program folder whose gfx.dat holds only a splash of one colour; the
// run is closed once it passes its limits.
class SplashOnlyGame : public ::testing::Test {
  protected:
    SplashOnlyGame(int max_flips, std::uint32_t max_ms) : max_flips_(max_flips), max_ms_(max_ms) {}

    void SetUp() override {
        plat::test::reset();
        plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.path().c_str());
        plat::test::set_run_limits(max_flips_, max_ms_);
        const layout::ScreenLayout& screen = layout::game_layout();
        folder_.write("gfx.dat",
                      splash_only_archive(screen.screen_width, screen.screen_height, SPLASH_RGB));
    }
    void TearDown() override { plat::test::reset_files(); }

    static constexpr std::uint32_t SPLASH_RGB = 0x204080u;
    TempFolder folder_;

  private:
    int max_flips_;
    std::uint32_t max_ms_;
};

}  // namespace testkit
