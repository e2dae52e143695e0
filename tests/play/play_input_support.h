// Stylus taps, a key list and the end of a swap, for the input tests.
#pragma once

#include <cstdint>

#include "kit/graphics.h"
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

// Judges the swap the input started, as its last swap frame does: true when it stands.
inline bool finish_swap(play::GameScreen& screen) {
    return screen.try_swap(screen.picked_x, screen.picked_y, screen.partner_x, screen.partner_y) ==
           1;
}

}  // namespace play_test
