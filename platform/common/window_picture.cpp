#include "platform/common/window_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {
namespace {

static_assert(std::endian::native == std::endian::little,
              "window pixels are put together from 16-bit halves, low half first");

// Eight screen pixels, eight halves of window pixels, or four whole window pixels.
using Lanes = std::uint16_t __attribute__((vector_size(16)));

// Changed bands fewer rows apart than this go to the window as one: each band is a request to the
// window system, and the rows between cost little to write again.
constexpr int JOIN_ROWS = 8;

// Four window pixels, held as the 16-bit halves of `four`, each written `Scale` times.
template <int Scale>
void store_widened(Lanes four, std::uint32_t* out) {
    if constexpr (Scale == 1) {
        std::memcpy(out, &four, sizeof four);
    } else if constexpr (Scale == 2) {
        const Lanes a = __builtin_shufflevector(four, four, 0, 1, 0, 1, 2, 3, 2, 3);
        const Lanes b = __builtin_shufflevector(four, four, 4, 5, 4, 5, 6, 7, 6, 7);
        std::memcpy(out, &a, sizeof a);
        std::memcpy(out + 4, &b, sizeof b);
    } else {
        static_assert(Scale == 3);
        const Lanes a = __builtin_shufflevector(four, four, 0, 1, 0, 1, 0, 1, 2, 3);
        const Lanes b = __builtin_shufflevector(four, four, 2, 3, 2, 3, 4, 5, 4, 5);
        const Lanes c = __builtin_shufflevector(four, four, 4, 5, 6, 7, 6, 7, 6, 7);
        std::memcpy(out, &a, sizeof a);
        std::memcpy(out + 4, &b, sizeof b);
        std::memcpy(out + 8, &c, sizeof c);
    }
}

void write_each(const std::uint16_t* in, int count, int scale, WindowFormat format,
                std::uint32_t* out) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t value = window_pixel(in[x], format);
        for (int k = 0; k < scale; ++k) {
            *out++ = value;
        }
    }
}

// A run of screen pixels, each `Scale` window pixels wide, in a format with green in bits 8-15,
// red and blue in bits 16-23 and 0-7 (RedHigh) or the other way round, and only the top byte
// fixed: the arithmetic of window_pixel on eight pixels at once in 16-bit lanes, the low halves
// (green and the low channel) and the high halves (the high channel and the top byte), then
// interleaved into window pixels.
template <bool RedHigh, int Scale>
void write_in_lanes(const std::uint16_t* in, int count, WindowFormat format, std::uint32_t* out) {
    const Lanes top = Lanes{} + static_cast<std::uint16_t>(format.fixed_bits >> 16);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        Lanes p;
        std::memcpy(&p, in + x, sizeof p);
        const Lanes red = ((p >> 8) & 0xF8) | (p >> 13);
        const Lanes green = ((p >> 3) & 0xFC) | ((p >> 9) & 3);
        const Lanes blue = ((p << 3) & 0xF8) | ((p >> 2) & 7);
        const Lanes low = (green << 8) | (RedHigh ? blue : red);
        const Lanes high = top | (RedHigh ? red : blue);
        store_widened<Scale>(__builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11),
                             out + x * Scale);
        store_widened<Scale>(__builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15),
                             out + (x + 4) * Scale);
    }
    write_each(in + x, count - x, Scale, format, out + x * Scale);
}

template <bool RedHigh>
void write_in_lanes_at(const std::uint16_t* in, int count, int scale, WindowFormat format,
                       std::uint32_t* out) {
    if (scale == 1) {
        write_in_lanes<RedHigh, 1>(in, count, format, out);
    } else if (scale == 2) {
        write_in_lanes<RedHigh, 2>(in, count, format, out);
    } else {
        write_in_lanes<RedHigh, 3>(in, count, format, out);
    }
}

// A run of screen pixels into one window row, each pixel `scale` window pixels wide.
void draw_run(const std::uint16_t* in, int count, int scale, WindowFormat format,
              std::uint32_t* out) {
    const bool lanes_fit = format.green_shift == 8 && (format.fixed_bits & 0xFFFFFFu) == 0 &&
                           format.red_shift + format.blue_shift == 16 &&
                           (format.red_shift == 0 || format.blue_shift == 0) && scale <= 3;
    if (lanes_fit && format.red_shift == 16) {
        write_in_lanes_at<true>(in, count, scale, format, out);
    } else if (lanes_fit) {
        write_in_lanes_at<false>(in, count, scale, format, out);
    } else {
        write_each(in, count, scale, format, out);
    }
}

// The first pixel at which two runs differ, and the end of the last difference, four pixels
// compared at a time; the runs are known to differ somewhere.
int first_difference(const std::uint16_t* a, const std::uint16_t* b, int count) {
    int x = 0;
    for (std::uint64_t wa = 0, wb = 0; x + 4 <= count; x += 4) {
        std::memcpy(&wa, a + x, sizeof wa);
        std::memcpy(&wb, b + x, sizeof wb);
        if (wa != wb) {
            break;
        }
    }
    while (a[x] == b[x]) {
        ++x;
    }
    return x;
}

int difference_end(const std::uint16_t* a, const std::uint16_t* b, int count) {
    int x = count;
    for (std::uint64_t wa = 0, wb = 0; x >= 4; x -= 4) {
        std::memcpy(&wa, a + x - 4, sizeof wa);
        std::memcpy(&wb, b + x - 4, sizeof wb);
        if (wa != wb) {
            break;
        }
    }
    while (a[x - 1] == b[x - 1]) {
        --x;
    }
    return x;
}

}  // namespace

std::uint32_t window_pixel(std::uint16_t screen_pixel, WindowFormat format) {
    const std::uint32_t red5 = screen_pixel >> 11;
    const std::uint32_t green6 = (screen_pixel >> 5) & 63;
    const std::uint32_t blue5 = screen_pixel & 31;
    const std::uint32_t red = (red5 << 3) | (red5 >> 2);
    const std::uint32_t green = (green6 << 2) | (green6 >> 4);
    const std::uint32_t blue = (blue5 << 3) | (blue5 >> 2);
    return (red << format.red_shift) | (green << format.green_shift) | (blue << format.blue_shift) |
           format.fixed_bits;
}

void draw_screen_part(const ScreenPixels& screen, const PixelRect& part, const ScreenFit& fit,
                      const WindowPixels& window) {
    const int scale = std::max(1, fit.scale);
    // Screen columns whose blocks lie inside the window, and screen rows of the part.
    int first_x = std::max(part.left, 0);
    int end_x = std::min(part.right, screen.width);
    if (fit.left + first_x * scale < 0) {
        first_x = (scale - 1 - fit.left) / scale;
    }
    if (fit.left + end_x * scale > window.width) {
        end_x = std::max(0, window.width - fit.left) / scale;
    }
    if (first_x >= end_x) {
        return;
    }
    const auto row_bytes = static_cast<std::size_t>(end_x - first_x) * scale * 4;
    for (int y = std::max(part.top, 0); y < std::min(part.bottom, screen.height); ++y) {
        const int first_row = std::max(fit.top + y * scale, 0);
        const int end_row = std::min(fit.top + (y + 1) * scale, window.height);
        if (first_row >= end_row) {
            continue;
        }
        std::uint8_t* first = window.base + static_cast<std::ptrdiff_t>(first_row) * window.pitch +
                              static_cast<std::ptrdiff_t>(fit.left + first_x * scale) * 4;
        draw_run(screen.pixels + static_cast<std::ptrdiff_t>(y) * screen.width + first_x,
                 end_x - first_x, scale, window.format, reinterpret_cast<std::uint32_t*>(first));
        for (int row = first_row + 1; row < end_row; ++row) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(row - first_row) * window.pitch, first,
                        row_bytes);
        }
    }
}

const std::vector<PixelRect>& ShownFrame::take_changes(const ScreenPixels& screen) {
    const int w = screen.width;
    const int h = screen.height;
    if (!known_ || w != width_ || h != height_) {
        pixels_.assign(screen.pixels, screen.pixels + static_cast<std::ptrdiff_t>(w) * h);
        width_ = w;
        height_ = h;
        known_ = true;
        changes_.assign(1, PixelRect{0, 0, w, h});
        return changes_;
    }
    changes_.clear();
    for (int y = 0; y < h; ++y) {
        const std::uint16_t* now = screen.pixels + static_cast<std::ptrdiff_t>(y) * w;
        std::uint16_t* kept = pixels_.data() + static_cast<std::ptrdiff_t>(y) * w;
        if (std::memcmp(now, kept, static_cast<std::size_t>(w) * 2) == 0) {
            continue;
        }
        const int left = first_difference(now, kept, w);
        const int right = difference_end(now, kept, w);
        std::memcpy(kept + left, now + left, static_cast<std::size_t>(right - left) * 2);
        if (!changes_.empty() && y - changes_.back().bottom < JOIN_ROWS) {
            PixelRect& joined = changes_.back();
            joined.left = std::min(joined.left, left);
            joined.right = std::max(joined.right, right);
            joined.bottom = y + 1;
        } else {
            changes_.push_back({left, y, right, y + 1});
        }
    }
    return changes_;
}

}  // namespace plat
