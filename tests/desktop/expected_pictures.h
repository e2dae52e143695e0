// What a real program's window must show, drawn by the same game over the headless backend in
// the same state: the frame, and which of its pixels count. Pixels that hang on what the state
// leaves open (the board under a box, the clock, the menu's sparkles) are found by drawing the
// state again with those things changed, and do not count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/surface.h"
#include "tests/support/temp_folder.h"

namespace desktop_test {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    std::vector<std::uint8_t> counts;  // 1 where the window must show the pixel
};

class ReferenceApp;

class ExpectedPictures {
  public:
    ExpectedPictures();
    ~ExpectedPictures();
    ExpectedPictures(const ExpectedPictures&) = delete;
    ExpectedPictures& operator=(const ExpectedPictures&) = delete;

    bool ready() const { return back_ != nullptr; }

    Picture splash();
    Picture main_menu();
    // The options page as the settings fill it, with this tap mode chosen.
    Picture options(const Bytes& settings, std::int32_t tap_mode);
    // The saved game of the first mode in the settings, picked from the menu: the box that
    // asks whether to continue it, then the game continued.
    Picture resume_box(const Bytes& settings);
    Picture board(const Bytes& settings);
    // One of the four buttons held down in that game, and what the help and exit buttons open.
    Picture lit_button(const Bytes& settings, std::int32_t button);
    Picture help_page(const Bytes& settings);
    Picture exit_box(const Bytes& settings);

  private:
    enum class Step { BOX, BOARD, HELD, HELP, EXIT };
    // The state drawn over the board the settings hold and, when any_board, over boards,
    // scores and clocks it does not: only what all of them share counts.
    Picture game(const std::string& name, const Bytes& settings, Step step, std::int32_t button,
                 bool any_board);
    void reach(const Bytes& settings, int variant, Step step, std::int32_t button);
    void use_settings(const Bytes& settings);
    void draw_game();
    Picture frame(const std::string& name) const;

    testkit::TempFolder folder_;
    std::unique_ptr<ReferenceApp> app_;
    kit::Surface* back_ = nullptr;
};

}  // namespace desktop_test
