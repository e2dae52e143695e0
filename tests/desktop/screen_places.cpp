/*
 * Turns the layout's numbers into rectangles and points in the screen's own pixels, before any
 * window scale or margin.
 */
#include "tests/desktop/screen_places.h"

namespace desktop_test {

const layout::ScreenLayout& screen() {
    return layout::game_layout();
}

int window_scale() {
    // Whole-number division: a width of 240 gives 2, and 480 or more gives 1.
    return screen().screen_width < 480 ? 480 / screen().screen_width : 1;
}

Point spot(const layout::LayoutRect& r, Spot where) {
    switch (where) {
        case Spot::TOP_LEFT:
            return {r.x + 1, r.y + 1};
        case Spot::BOTTOM_RIGHT:
            return {r.x + r.w - 2, r.y + r.h - 2};
        default:
            return {r.x + r.w / 2, r.y + r.h / 2};
    }
}

layout::LayoutRect button_rect(std::int32_t button) {
    const layout::ScreenLayout& l = screen();
    return {l.button_x[button], l.button_y, l.button_width, l.button_height};
}

// Kinds count from 1 and the tables from 0. The button's place is relative to its box, so the
// box's corner is added.
layout::LayoutRect box_button_rect(std::int32_t kind, std::int32_t button) {
    const layout::ScreenLayout& l = screen();
    const layout::LayoutRect& b = l.box_buttons[kind - 1][button];
    return {l.box_x[kind - 1] + b.x, l.box_top + b.y, b.w, b.h};
}

}  // namespace desktop_test
