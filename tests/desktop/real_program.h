// The fixture of the tests that run a real program on an X screen: the program started with a
// settings file, the player at its window, and the steps of play the tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/desktop/expected_pictures.h"
#include "tests/desktop/program_run.h"
#include "tests/desktop/saved_game.h"
#include "tests/desktop/screen_places.h"
#include "tests/desktop/window_player.h"
#include "tests/desktop/x_screen.h"

namespace desktop_test {

// Bounds of the waits; each ends as soon as what it waits for is there. The start includes
// loading (slow under the sanitizers); a step is one change of what the screen shows.
constexpr milliseconds START_LIMIT(60000);
constexpr milliseconds STEP_LIMIT(20000);
constexpr milliseconds PROBE_LIMIT(3000);

// How many times the tests that look for rare misses go round; KORV_DESKTOP_REPEAT sets it.
int repeats(int usual);

class RealProgram : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The program started with these settings; the player at its window once it is mapped.
    ::testing::AssertionResult start(const Bytes& settings, bool window_manager = false);
    ProgramRun& program() { return *program_; }
    WindowPlayer& player() { return *player_; }
    XScreen& x() { return *x_; }
    ExpectedPictures& expected() { return *expected_; }

    void tap(const layout::LayoutRect& r, Spot where = Spot::MIDDLE);
    // Pressed until the window shows the button held, then released.
    ::testing::AssertionResult click_button(std::int32_t button, const Bytes& settings,
                                            Spot where = Spot::MIDDLE);
    // The first mode picked from the menu: its saved game continued.
    ::testing::AssertionResult continue_game(const Bytes& settings, Spot where = Spot::MIDDLE);
    // The menu button, pressed until the game has stopped moving and takes it, then the menu.
    ::testing::AssertionResult back_to_menu(const Bytes& settings);
    // One swap as the tap mode takes it; tap mode 0 is the keys.
    void swap(const Move& move, std::int32_t tap_mode);
    // Resized to the screen at this scale, with a margin of (extra_w, extra_h) around it.
    void resize(int scale, int extra_w, int extra_h);

  private:
    std::unique_ptr<ExpectedPictures> expected_;
    std::unique_ptr<XScreen> x_;
    std::unique_ptr<ProgramRun> program_;
    std::unique_ptr<WindowPlayer> player_;
};

}  // namespace desktop_test
