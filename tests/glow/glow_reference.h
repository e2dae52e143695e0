// A plain rendering of the glow, pixel by pixel from its rules, to hold the real one against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "images/glow.h"
#include "kit/surface.h"

namespace korv_test {

// Works out what a surface should hold after a glow, straight from the arithmetic, so that tests
// can compare it with draw_glow. A channel is d * 256 / (255 - g), rounded down and capped at 255;
// g == 255 is answered first because it would divide by zero. A test fills its surfaces with
// fill_random or by hand, calls reference_glow before draw_glow changes the destination, then
// gives the result to same_pixels. GlowTable keeps the dodge table that draw_glow needs alive
// meanwhile.
inline std::uint32_t reference_dodge_channel(std::uint32_t d, std::uint32_t g) {
    if (g == 255) {
        return 255;
    }
    const std::uint32_t value = (d * 256) / (255 - g);
    return value > 255 ? 255 : value;
}

// Widens each field by a plain shift, so full red or blue becomes 31 << 3 = 248 and full green 63
// << 2 = 252. The g == 255 case is therefore not reached from here: white over red 8 gives 8 * 256
// / 7 = 292, capped to 255, while red 0 stays 0.
inline std::uint16_t reference_dodge(std::uint16_t d, std::uint16_t g) {
    const std::uint32_t r = reference_dodge_channel((d >> 11) << 3, (g >> 11) << 3);
    const std::uint32_t gr = reference_dodge_channel(((d >> 5) & 63) << 2, ((g >> 5) & 63) << 2);
    const std::uint32_t b = reference_dodge_channel((d & 31) << 3, (g & 31) << 3);
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((gr >> 2) << 5) | (b >> 3));
}

inline void fill_random(kit::Surface* surface, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::size_t count =
        static_cast<std::size_t>(surface->width()) * static_cast<std::size_t>(surface->height());
    for (std::size_t i = 0; i < count; ++i) {
        surface->pixels()[i] = static_cast<std::uint16_t>(random());
    }
}

inline std::vector<std::uint16_t> pixels_of(const kit::Surface& surface) {
    return std::vector<std::uint16_t>(
        surface.pixels(), surface.pixels() + static_cast<std::size_t>(surface.width()) *
                                                 static_cast<std::size_t>(surface.height()));
}

// What the destination should hold after the glow: each quarter's table of destination and glow
// pixels followed literally, writing only whole blocks inside [0, screen) and the destination.
inline std::vector<std::uint16_t> reference_glow(const kit::Surface& dest, const kit::Surface& glow,
                                                 int x, int y, int scale, int screen_width,
                                                 int screen_height) {
    std::vector<std::uint16_t> out = pixels_of(dest);
    const int w = glow.width();
    const int h = glow.height();
    int cx = x + w / 2;
    int cy = y + h / 2;
    // At twice the size, a start left of column 0 has to be even, or a 2 x 2 block would straddle
    // the edge. With w = 10 and x = 12, cx is 17 and the start -3, so cx becomes 18 and the start
    // -2.
    if (scale == 2 && cx - 2 * w < 0 && (cx - 2 * w) % 2 != 0) {
        ++cx;
    }
    if (scale == 2 && cy - 2 * h < 0 && (cy - 2 * h) % 2 != 0) {
        ++cy;
    }
    const int clip_w = std::min(screen_width, dest.width());
    const int clip_h = std::min(screen_height, dest.height());
    struct Quarter {
        bool right, bottom;
    };
    for (Quarter q :
         {Quarter{false, false}, Quarter{true, false}, Quarter{true, true}, Quarter{false, true}}) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const int bx = (q.right ? cx : cx - scale * w) + scale * i;
                const int by = (q.bottom ? cy : cy - scale * h) + scale * j;
                if (bx < 0 || by < 0 || bx + scale > clip_w || by + scale > clip_h) {
                    continue;
                }
                // The glow image itself is the top-left quarter; the others read it backwards, so
                // its last column and row meet at the centre from both sides.
                const int gx = q.right ? w - 1 - i : i;
                const int gy = q.bottom ? h - 1 - j : j;
                const std::uint16_t g = glow.pixels()[gy * w + gx];
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        std::uint16_t& d = out[(by + dy) * dest.width() + bx + dx];
                        d = reference_dodge(d, g);
                    }
                }
            }
        }
    }
    return out;
}

// The first differing pixel, for a readable failure.
inline ::testing::AssertionResult same_pixels(const std::vector<std::uint16_t>& expected,
                                              const kit::Surface& actual) {
    const std::vector<std::uint16_t> got = pixels_of(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (got[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << "pixel (" << i % actual.width() << ", " << i / actual.width() << ") is 0x"
                   << std::hex << got[i] << ", expected 0x" << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

class GlowTable : public ::testing::Test {
  protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
    // table.
    void SetUp() override { ASSERT_EQ(images::create_dodge_table(), kit::S_OK); }
    void TearDown() override { images::free_dodge_table(); }
};

}  // namespace korv_test
