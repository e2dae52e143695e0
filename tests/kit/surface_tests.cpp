/*
 * Checks the 16-bit surfaces: creation, single pixel reads, locking and the unscaled copy between
 * two of them. Pixels lie in packed rows, so (x, y) is index y * width + x, which the helpers and
 * the direct writes rely on. The copy tests fill a source with values that name their own
 * position, blit, and then look up where each value landed. Failures are reported through return
 * values: a null surface, a negative lock result, or BLIT_OUTSIDE with the destination left
 * untouched.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "kit/surface.h"

namespace {

using kit::Rect;
using kit::Surface;

// The caller owns the surface through the returned pointer, which is null when creation is
// refused.
std::unique_ptr<Surface> make(std::int32_t w, std::int32_t h, std::uint32_t flags = 0) {
    return std::unique_ptr<Surface>(kit::surface_create(nullptr, flags, w, h));
}

// Fills every pixel with a value made from its position, so moved pixels can be traced.
void fill_pattern(Surface* surface) {
    // Adding 1 keeps the first pixel from being 0, the value of a blank surface, so a copied pixel
    // can be told from an untouched one. Pixel (1, 1) holds 256 + 1 + 1 = 258.
    for (std::int32_t y = 0; y < surface->height(); ++y) {
        for (std::int32_t x = 0; x < surface->width(); ++x) {
            surface->pixels()[y * surface->width() + x] =
                static_cast<std::uint16_t>(y * 256 + x + 1);
        }
    }
}

// There is no bounds check, so callers must pass a point inside the surface.
std::uint16_t at(const Surface* surface, std::int32_t x, std::int32_t y) {
    return surface->pixels()[y * surface->width() + x];
}

TEST(Surface, EverySurfaceStartsZeroWhateverItsFlags) {
    for (std::uint32_t flags : {0u, 1u, 2u, 3u}) {
        auto surface = make(7, 5, flags);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->holds_alpha(), (flags & 2) != 0);
        for (std::int32_t i = 0; i < 35; ++i) {
            EXPECT_EQ(surface->pixel_565(i), 0) << "flags " << flags;
        }
    }
}

TEST(Surface, ImpossibleSizesGiveNoSurface) {
    // 65536 x 65536 is 2 to the 32nd, which a 32-bit product would turn into 0. 65536 x 257 is
    // 16842752 pixels and fits in 32 bits, so its refusal needs a size limit and not just an
    // overflow check.
    const std::int32_t sizes[][2] = {{0, 5},       {5, 0},         {-1, 5},       {5, -3},
                                     {INT_MAX, 2}, {65536, 65536}, {1 << 16, 257}};
    for (const auto& size : sizes) {
        EXPECT_EQ(make(size[0], size[1]), nullptr) << size[0] << "x" << size[1];
    }
    EXPECT_EQ(kit::surface_width(nullptr), 0);
    EXPECT_EQ(kit::surface_height(nullptr), 0);
}

TEST(Surface, PixelsReadBackAsBlueGreenRed) {
    struct Case {
        std::uint16_t pixel;
        std::uint32_t colour;
    };
    // Each channel is shifted up without filling its low bits, so full red or blue reads as 0xF8
    // and full green as 0xFC. In 0x0821 each channel is 1, which gives 8 for red, 4 for green and
    // 8 for blue.
    const Case cases[] = {
        {0xF800, 0x000000F8}, {0x07E0, 0x0000FC00}, {0x001F, 0x00F80000},
        {0x07FF, 0x00F8FC00},  // the font's guide colour
        {0xFFFF, 0x00F8FCF8}, {0x0821, 0x00080408}, {0x0000, 0x00000000},
    };
    auto surface = make(2, 2);
    for (const Case& c : cases) {
        // Index 3 is (1, 1) in a surface two pixels wide: 1 * 2 + 1.
        surface->pixels()[3] = c.pixel;
        EXPECT_EQ(kit::surface_get_pixel(surface.get(), 1, 1), c.colour) << std::hex << c.pixel;
    }
    // With a white corner, a read at (-1, 0) that was clamped to (0, 0) would return a colour
    // instead of 0.
    surface->pixels()[0] = 0xFFFF;
    EXPECT_EQ(kit::surface_get_pixel(surface.get(), -1, 0), 0u);
    EXPECT_EQ(kit::surface_get_pixel(surface.get(), 2, 0), 0u);
    EXPECT_EQ(kit::surface_get_pixel(surface.get(), 0, 2), 0u);
    EXPECT_EQ(kit::surface_get_pixel(nullptr, 0, 0), 0u);
}

TEST(Surface, LockGivesPackedRowsOnceAtATime) {
    auto surface = make(6, 4);
    kit::SurfaceLock lock = {};
    ASSERT_EQ(kit::surface_lock(surface.get(), &lock), kit::S_OK);
    EXPECT_EQ(lock.width, 6);
    EXPECT_EQ(lock.height, 4);
    EXPECT_EQ(lock.x_pitch, 2);
    // Six pixels of two bytes each, with no padding at the row's end.
    EXPECT_EQ(lock.y_pitch, 12);
    EXPECT_EQ(lock.pixels, reinterpret_cast<std::uint8_t*>(surface->pixels()));
    kit::SurfaceLock again = {};
    // A second lock fails while the first is held, and an unlock without a lock fails too. After
    // one unlock the surface can be locked again.
    EXPECT_LT(kit::surface_lock(surface.get(), &again), 0);
    EXPECT_EQ(kit::surface_unlock(surface.get()), kit::S_OK);
    EXPECT_LT(kit::surface_unlock(surface.get()), 0);
    EXPECT_EQ(kit::surface_lock(surface.get(), &again), kit::S_OK);
    EXPECT_LT(kit::surface_lock(nullptr, &again), 0);
}

TEST(UnscaledBlit, CopiesTheRectToThePoint) {
    auto source = make(4, 3);
    fill_pattern(source.get());
    auto dest = make(5, 5);
    // Right and bottom are exclusive, so this is the 2 x 2 block from (1, 1) to (2, 2). Placed at
    // (3, 2), it puts source pixel (1, 1), value 258, at destination (3, 2), hence the offsets of
    // 2 and 1 below.
    const Rect rect = {1, 1, 3, 3};
    ASSERT_EQ(kit::surface_blit_unscaled(dest.get(), 3, 2, source.get(), &rect), kit::S_OK);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            const bool inside = x >= 3 && y >= 2 && y < 4;
            const std::uint16_t expected = inside ? at(source.get(), x - 2, y - 1) : 0;
            EXPECT_EQ(at(dest.get(), x, y), expected) << x << "," << y;
        }
    }
}

TEST(UnscaledBlit, RefusesAnythingNotWhollyInside) {
    struct Case {
        const char* name;
        std::int32_t x, y;
        Rect rect;
        bool whole;
    };
    // Nothing is clipped: a copy that would stick out by one pixel is refused whole. The source is
    // 4 x 3 and the destination 8 x 8, so x = 5 ends at 9. INT_MAX + 4 would wrap to a negative
    // end and pass a careless comparison.
    const Case cases[] = {
        {"past the right edge", 5, 0, {}, true},
        {"past the bottom edge", 0, 6, {}, true},
        {"left of the screen", -1, 0, {}, true},
        {"above the screen", 0, -1, {}, true},
        {"far right, wrapping", INT_MAX, 0, {}, true},
        {"rect past the source", 0, 0, {0, 0, 5, 2}, false},
        {"rect before the source", 0, 0, {-1, 0, 2, 2}, false},
        {"reversed rect", 0, 0, {3, 0, 1, 2}, false},
        {"empty rect", 0, 0, {1, 1, 1, 2}, false},
        {"huge rect", 0, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
    };
    auto source = make(4, 3);
    fill_pattern(source.get());
    auto dest = make(8, 8);
    for (const Case& c : cases) {
        const Rect* rect = c.whole ? nullptr : &c.rect;
        EXPECT_EQ(kit::surface_blit_unscaled(dest.get(), c.x, c.y, source.get(), rect),
                  kit::BLIT_OUTSIDE)
            << c.name;
    }
    for (std::int32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(dest->pixels()[i], 0) << "a refused blit drew at " << i;
    }
    EXPECT_EQ(kit::surface_blit_unscaled(dest.get(), 0, 0, nullptr, nullptr), kit::BLIT_OUTSIDE);
    EXPECT_EQ(kit::surface_blit_unscaled(nullptr, 0, 0, source.get(), nullptr), kit::BLIT_OUTSIDE);
    EXPECT_EQ(kit::surface_blit_unscaled(dest.get(), 4, 5, source.get(), nullptr), kit::S_OK)
        << "a blit touching the far corner exactly is inside";
}

TEST(UnscaledBlit, ScrollsASurfaceOntoItselfBothWays) {
    for (const std::int32_t shift : {1, -1}) {
        auto surface = make(3, 4);
        fill_pattern(surface.get());
        auto original = make(3, 4);
        fill_pattern(original.get());
        // Moving down copies rows 0 to 2 onto 1 to 3, and moving up copies rows 1 to 3 onto 0 to
        // 2. The rows overlap, so a fixed copy order would overwrite rows it had yet to read in
        // one of the two directions. The untouched twin supplies the expected values.
        const Rect rect = {0, shift > 0 ? 0 : 1, 3, shift > 0 ? 3 : 4};
        ASSERT_EQ(
            kit::surface_blit_unscaled(surface.get(), 0, rect.top + shift, surface.get(), &rect),
            kit::S_OK);
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(at(surface.get(), x, y + shift), at(original.get(), x, y))
                    << "shift " << shift << " row " << y;
            }
        }
    }
}

}  // namespace
