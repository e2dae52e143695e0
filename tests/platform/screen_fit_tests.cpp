// The desktop window's placement of the handheld's screen, and points mapped back to it.
#include <gtest/gtest.h>

#include "platform/common/screen_fit.h"

namespace {

using plat::fit_screen;
using plat::screen_point;

TEST(ScreenFit, TakesTheLargestWholeFactorAndCentresIt) {
    struct Case {
        const char* name;
        int window_w, window_h, screen_w, screen_h;
        int scale, left, top;
    };
    // The scale is the smaller whole quotient of the two sides, but at least 1, and each margin is
    // half of what is left. For 3000x700 and 240x320 the quotients are 12 and 2, so the scale is
    // 2, left is (3000 - 480) / 2 = 1260 and top is (700 - 640) / 2 = 30. A window that is too
    // small gives negative margins: (400 - 480) / 2 = -40.
    const Case cases[] = {
        {"the screen's own size", 480, 640, 480, 640, 1, 0, 0},
        {"the small screen doubled", 480, 640, 240, 320, 2, 0, 0},
        {"wider: black on both sides", 800, 640, 480, 640, 1, 160, 0},
        {"almost twice: still once", 959, 1279, 480, 640, 1, 239, 319},
        {"twice exactly", 960, 1280, 480, 640, 2, 0, 0},
        {"maximised on a 1920x1080 desktop", 1920, 1050, 240, 320, 3, 600, 45},
        {"the height decides", 3000, 700, 240, 320, 2, 1260, 30},
        {"too small for once: the middle shows", 400, 600, 480, 640, 1, -40, -20},
    };
    for (const Case& c : cases) {
        const plat::ScreenFit fit = fit_screen(c.window_w, c.window_h, c.screen_w, c.screen_h);
        EXPECT_EQ(fit.scale, c.scale) << c.name;
        EXPECT_EQ(fit.left, c.left) << c.name;
        EXPECT_EQ(fit.top, c.top) << c.name;
    }
}

TEST(ScreenFit, MapsWindowPointsBackToScreenPixels) {
    const plat::ScreenFit fit = fit_screen(1920, 1050, 240, 320);  // scale 3 at (600, 45)
    struct Case {
        const char* name;
        int x, y;
        int sx, sy;
        bool inside;
    };
    // A point loses the margin and is divided by the scale: x 602 gives 2 / 3 = 0 and 603 gives 3
    // / 3 = 1. Each axis is held to the screen separately, so x 1320 gives 240, held to 239, while
    // y 100 still maps to 55 / 3 = 18.
    const Case cases[] = {
        {"top-left pixel", 600, 45, 0, 0, true},
        {"last window pixel of screen pixel 0", 602, 47, 0, 0, true},
        {"first of screen pixel 1", 603, 48, 1, 1, true},
        {"bottom-right pixel", 600 + 719, 45 + 959, 239, 319, true},
        {"one past the right edge", 600 + 720, 100, 239, 18, false},
        {"left of the picture, held to column 0", 599, 100, 0, 18, false},
        {"above the picture", 700, 0, 33, 0, false},
        {"far outside below", 5000, 5000, 239, 319, false},
    };
    for (const Case& c : cases) {
        const plat::ScreenPoint p = screen_point(fit, 240, 320, c.x, c.y);
        EXPECT_EQ(p.x, c.sx) << c.name;
        EXPECT_EQ(p.y, c.sy) << c.name;
        EXPECT_EQ(p.inside, c.inside) << c.name;
    }
}

TEST(ScreenFit, AnEmptyScreenMapsEverythingToItsCorner) {
    // A size of 0 can neither divide the window nor have a last pixel, so the scale stays 1 and
    // the point is held to 0.
    const plat::ScreenFit fit = fit_screen(100, 100, 0, 0);
    EXPECT_EQ(fit.scale, 1);
    const plat::ScreenPoint p = screen_point(fit, 0, 0, 50, 50);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_FALSE(p.inside);
}

}  // namespace
