// The screen as the desktop window shows it: every window pixel against a plain reference
// (the screen pixel under it through the fit, each channel widened by repeating its top bits),
// at each scale, cut or with margins, and after frames that change only parts of the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/common/screen_fit.h"
#include "platform/common/window_picture.h"

namespace {

using plat::PixelRect;
using plat::ScreenFit;
using plat::WindowFormat;

// Fills a window before drawing. No drawn pixel can equal it: XRGB pixels have a top byte of 0,
// ABGR pixels have 0xFF there, and RGBA pixels end in 0xFF, while this ends in 0x0F. A pixel that
// still holds it was therefore not written.
constexpr std::uint32_t UNTOUCHED = 0x5A3C1E0Fu;
// In order: the shifts of red, green and blue within the 32-bit value, then the bits set in every
// pixel.
constexpr WindowFormat XRGB = {16, 8, 0, 0};
constexpr WindowFormat ABGR = {0, 8, 16, 0xFF000000u};
constexpr WindowFormat RGBA = {24, 16, 8, 0xFFu};  // a format written pixel by pixel

// Needs bits from 4 to 8, or a shift count goes negative. For 5 bits, 22 (10110) gives 22 << 3 =
// 176 and 22 >> 2 = 5, together 181 (10110101); 31 gives 248 + 7 = 255, so full strength stays
// full.
std::uint32_t widen(std::uint32_t value, int bits) {
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// Takes the pixel as 5 bits of red, 6 of green and 5 of blue from the top down. 0x07E0 has green
// 63, which widens to 255; in RGBA that is 0x00FF0000, and the fixed bits make it 0x00FF00FF.
std::uint32_t reference_pixel(std::uint16_t p, WindowFormat format) {
    const std::uint32_t red = widen(p >> 11, 5);
    const std::uint32_t green = widen((p >> 5) & 63, 6);
    const std::uint32_t blue = widen(p & 31, 5);
    return format.fixed_bits | (red << format.red_shift) | (green << format.green_shift) |
           (blue << format.blue_shift);
}

struct Screen {
    int width, height;
    std::vector<std::uint16_t> pixels;
    // Points into this screen's own vector, so the view holds while the screen lives and the
    // vector is not resized.
    plat::ScreenPixels view() const { return {pixels.data(), width, height}; }
};

// Keeps the low 16 bits of each draw. The generator moves on with each pixel, so the order of
// calls decides what later screens hold.
Screen random_screen(int width, int height, std::mt19937* random) {
    Screen s{width, height, std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height)};
    for (std::uint16_t& p : s.pixels) {
        p = static_cast<std::uint16_t>((*random)());
    }
    return s;
}

// Window pixels whose rows are longer than the window, so that a pitch taken for the width
// shows.
struct Window {
    Window(int w, int h, WindowFormat f)
        : width(w),
          height(h),
          pitch_pixels(w + 3),
          format(f),
          pixels(static_cast<std::size_t>(pitch_pixels) * h, UNTOUCHED) {}
    plat::WindowPixels view() {
        // The pitch is passed in bytes, four to a pixel: a window 401 wide has rows of 404 pixels,
        // or 1616 bytes.
        return {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, pitch_pixels * 4,
                format};
    }
    // Takes x up to pitch_pixels - 1, so that the padding can be read too.
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * pitch_pixels + x];
    }
    // pitch_pixels has to be declared before pixels: members are initialised in this order, and
    // the size of the vector is worked out from it.
    int width, height, pitch_pixels;
    WindowFormat format;
    std::vector<std::uint32_t> pixels;
};

// Every window pixel, the padding of each row included, against the reference; the first
// mismatch is reported.
::testing::AssertionResult shows(const Window& window, const Screen& screen, const ScreenFit& fit) {
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.pitch_pixels; ++x) {
            // Stays the expected value for the padding and for window pixels outside the fit, so a
            // draw that writes into the margins fails as well.
            std::uint32_t expected = UNTOUCHED;
            if (x < window.width) {
                // The position comes from the platform's own screen_point; the colour is worked
                // out independently in reference_pixel.
                const plat::ScreenPoint p =
                    plat::screen_point(fit, screen.width, screen.height, x, y);
                if (p.inside) {
                    expected = reference_pixel(
                        screen.pixels[static_cast<std::size_t>(p.y) * screen.width + p.x],
                        window.format);
                }
            }
            const std::uint32_t got = window.at(x, y);
            if (got != expected) {
                return ::testing::AssertionFailure()
                       << "window pixel (" << x << ", " << y << ") is 0x" << std::hex << got
                       << ", not 0x" << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void draw_whole(const Screen& screen, const ScreenFit& fit, Window* window) {
    plat::draw_screen_part(screen.view(), {0, 0, screen.width, screen.height}, fit, window->view());
}

TEST(WindowPicture, EveryColourWidensByRepeatingItsTopBits) {
    // 256 x 256 is 65536, so each 16-bit value appears exactly once.
    Screen all{256, 256, std::vector<std::uint16_t>(65536)};
    for (std::size_t i = 0; i < all.pixels.size(); ++i) {
        all.pixels[i] = static_cast<std::uint16_t>(i);
    }
    for (const WindowFormat format : {XRGB, ABGR, RGBA}) {
        Window window(256, 256, format);
        draw_whole(all, {1, 0, 0}, &window);
        EXPECT_TRUE(shows(window, all, {1, 0, 0})) << "red at bit " << format.red_shift;
    }
    // Literal values, which do not depend on widen() and so also guard against a mistake shared
    // with the reference. 0x001F in ABGR is blue 255 at bit 16 plus the fixed top byte:
    // 0xFFFF0000.
    EXPECT_EQ(plat::window_pixel(0xFFFF, XRGB), 0x00FFFFFFu);
    EXPECT_EQ(plat::window_pixel(0xF800, XRGB), 0x00FF0000u);
    EXPECT_EQ(plat::window_pixel(0x001F, ABGR), 0xFFFF0000u);
    EXPECT_EQ(plat::window_pixel(0x0000, ABGR), 0xFF000000u);
    EXPECT_EQ(plat::window_pixel(0x07E0, RGBA), 0x00FF00FFu);
}

TEST(WindowPicture, EachScaleMarginAndCutShowsTheScreenAsTheFitPlacesIt) {
    struct Case {
        const char* name;
        int screen_w, screen_h, window_w, window_h;
        int scale;
    };
    // In each row the scale is the smaller whole quotient of window by screen, and at least 1. For
    // 240x320 in 731x975 both quotients are 3, leaving margins of 731 - 720 = 11 and 975 - 960 =
    // 15 pixels.
    const Case cases[] = {
        {"480x640 at its own size", 480, 640, 480, 640, 1},
        {"240x320 doubled", 240, 320, 480, 640, 2},
        {"480x640 doubled, black around it", 480, 640, 1001, 1283, 2},
        {"240x320 three times, odd margins", 240, 320, 731, 975, 3},
        {"a window too small: the middle, cut", 480, 640, 401, 599, 1},
        {"rows that end between eight pixels, once", 37, 5, 40, 9, 1},
        {"and twice", 37, 5, 80, 12, 2},
        {"and three times", 37, 5, 111, 15, 3},
        {"and four times", 37, 5, 150, 21, 4},
        {"cut narrower than eight pixels", 13, 7, 10, 5, 1},
    };
    std::mt19937 random(21);
    for (const Case& c : cases) {
        const Screen screen = random_screen(c.screen_w, c.screen_h, &random);
        const ScreenFit fit = plat::fit_screen(c.window_w, c.window_h, c.screen_w, c.screen_h);
        ASSERT_EQ(fit.scale, c.scale) << c.name;
        for (const WindowFormat format : {XRGB, ABGR, RGBA}) {
            // A fresh window for each format, so nothing drawn in the previous one can pass for
            // this one's output.
            Window window(c.window_w, c.window_h, format);
            draw_whole(screen, fit, &window);
            EXPECT_TRUE(shows(window, screen, fit)) << c.name;
        }
    }
}

// Taking the changes also makes this screen the one later calls compare with, so a second call on
// the same pixels gives nothing.
std::vector<PixelRect> changes_of(plat::ShownFrame* shown, const Screen& screen) {
    return shown->take_changes(screen.view());
}

std::string text(const std::vector<PixelRect>& rects) {
    std::string out;
    for (const PixelRect& r : rects) {
        out += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + "} ";
    }
    return out;
}

TEST(ShownFrame, GivesOnlyWhatChangedSinceTheFrameLastShown) {
    std::mt19937 random(7);
    Screen screen = random_screen(480, 640, &random);
    plat::ShownFrame shown;
    const std::vector<PixelRect> whole = {{0, 0, 480, 640}};
    EXPECT_EQ(changes_of(&shown, screen), whole) << "the first frame";
    EXPECT_TRUE(changes_of(&shown, screen).empty()) << "the same frame again";

    // Has the row length of 480 built in, so it fits this screen and not the smaller one below.
    auto pixel = [&screen](int x, int y) -> std::uint16_t& {
        return screen.pixels[static_cast<std::size_t>(y) * 480 + x];
    };
    // One flipped low bit must be enough. Right and bottom lie one past the last pixel, hence 480
    // and 640.
    pixel(479, 639) ^= 1;
    EXPECT_EQ(changes_of(&shown, screen), (std::vector<PixelRect>{{479, 639, 480, 640}}))
        << "the last pixel";
    // The first two changes share one bounding box: left 3, top 10, right 200 + 1, bottom 14 + 1.
    // The third, far below, gets its own, and the parts are expected from top to bottom.
    pixel(3, 10) ^= 0x8000;
    pixel(200, 14) ^= 0x0400;  // a few rows on: the same part
    pixel(0, 300) ^= 1;
    EXPECT_EQ(changes_of(&shown, screen),
              (std::vector<PixelRect>{{3, 10, 201, 15}, {0, 300, 1, 301}}))
        << text(changes_of(&shown, screen));
    pixel(5, 5) ^= 1;
    pixel(5, 5) ^= 1;  // changed and changed back before the frame: nothing to show
    EXPECT_TRUE(changes_of(&shown, screen).empty());

    shown.forget();
    EXPECT_EQ(changes_of(&shown, screen), whole) << "after forget";
    Screen smaller = random_screen(240, 320, &random);
    EXPECT_EQ(changes_of(&shown, smaller), (std::vector<PixelRect>{{0, 0, 240, 320}}))
        << "a screen of another size";
}

// A window kept from frame to frame and given only the changed parts shows, after every
// frame, exactly what a whole redraw shows.
TEST(ShownFrame, ChangedPartsAloneKeepTheWindowExact) {
    struct Case {
        int screen_w, screen_h, window_w, window_h;
    };
    // In turn: the screen at its own size, doubled, three times with margins of 5 and 10 pixels,
    // and cut.
    const Case cases[] = {
        {480, 640, 480, 640}, {240, 320, 480, 640}, {240, 320, 725, 970}, {480, 640, 450, 600}};
    for (const Case& c : cases) {
        std::mt19937 random(static_cast<unsigned>(c.window_w));
        Screen screen = random_screen(c.screen_w, c.screen_h, &random);
        const ScreenFit fit = plat::fit_screen(c.window_w, c.window_h, c.screen_w, c.screen_h);
        // Made once per case, outside the frame loop, so a change that take_changes misses leaves
        // an old pixel behind for shows() to find.
        Window window(c.window_w, c.window_h, XRGB);
        plat::ShownFrame shown;
        // Frame 0 has no patches but must still paint the whole screen, as nothing was shown
        // before; every fifth frame after it changes nothing.
        for (int frame = 0; frame < 40; ++frame) {
            // A few patches of new pixels, from a single pixel to a wide band, edges included.
            const int patches = frame % 5;
            for (int i = 0; i < patches; ++i) {
                // The fourth patch may be as wide as the screen; the others are at most 30 pixels
                // wide.
                const int w = 1 + static_cast<int>(random() % (i == 3 ? c.screen_w : 30));
                const int h = 1 + static_cast<int>(random() % 20);
                // The + 1 lets a patch touch the right edge and keeps the divisor above zero when
                // w is the full width.
                const int x0 = static_cast<int>(random() % (c.screen_w - w + 1));
                const int y0 = static_cast<int>(random() % (c.screen_h - h + 1));
                for (int y = y0; y < y0 + h; ++y) {
                    for (int x = x0; x < x0 + w; ++x) {
                        screen.pixels[static_cast<std::size_t>(y) * c.screen_w + x] =
                            static_cast<std::uint16_t>(random());
                    }
                }
            }
            for (const PixelRect& part : shown.take_changes(screen.view())) {
                plat::draw_screen_part(screen.view(), part, fit, window.view());
            }
            // Stops at the first wrong frame, since later ones would inherit its pixels.
            ASSERT_TRUE(shows(window, screen, fit))
                << c.screen_w << "x" << c.screen_h << " in " << c.window_w << "x" << c.window_h
                << ", frame " << frame;
        }
    }
}

}  // namespace
