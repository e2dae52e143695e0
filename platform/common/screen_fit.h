// How the handheld's screen sits in a desktop window of any size: scaled by the largest whole
// factor that fits, centred, the rest black; and window points mapped back to screen pixels.
#pragma once

namespace plat {

struct ScreenFit {
    int scale;  // at least 1
    int left;   // window position of the screen's top-left pixel; negative when it is cut
    int top;
};

// The largest whole factor at which the screen fits the window, at least 1 (a window too small
// even for that shows the screen's middle), centred in the window.
ScreenFit fit_screen(int window_width, int window_height, int screen_width, int screen_height);

struct ScreenPoint {
    int x, y;     // screen pixels, held to the screen's edges
    bool inside;  // the window point lies on the screen's picture
};

// The screen pixel under a window point.
ScreenPoint screen_point(const ScreenFit& fit, int screen_width, int screen_height, int x, int y);

}  // namespace plat
