// Stylus taps, a key list and the end of a swap, for the input tests.
#pragma once

#include <cstdint>

#include "kit/graphics.h"
#include "kit/surface.h"
#include "layout/screen_layout.h"
#include "play/game_screen.h"

namespace play_test {

// Press and release at one point.
inline void tap(play::GameScreen& screen, std::int32_t x, std::int32_t y) {
    screen.stylus_down(x, y);
    screen.stylus_up(x, y);
}

// Up, down, left, right, start and three action keys, as a device lists them.
inline kit::KeyList test_keys() {
    return {{0x26, 0x28, 0x25, 0x27, 0x0D, 0xC1, 0xC2, 0xC3}};
}

// Runs the frames of the swap the input started until it stands (the removal begins) or has
// gone back (play is ready again): true when it stands.
inline bool finish_swap(play::GameScreen& screen) {
    const layout::ScreenLayout& l = layout::game_layout();
    kit::Surface back(l.screen_width, l.screen_height, false);
    for (std::int32_t i = 0;
         i < 20 && screen.state == play::STATE_BUSY && screen.sequence == play::SEQ_SWAP; ++i) {
        screen.process_frame(&back);
    }
    return screen.state == play::STATE_BUSY && screen.sequence == play::SEQ_REMOVE;
}

}  // namespace play_test
