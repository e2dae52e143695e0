/*
 * Checks the blit that mirrors, turns, zooms and stretches one surface rect into another. Sources
 * are mostly numbered pixel by pixel, so a result shows which source pixel landed where, and
 * destinations start in a marker colour that shows what was never drawn. Each test passes a rule
 * giving the expected value at (x, y), and expect_pixels applies it to the whole destination.
 * Flags choose the transforms, while the angle and zoom travel in the effects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/surface.h"

namespace {

using kit::Rect;
using kit::Surface;

// Must differ from every source pixel used here, which are small numbers, 0x5555 and 0x7777;
// otherwise a drawn pixel could pass for one left alone.
constexpr std::uint16_t UNTOUCHED = 0xAAAA;

std::unique_ptr<Surface> make(std::int32_t w, std::int32_t h, std::uint16_t fill = 0) {
    std::unique_ptr<Surface> surface(kit::surface_create(nullptr, 1, w, h));
    for (std::int32_t i = 0; i < w * h; ++i) {
        surface->pixels()[i] = fill;
    }
    return surface;
}

// Pixel (x, y) holds y * width + x + 1, so every pixel is told apart from every other.
std::unique_ptr<Surface> numbered(std::int32_t w, std::int32_t h) {
    auto surface = make(w, h);
    for (std::int32_t i = 0; i < w * h; ++i) {
        surface->pixels()[i] = static_cast<std::uint16_t>(i + 1);
    }
    return surface;
}

// The value numbered() put at (x, y) of a surface w wide: number(4, 3, 1) is 8. Expected rules are
// therefore written as the source position a destination pixel comes from, not as where a source
// pixel goes.
std::uint16_t number(std::int32_t w, std::int32_t x, std::int32_t y) {
    return static_cast<std::uint16_t>(y * w + x + 1);
}

// The angle is in hundredths of a degree, clockwise when positive, and the zoom in percent. A
// negative angle is stored as its unsigned 32-bit pattern, so -9000 goes in as 0xFFFFDCD8 and the
// blit has to read it as signed.
kit::BlitEffects effects(std::int32_t angle, std::uint32_t zoom) {
    kit::BlitEffects e = {};
    e.words[2] = static_cast<std::uint32_t>(angle);
    e.words[3] = zoom;
    return e;
}

using Expected = std::function<std::uint16_t(std::int32_t x, std::int32_t y)>;

void expect_pixels(const Surface* dest, const Expected& expected, const char* name) {
    for (std::int32_t y = 0; y < dest->height(); ++y) {
        for (std::int32_t x = 0; x < dest->width(); ++x) {
            // EXPECT lets the loop go on after a mismatch, so a failure lists all the wrong pixels
            // and the shape of the error can be seen.
            EXPECT_EQ(dest->pixels()[y * dest->width() + x], expected(x, y))
                << name << " at " << x << "," << y;
        }
    }
}

TEST(TransformedBlit, MirrorsAndTurnsAFourByFourImage) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t angle;
        Expected expected;
    };
    // For 90 clockwise, destination (3, 0) takes source (0, 0) and (3, 3) takes source (3, 0), so
    // the top row runs down the right column. The turn by -90 and the one by 270 share a rule
    // because they end in the same position.
    const Case cases[] = {
        {"plain copy", 0, 0, [](int x, int y) { return number(4, x, y); }},
        {"left-right", 0x10, 0, [](int x, int y) { return number(4, 3 - x, y); }},
        {"top-bottom", 0x20, 0, [](int x, int y) { return number(4, x, 3 - y); }},
        {"both mirrors", 0x30, 0, [](int x, int y) { return number(4, 3 - x, 3 - y); }},
        // A quarter turn clockwise: the top row becomes the right column.
        {"90 clockwise", 0x100, 9000, [](int x, int y) { return number(4, y, 3 - x); }},
        {"90 counter-clockwise", 0x100, -9000, [](int x, int y) { return number(4, 3 - y, x); }},
        {"270", 0x100, 27000, [](int x, int y) { return number(4, 3 - y, x); }},
        {"180", 0x100, 18000, [](int x, int y) { return number(4, 3 - x, 3 - y); }},
        {"full turn", 0x100, 36000, [](int x, int y) { return number(4, x, y); }},
    };
    auto source = numbered(4, 4);
    for (const Case& c : cases) {
        auto dest = make(4, 4, UNTOUCHED);
        const kit::BlitEffects e = effects(c.angle, 100);
        ASSERT_EQ(
            kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, c.flags, &e),
            kit::S_OK)
            << c.name;
        expect_pixels(dest.get(), c.expected, c.name);
    }
}

TEST(TransformedBlit, ATurnCutsOffWhatLeavesTheRect) {
    auto source = make(4, 4, 0x5555);
    auto dest = make(4, 4, UNTOUCHED);
    const kit::BlitEffects e = effects(4500, 100);
    ASSERT_EQ(kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, 0x100, &e),
              kit::S_OK);
    expect_pixels(
        dest.get(),
        [](int x, int y) {
            // The centre of a corner pixel lies 1.5 from the middle on both axes. Turned by 45
            // degrees that is 1.5 * 1.41 = 2.12 along one axis, beyond the source's half width of
            // 2, so nothing is drawn there. The other twelve pixels still fall inside the source.
            const bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
            return corner ? UNTOUCHED : std::uint16_t{0x5555};
        },
        "45 degrees");
}

TEST(TransformedBlit, StretchesByNearestPixel) {
    auto small = numbered(2, 2);
    auto large = make(4, 4, UNTOUCHED);
    // With no flags set the blit needs no effects, so null is accepted. The stretch comes from the
    // sizes of the two surfaces alone.
    ASSERT_EQ(kit::surface_blit_transformed(large.get(), nullptr, small.get(), nullptr, 0, nullptr),
              kit::S_OK);
    expect_pixels(
        large.get(), [](int x, int y) { return number(2, x / 2, y / 2); }, "grown");
    auto big = numbered(4, 4);
    auto shrunk = make(2, 2, UNTOUCHED);
    // Shrinking takes one source pixel for each destination pixel and does not average: columns 0
    // and 2 and rows 0 and 2 are kept, giving 1, 3, 9 and 11.
    ASSERT_EQ(kit::surface_blit_transformed(shrunk.get(), nullptr, big.get(), nullptr, 0, nullptr),
              kit::S_OK);
    expect_pixels(
        shrunk.get(), [](int x, int y) { return number(4, 2 * x, 2 * y); }, "shrunk");
}

TEST(TransformedBlit, ZoomsAboutTheCentre) {
    auto source = numbered(4, 4);
    auto dest = make(4, 4, UNTOUCHED);
    const kit::BlitEffects half = effects(0, 50);
    ASSERT_EQ(
        kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, 0x200, &half),
        kit::S_OK);
    expect_pixels(
        dest.get(),
        [](int x, int y) {
            // Half of 4 is 2, centred at (4 - 2) / 2 = 1, so columns and rows 1 and 2 are drawn
            // and the rim stays untouched. Destination (2, 1) takes source (2, 0), which holds 3.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            return inside ? number(4, 2 * (x - 1), 2 * (y - 1)) : UNTOUCHED;
        },
        "half size");

    auto small = numbered(2, 2);
    auto doubled = make(4, 4, UNTOUCHED);
    const kit::BlitEffects twice = effects(0, 200);
    ASSERT_EQ(
        kit::surface_blit_transformed(doubled.get(), nullptr, small.get(), nullptr, 0x200, &twice),
        kit::S_OK);
    expect_pixels(
        doubled.get(), [](int x, int y) { return number(2, x / 2, y / 2); }, "double");
}

TEST(TransformedBlit, ZoomZeroDrawsNothing) {
    auto source = numbered(4, 4);
    // An image that shrinks to no pixels is a success that draws nothing, not an error: 4 * 20 /
    // 100 is 0 in whole numbers.
    for (const std::uint32_t zoom : {0u, 20u}) {  // 20% of 4 pixels is none either
        auto dest = make(4, 4, UNTOUCHED);
        const kit::BlitEffects e = effects(0, zoom);
        EXPECT_EQ(
            kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, 0x200, &e),
            kit::S_OK);
        expect_pixels(
            dest.get(), [](int, int) { return UNTOUCHED; }, "zoomed to nothing");
    }
}

TEST(TransformedBlit, HalfOfAnOddSizeFillsTheSmallerSurfaceExactly) {
    auto source = make(31, 31, 0x7777);
    auto dest = make(15, 15, UNTOUCHED);
    // 31 * 50 / 100 rounds down to 15, exactly the destination's size. Rounding up to 16 would not
    // fit, and an offset of one pixel would leave a marked row or column.
    const kit::BlitEffects e = effects(0, 50);
    ASSERT_EQ(kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, 0x200, &e),
              kit::S_OK);
    expect_pixels(
        dest.get(), [](int, int) { return std::uint16_t{0x7777}; }, "31 to 15");
}

TEST(TransformedBlit, RefusesRectsThatStickOut) {
    auto source = numbered(4, 4);
    auto dest = make(6, 6, UNTOUCHED);
    const Rect past_dest = {3, 3, 7, 7};
    const Rect before_dest = {-1, 0, 3, 3};
    const Rect past_source = {0, 0, 5, 4};
    const Rect reversed = {3, 0, 1, 4};
    const kit::BlitEffects e = effects(9000, 100);
    struct Case {
        const char* name;
        const Rect* dest_rect;
        const Rect* source_rect;
        std::uint32_t flags;
    };
    // Each bad rect comes with a different flag, so the bounds have to hold for the plain, turned,
    // zoomed and mirrored blit alike. The reversed rect lies within the surface, but its right
    // edge, 1, is left of its left edge, 3.
    const Case cases[] = {
        {"dest rect past the edge", &past_dest, nullptr, 0},
        {"dest rect before the edge", &before_dest, nullptr, 0x100},
        {"source rect past its surface", nullptr, &past_source, 0x200},
        {"reversed source rect", nullptr, &reversed, 0x10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::surface_blit_transformed(dest.get(), c.dest_rect, source.get(),
                                                c.source_rect, c.flags, &e),
                  kit::BLIT_OUTSIDE)
            << c.name;
    }
    expect_pixels(
        dest.get(), [](int, int) { return UNTOUCHED; }, "after refusals");
    // A missing source is reported like a rect that does not fit.
    EXPECT_EQ(kit::surface_blit_transformed(dest.get(), nullptr, nullptr, nullptr, 0, nullptr),
              kit::BLIT_OUTSIDE);
    // A turn needs its angle, so null effects are an invalid argument here, though the plain
    // stretch accepts them.
    EXPECT_EQ(
        kit::surface_blit_transformed(dest.get(), nullptr, source.get(), nullptr, 0x100, nullptr),
        kit::E_INVALIDARG);
}

}  // namespace
