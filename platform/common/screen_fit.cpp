/*
 * Works out where a scaled, centred screen lies in a window, and turns window points back into
 * screen pixels with that same placement.
 */
#include "platform/common/screen_fit.h"

#include <algorithm>

namespace plat {
namespace {

// Rounds toward minus infinity, so points left of or above the picture stay outside it.
int floor_divide(int value, int divisor) {
    const int quotient = value / divisor;
    // For -1 over 2 the quotient is 0 with a remainder, so the result is -1, not pixel 0.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

ScreenFit fit_screen(int window_width, int window_height, int screen_width, int screen_height) {
    if (screen_width <= 0 || screen_height <= 0) {
        return {1, 0, 0};
    }
    // A 1000 by 1400 window and a 480 by 640 screen give factor 2, left 20 and top 60.
    const int scale =
        std::max(1, std::min(window_width / screen_width, window_height / screen_height));
    return {scale, (window_width - screen_width * scale) / 2,
            (window_height - screen_height * scale) / 2};
}

ScreenPoint screen_point(const ScreenFit& fit, int screen_width, int screen_height, int x, int y) {
    const int scale = std::max(1, fit.scale);
    const int sx = floor_divide(x - fit.left, scale);
    const int sy = floor_divide(y - fit.top, scale);
    const bool inside = sx >= 0 && sy >= 0 && sx < screen_width && sy < screen_height;
    // std::clamp needs an upper bound no lower than 0, even for an empty screen.
    return {std::clamp(sx, 0, std::max(0, screen_width - 1)),
            std::clamp(sy, 0, std::max(0, screen_height - 1)), inside};
}

}  // namespace plat
