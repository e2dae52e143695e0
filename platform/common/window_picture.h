// The handheld's 16-bit screen in a desktop window's 32-bit pixels: written at the fit, each
// screen pixel a scale x scale block, and only the parts that changed since the last frame, so
// that a frame that moves a sparkle costs a sparkle rather than the whole window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/screen_fit.h"

namespace plat {

// Pixels of a rectangle, right and bottom excluded.
struct PixelRect {
    int left, top, right, bottom;
    bool operator==(const PixelRect&) const = default;
};

// The screen's pixels: packed RGB565 rows, top to bottom.
struct ScreenPixels {
    const std::uint16_t* pixels;
    int width, height;
};

// A window pixel of 32 bits with a byte for each channel at these bit positions, and bits that
// are always set (an opaque alpha). Each channel widens by repeating its top bits, so white
// stays white.
struct WindowFormat {
    int red_shift, green_shift, blue_shift;
    std::uint32_t fixed_bits;
};

struct WindowPixels {
    std::uint8_t* base;  // the top-left pixel
    int width, height;
    int pitch;  // bytes from a row to the next
    WindowFormat format;
};

// The window pixel that shows a screen pixel.
std::uint32_t window_pixel(std::uint16_t screen_pixel, WindowFormat format);

// Writes the part of the screen inside `part` into the window at the fit. What falls outside
// the window is left out: the fit is one that fit_screen gives, so a cut picture is at scale 1.
void draw_screen_part(const ScreenPixels& screen, const PixelRect& part, const ScreenFit& fit,
                      const WindowPixels& window);

// The frame last shown, kept to tell which parts of the next one differ from it.
class ShownFrame {
  public:
    // The parts of `screen` that differ from the frame last shown, in rows top to bottom; the
    // whole screen when none is known. `screen` is then the frame last shown.
    const std::vector<PixelRect>& take_changes(const ScreenPixels& screen);
    // The window no longer shows the frame: the next one is new in every part.
    void forget() { known_ = false; }

  private:
    std::vector<std::uint16_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool known_ = false;
    std::vector<PixelRect> changes_;
};

}  // namespace plat
