/*
 * Plays at the program's window and judges what it shows. Points given in screen pixels pass
 * through fit_of, which finds the scale and margins for the window's present size, and go on to
 * XScreen as window pixels. In the other direction, showing captures the window into last_ and
 * compares it with an expected picture through the same fit; sees repeats that until a limit, and
 * shows writes last_ and the expected picture to files when the limit passes.
 */
#include "tests/desktop/window_player.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/desktop/screen_places.h"

namespace desktop_test {
namespace {

// A 565 pixel as the window shows it: each channel widened by repeating its top bits.
std::uint32_t widened(std::uint16_t p) {
    // Full red, 0xF800, has r = 31 and becomes 0xFF0000; a half red of 16 becomes 128 | 4 = 132.
    const std::uint32_t r = p >> 11;
    const std::uint32_t g = (p >> 5) & 63;
    const std::uint32_t b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

void write_ppm(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& rgb) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (const std::uint32_t p : rgb) {
        const char bytes[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                               static_cast<char>(p)};
        out.write(bytes, 3);
    }
}

// The picture as the window should show it at this size; pixels that do not count are grey.
std::vector<std::uint32_t> as_window(const Picture& picture, int width, int height) {
    // The margins keep the 0 that the vector is filled with, which is black.
    const Fit fit = fit_of(width, height, picture.width, picture.height);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0);
    for (int wy = 0; wy < height; ++wy) {
        for (int wx = 0; wx < width; ++wx) {
            const int x = wx - fit.left;
            const int y = wy - fit.top;
            if (x >= 0 && y >= 0 && x < picture.width * fit.scale &&
                y < picture.height * fit.scale) {
                const std::size_t i =
                    static_cast<std::size_t>((y / fit.scale) * picture.width + x / fit.scale);
                out[static_cast<std::size_t>(wy) * width + wx] =
                    picture.counts[i] != 0 ? widened(picture.pixels[i]) : 0x808080;
            }
        }
    }
    return out;
}

}  // namespace

// A 510x690 window with a 240x320 screen gives scale 2 and margins of 15 and 25. A window smaller
// than the screen still gets scale 1, and its margins may then be negative.
Fit fit_of(int window_width, int window_height, int screen_width, int screen_height) {
    const int scale =
        std::max(1, std::min(window_width / screen_width, window_height / screen_height));
    return {scale, (window_width - screen_width * scale) / 2,
            (window_height - screen_height * scale) / 2};
}

WindowPlayer::WindowPlayer(XScreen* x, Window window, const std::string& name)
    : x_(x), window_(window), name_(name) {}

// Asked of the server on each call, so that points stay right after a resize.
Fit WindowPlayer::fit() const {
    int width = 0;
    int height = 0;
    x_->size_of(window_, &width, &height);
    return fit_of(width, height, screen().screen_width, screen().screen_height);
}

// With scale 2 and a left margin of 15, screen column 10 covers window columns 35 and 36, and the
// result is 36.
void WindowPlayer::window_point(int x, int y, int* wx, int* wy) const {
    const Fit f = fit();
    *wx = f.left + x * f.scale + f.scale / 2;
    *wy = f.top + y * f.scale + f.scale / 2;
}

void WindowPlayer::press(int x, int y) {
    int wx = 0;
    int wy = 0;
    window_point(x, y, &wx, &wy);
    x_->press(window_, wx, wy);
}

void WindowPlayer::release(int x, int y) {
    int wx = 0;
    int wy = 0;
    window_point(x, y, &wx, &wy);
    x_->release(window_, wx, wy);
}

void WindowPlayer::tap(int x, int y) {
    press(x, y);
    release(x, y);
}

// From 10 to 30 the pointer stops at 15, 20, 25 and 30, so the program gets motion while the
// button is held.
void WindowPlayer::drag(int x1, int y1, int x2, int y2) {
    press(x1, y1);
    constexpr int STEPS = 4;
    for (int i = 1; i <= STEPS; ++i) {
        int wx = 0;
        int wy = 0;
        window_point(x1 + (x2 - x1) * i / STEPS, y1 + (y2 - y1) * i / STEPS, &wx, &wy);
        x_->move_to(window_, wx, wy);
    }
    release(x2, y2);
}

bool WindowPlayer::showing(const Picture& picture) {
    if (!x_->capture(window_, &last_)) {
        return false;
    }
    // The fit comes from the captured image's own size, so a resize after the capture cannot upset
    // the comparison.
    const Fit f = fit_of(last_.width, last_.height, picture.width, picture.height);
    for (int wy = 0; wy < last_.height; ++wy) {
        const std::uint32_t* row = last_.pixels.data() + static_cast<std::size_t>(wy) * last_.width;
        const int y = wy - f.top;
        for (int wx = 0; wx < last_.width; ++wx) {
            const int x = wx - f.left;
            const bool on_picture =
                x >= 0 && y >= 0 && x < picture.width * f.scale && y < picture.height * f.scale;
            if (!on_picture) {
                if (row[wx] != 0) {
                    return false;  // the margins are black
                }
                continue;
            }
            const std::size_t i =
                static_cast<std::size_t>((y / f.scale) * picture.width + x / f.scale);
            // Pixels whose count is 0 may hold anything; the others must match exactly.
            if (picture.counts[i] != 0 && row[wx] != widened(picture.pixels[i])) {
                return false;
            }
        }
    }
    return true;
}

bool WindowPlayer::sees(const Picture& picture, milliseconds limit) {
    return wait_until(limit, [&] { return showing(picture); });
}

::testing::AssertionResult WindowPlayer::shows(const Picture& picture, milliseconds limit) {
    if (sees(picture, limit)) {
        return ::testing::AssertionSuccess();
    }
    const std::string folder = std::string(KORV_BINARY_DIR) + "/desktop-actual";
    std::filesystem::create_directories(folder);
    const std::string stem = folder + "/" + name_ + "_" + picture.name;
    // A failed capture leaves last_ as it was, so this is the latest picture that could be taken.
    // With none at all there is nothing to write.
    if (last_.width > 0) {
        write_ppm(stem + "_window.ppm", last_.width, last_.height, last_.pixels);
        write_ppm(stem + "_expected.ppm", last_.width, last_.height,
                  as_window(picture, last_.width, last_.height));
    }
    return ::testing::AssertionFailure()
           << "the window did not show " << picture.name << " within " << limit.count() << " ms ("
           << last_.width << "x" << last_.height << "); see " << stem << "_*.ppm";
}

}  // namespace desktop_test
