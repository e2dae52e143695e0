// Where the things a player taps lie on the program's screen, and a point inside each.
#pragma once

#include <cstdint>

#include "layout/screen_layout.h"

namespace desktop_test {

const layout::ScreenLayout& screen();

// The program's own window shows its screen at this scale (the 240x320 screen doubled).
int window_scale();

// Inside a rectangle: its middle, or a pixel in from its top-left or bottom-right corner.
enum class Spot { MIDDLE, TOP_LEFT, BOTTOM_RIGHT };
struct Point {
    int x, y;
};
Point spot(const layout::LayoutRect& r, Spot where);
// One of the four buttons below the board, and a button of a message box of that kind.
layout::LayoutRect button_rect(std::int32_t button);
layout::LayoutRect box_button_rect(std::int32_t kind, std::int32_t button);

}  // namespace desktop_test
