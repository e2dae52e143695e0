/*
 * Holds the mask-driven alpha blit of kit surfaces to exact 16-bit pixels, first with fixed cases
 * whose results are written out, then with seeded random blits compared with the per-pixel
 * reference. Each test builds small surfaces, blits, and reads back what the destination holds.
 * The random rounds keep the mask's 16-bit values in a vector beside the mask surface, because an
 * alpha surface keeps only their green. The later tests use alpha surfaces as colour, destination
 * and mask, and change a mask between blits, so a blit may not rely on what an earlier one learned
 * about it.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "kit/surface.h"
#include "tests/kit/blit_alpha_reference.h"

namespace {

using kit::Rect;
using kit::Surface;

// The unique_ptr takes over the surface that surface_create returns. Tests that write only a few
// pixels count on the others starting at 0, as ReadsTheMaskAtItsOwnRect does when it expects 0
// wherever the blit left the destination alone.
std::unique_ptr<Surface> make(std::int32_t w, std::int32_t h) {
    return std::unique_ptr<Surface>(kit::surface_create(nullptr, 1, w, h));
}

// Writes w * h pixels as one run, which needs rows that follow each other without a gap. The index
// sums in the tests rest on the same layout: 4 + 1 is row 1, column 1 of a mask 4 wide.
std::unique_ptr<Surface> filled(std::int32_t w, std::int32_t h, std::uint16_t pixel) {
    auto surface = make(w, h);
    for (std::int32_t i = 0; i < w * h; ++i) {
        surface->pixels()[i] = pixel;
    }
    return surface;
}

// A mask pixel with the given 6-bit green and the other channels as told.
constexpr std::uint16_t green(std::uint16_t g, std::uint16_t rest = 0) {
    // The blit's alpha is this green times 4, so green(61) gives 244, the lowest alpha that
    // copies, and green(60) gives 240, which still blends. Keep g below 64 and the green bits of
    // rest at 0, or the channels run into each other.
    return static_cast<std::uint16_t>((g << 5) | rest);
}

// The expected pixels are literals rather than output of the reference, so an error shared by the
// reference and the blit would still show. For green 60, alpha 240 gives k = 30; white over black
// is then 31 * 30 / 32 = 29 for red and blue and 63 * 30 / 32 = 59 for green, which packs to
// 0xEF7D.
struct AlphaCase {
    const char* name;
    std::uint16_t mask;
    bool use_opacity;
    std::uint32_t opacity;
    std::uint16_t source;
    std::uint16_t dest;
    std::uint16_t expected;
};

// White 0xFFFF over black, and black over white, by how far each pixel moves.
const AlphaCase ALPHA_CASES[] = {
    {"mask 0 leaves the destination", 0x0000, false, 0, 0xFFFF, 0x1234, 0x1234},
    {"red and blue of the mask are not read", 0xF81F, false, 0, 0xFFFF, 0x0000, 0x0000},
    {"green 63 copies", green(63), false, 0, 0xABCD, 0x1234, 0xABCD},
    {"green 61 (244) copies", green(61), false, 0, 0xABCD, 0x1234, 0xABCD},
    {"green 60 (240) blends 30/32", green(60), false, 0, 0xFFFF, 0x0000, 0xEF7D},
    {"green 60 toward black", green(60), false, 0, 0x0000, 0xFFFF, 0x0861},
    {"green 32 (128) blends 16/32", green(32), false, 0, 0xFFFF, 0x0000, 0x7BEF},
    {"green 2 (8) blends 1/32", green(2), false, 0, 0xFFFF, 0x0000, 0x0020},
    {"green 2 (8) toward black", green(2), false, 0, 0x0000, 0xFFFF, 0xF7BE},
    {"green 4 (16) blends 2/32", green(4), false, 0, 0xFFFF, 0x0000, 0x0861},
    {"red channel moves alone", green(32), false, 0, 0xF800, 0x0000, 0x7800},
    {"opacity 256 keeps alpha", green(63), true, 256, 0xABCD, 0x1234, 0xABCD},
    {"opacity 255 still copies at 252", green(63), true, 255, 0xABCD, 0x1234, 0xABCD},
    {"opacity 255 turns 244 into a blend", green(61), true, 255, 0xFFFF, 0x0000, 0xEF7D},
    {"opacity 128 halves 252 to 126", green(63), true, 128, 0xFFFF, 0x0000, 0x73AE},
    {"opacity 0 draws nothing", green(63), true, 0, 0xFFFF, 0x1234, 0x1234},
    {"opacity without its flag is ignored", green(63), false, 0, 0xABCD, 0x1234, 0xABCD},
};

TEST(AlphaBlit, MovesEachPixelByTheMasksGreen) {
    for (const AlphaCase& c : ALPHA_CASES) {
        auto source = filled(2, 2, c.source);
        auto mask = filled(2, 2, c.mask);
        auto dest = filled(2, 2, c.dest);
        kit::BlitEffects effects = {};
        // The opacity goes into word 0 even when its flag is off. The last case depends on this:
        // word 0 holds 0, which would draw nothing if it were read, and the source must still be
        // copied.
        effects.words[0] = c.opacity;
        const std::uint32_t flags = c.use_opacity ? kit::BLIT_ALPHA_OPACITY : 0;
        ASSERT_EQ(kit::surface_blit_alpha(dest.get(), 0, 0, source.get(), nullptr, mask.get(),
                                          nullptr, flags, &effects),
                  kit::S_OK)
            << c.name;
        // Only the last of the four equal pixels is compared, so the blit has to reach the second
        // row and the second column to pass.
        EXPECT_EQ(dest->pixels()[3], c.expected)
            << c.name << std::hex << " got 0x" << dest->pixels()[3];
    }
}

// The mask rect starts at column 1 of row 1, so the three source pixels meet opaque, transparent,
// opaque. Reading the mask from its own corner would meet row 0 and draw nothing; starting at
// column 0 of row 1 would draw 0x2222 alone.
TEST(AlphaBlit, ReadsTheMaskAtItsOwnRect) {
    auto source = make(3, 1);
    source->pixels()[0] = 0x1111;
    source->pixels()[1] = 0x2222;
    source->pixels()[2] = 0x3333;
    auto mask = make(4, 2);
    mask->pixels()[4 + 1] = green(63);  // row 1: transparent, opaque, transparent, opaque
    mask->pixels()[4 + 3] = green(63);
    auto dest = make(5, 1);
    const Rect source_rect = {0, 0, 3, 1};
    const Rect mask_rect = {1, 1, 4, 2};
    ASSERT_EQ(kit::surface_blit_alpha(dest.get(), 2, 0, source.get(), &source_rect, mask.get(),
                                      &mask_rect, 0, nullptr),
              kit::S_OK);
    const std::uint16_t expected[5] = {0, 0, 0x1111, 0, 0x3333};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(dest->pixels()[x], expected[x]) << x;
    }
}

TEST(AlphaBlit, RefusesWhatDoesNotFit) {
    auto source = filled(3, 3, 0xFFFF);
    auto mask = filled(3, 3, green(63));
    auto small_mask = filled(2, 3, green(63));
    auto dest = make(4, 4);
    // As wide as the source, so only its position is wrong: its right edge is 4 on a mask 3 wide.
    const Rect past_mask = {1, 0, 4, 3};
    struct Case {
        const char* name;
        std::int32_t x, y;
        Surface* mask;
        const Rect* mask_rect;
    };
    const Case cases[] = {
        {"sticks out right", 2, 0, mask.get(), nullptr},
        {"sticks out below", 0, 2, mask.get(), nullptr},
        {"starts left of the screen", -1, 0, mask.get(), nullptr},
        {"mask smaller than the source", 0, 0, small_mask.get(), nullptr},
        {"mask rect outside the mask", 0, 0, mask.get(), &past_mask},
        {"no mask", 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::surface_blit_alpha(dest.get(), c.x, c.y, source.get(), nullptr, c.mask,
                                          c.mask_rect, 0, nullptr),
                  kit::BLIT_OUTSIDE)
            << c.name;
    }
    // All the cases share one destination, and an opaque mask over a white source would turn any
    // touched pixel to 0xFFFF. Zeros here show that each refusal came before the first write, not
    // after part of the blit was drawn.
    for (std::int32_t i = 0; i < 16; ++i) {
        ASSERT_EQ(dest->pixels()[i], 0) << "a refused blit drew at " << i;
    }
}

TEST(AlphaBlit, ASurfaceBlendedOntoItselfReadsItsOldPixels) {
    auto surface = make(3, 1);
    surface->pixels()[0] = 0xFFFF;
    auto mask = filled(2, 1, green(63));
    const Rect rect = {0, 0, 2, 1};
    // Source columns 0 and 1 land on columns 1 and 2, so column 1 is both read and written.
    // Copying left to right in place would put 0xFFFF in column 1 and then carry it on to column
    // 2, which must get the old 0.
    ASSERT_EQ(kit::surface_blit_alpha(surface.get(), 1, 0, surface.get(), &rect, mask.get(),
                                      nullptr, 0, nullptr),
              kit::S_OK);
    EXPECT_EQ(surface->pixels()[1], 0xFFFF);
    EXPECT_EQ(surface->pixels()[2], 0x0000) << "read the pixel the blit had just written";
}

}  // namespace

namespace {

// Mask pixels as the game's masks hold them: long runs of 0 and of full green, edges between,
// and now and then any 16-bit value at all.
std::uint16_t random_mask(std::mt19937& random) {
    // One third of the values are 0. Case 2 adds random red and blue to full green, which must
    // change nothing, and case 3 draws greens 58 to 63, alpha 232 to 252, on both sides of the
    // copy limit at 244.
    switch (random() % 6) {
        case 0:
        case 1:
            return 0;
        case 2:
            return green(63, static_cast<std::uint16_t>(random() & 0xF81F));
        case 3:
            return green(static_cast<std::uint16_t>(58 + random() % 6));
        case 4:
            return green(static_cast<std::uint16_t>(random() % 64));
        default:
            return static_cast<std::uint16_t>(random());
    }
}

// Random blits against the plain rule over 16-bit masks. With alpha_mask the mask is an alpha
// surface, written with the same 16-bit values: it keeps their green alone, which must give
// the very pixels the 16-bit mask gives.
void random_blits(bool alpha_mask) {
    // The fixed seed makes a failing round repeatable. No call to random() depends on alpha_mask,
    // so both kinds of mask meet the same sizes, pixels and opacities; only the zeroed borders
    // differ. The function returns void because the ASSERT macros inside it need that.
    std::mt19937 random(1234);
    // Values above 256 raise alpha: 1000 turns 64 into 64 * 1000 / 256 = 250, which copies. The
    // last three do not fit in 16 bits; cut to 16 bits, 65536 would become 0 and draw nothing.
    const std::uint32_t opacities[] = {0,   1,   37,   128,   200,   243,   255,
                                       256, 257, 1000, 65535, 65536, 70000, 0xFFFFFFFFu};
    for (int round = 0; round < 400; ++round) {
        const std::int32_t w = 1 + static_cast<std::int32_t>(random() % 41);
        const std::int32_t h = 1 + static_cast<std::int32_t>(random() % 5);
        // The destination is up to 8 pixels wider than the blit, and x is at most dw - w, so the
        // blit fits in every round and must return S_OK. The spare columns on either side show any
        // write outside it.
        const std::int32_t dw = w + static_cast<std::int32_t>(random() % 9);
        const std::int32_t x = static_cast<std::int32_t>(random() % (dw - w + 1));
        auto source = make(w + 3, h);
        auto mask = std::unique_ptr<Surface>(kit::surface_create(
            nullptr, alpha_mask ? kit::SURFACE_CLEAR | kit::SURFACE_ALPHA : 1, w + 2, h + 1));
        // The reference reads these values in both modes; read back from an alpha surface, they
        // would already have lost red and blue.
        std::vector<std::uint16_t> mask_pixels(static_cast<std::size_t>((w + 2) * (h + 1)));
        auto dest = make(dw, h);
        // Runs of one mask value, as in the pictures, with random pixels under them.
        std::uint16_t run_value = 0;
        for (std::int32_t i = 0; i < (w + 2) * (h + 1); ++i) {
            if (random() % 5 == 0) {
                run_value = random_mask(random);
            }
            mask_pixels[i] = random() % 4 == 0 ? random_mask(random) : run_value;
            // Now and then a mask whose levels leave a border of 0, as the stars' do.
            const std::int32_t column = i % (w + 2);
            // The mask rect covers columns 1 to w, so this clears round % 5 of its columns on the
            // left and round % 4 on the right, along with the surface's first row and outer
            // columns, which lie outside the rect. In round 3 with w = 10, columns 4 to 7 are
            // left; a narrow blit can end up with an entirely blank mask.
            if (alpha_mask && round % 3 == 0 &&
                (column < 1 + round % 5 || column > w - round % 4 || i < w + 2)) {
                mask_pixels[i] = 0;
            }
            mask->set_pixel_565(i, mask_pixels[i]);
        }
        for (std::int32_t i = 0; i < (w + 3) * h; ++i) {
            source->pixels()[i] = static_cast<std::uint16_t>(random());
        }
        for (std::int32_t i = 0; i < dw * h; ++i) {
            dest->pixels()[i] = static_cast<std::uint16_t>(random());
        }
        const bool use_opacity = random() % 3 != 0;
        const std::uint32_t opacity = opacities[random() % std::size(opacities)];
        const Rect source_rect = {3, 0, 3 + w, h};
        const Rect mask_rect = {1, 1, 1 + w, 1 + h};
        // Copied before the blit runs, since the reference blends over the old destination pixels.
        // The offsets below repeat the two rects: 3 columns into the source, and one row plus one
        // column into the mask. Change a rect and its offset together.
        std::vector<std::uint16_t> expected(dest->pixels(), dest->pixels() + dw * h);
        kit_reference::alpha_rows(expected.data() + x, dw, source->pixels() + 3, w + 3,
                                  mask_pixels.data() + (w + 2) + 1, w + 2, w, h, use_opacity,
                                  opacity);
        kit::BlitEffects effects = {};
        effects.words[0] = opacity;
        ASSERT_EQ(kit::surface_blit_alpha(dest.get(), x, 0, source.get(), &source_rect, mask.get(),
                                          &mask_rect, use_opacity ? kit::BLIT_ALPHA_OPACITY : 0,
                                          &effects),
                  kit::S_OK);
        for (std::int32_t i = 0; i < dw * h; ++i) {
            // The whole destination is compared, not just the blit's columns. The cast to 64 bits
            // keeps opacity 0xFFFFFFFF apart from the -1 printed when the flag is off.
            ASSERT_EQ(dest->pixels()[i], expected[i])
                << "round " << round << " pixel " << i << " width " << w << " opacity "
                << (use_opacity ? static_cast<std::int64_t>(opacity) : -1);
        }
    }
}

TEST(AlphaBlit, GivesThePixelsOfThePlainRuleOverRandomBlits) {
    random_blits(false);
}

TEST(AlphaBlit, AnAlphaSurfaceMaskGivesThePixelsOfItsSixteenBitValues) {
    random_blits(true);
}

// An alpha surface as the colour and as the destination is read and written as the grey of its
// levels, by the same rule.
TEST(AlphaBlit, AlphaSurfacesAsColourAndDestinationFollowTheRuleInGrey) {
    auto levels = std::unique_ptr<Surface>(
        kit::surface_create(nullptr, kit::SURFACE_CLEAR | kit::SURFACE_ALPHA, 4, 1));
    auto mask = make(4, 1);
    auto dest = filled(4, 1, 0x1234);
    const std::uint16_t mask_values[4] = {0, green(63), green(32), green(8)};
    for (std::int32_t i = 0; i < 4; ++i) {
        // Levels 200, 160, 120 and 80 give each pixel its own grey, so a level read from the wrong
        // column would show wherever the mask lets it through.
        levels->levels()[i] = static_cast<std::uint8_t>(200 - 40 * i);
        mask->pixels()[i] = mask_values[i];
    }
    ASSERT_EQ(kit::surface_blit_alpha(dest.get(), 0, 0, levels.get(), nullptr, mask.get(), nullptr,
                                      0, nullptr),
              kit::S_OK);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dest->pixels()[i], kit_reference::alpha_pixel(0x1234, levels->pixel_565(i),
                                                                mask_values[i], false, 0))
            << i;
    }
    auto lit = std::unique_ptr<Surface>(
        kit::surface_create(nullptr, kit::SURFACE_CLEAR | kit::SURFACE_ALPHA, 4, 1));
    auto white = filled(4, 1, 0xFFFF);
    ASSERT_EQ(kit::surface_blit_alpha(lit.get(), 0, 0, white.get(), nullptr, mask.get(), nullptr, 0,
                                      nullptr),
              kit::S_OK);
    for (std::int32_t i = 0; i < 4; ++i) {
        // The destination can hold only a level for each pixel, so the reference's colour takes
        // the same trip to a level and back before it is compared. The blend starts from 0, the
        // cleared surface's value.
        EXPECT_EQ(lit->pixel_565(i),
                  kit::Surface::level_to_565(kit::Surface::level_of_565(
                      kit_reference::alpha_pixel(0, 0xFFFF, mask_values[i], false, 0))))
            << i;
    }
}

}  // namespace

namespace {

// A mask blit skips what lies outside the mask's non-zero levels; a mask changed after a blit
// is read anew, whichever way it was changed.
TEST(AlphaBlit, AMaskChangedAfterABlitIsReadAnew) {
    auto mask = std::unique_ptr<Surface>(
        kit::surface_create(nullptr, kit::SURFACE_CLEAR | kit::SURFACE_ALPHA, 12, 9));
    auto white = filled(12, 9, 0xFFFF);
    const auto draw = [&]() {
        auto dest = filled(12, 9, 0);
        // EXPECT is used because an ASSERT macro cannot stand in a lambda that returns a value.
        // Each call draws on a fresh black destination, so a pixel counts as lit only if this very
        // blit wrote it.
        EXPECT_EQ(kit::surface_blit_alpha(dest.get(), 0, 0, white.get(), nullptr, mask.get(),
                                          nullptr, 0, nullptr),
                  kit::S_OK);
        std::vector<bool> lit;
        for (std::int32_t i = 0; i < 12 * 9; ++i) {
            lit.push_back(dest->pixels()[i] != 0);
        }
        return lit;
    };
    const auto only = [](std::initializer_list<std::int32_t> lit_pixels) {
        std::vector<bool> lit(12 * 9, false);
        for (std::int32_t i : lit_pixels) {
            lit[i] = true;
        }
        return lit;
    };
    EXPECT_EQ(draw(), only({}));
    // The first three pixels set, at (4, 3), (11, 8) and (0, 0), each lie outside the box around
    // those before. A blit still using the box of an earlier draw would leave the new pixel dark.
    // Level 252 is above the copy limit, so white arrives whole.
    mask->levels()[3 * 12 + 4] = 252;
    EXPECT_EQ(draw(), only({3 * 12 + 4}));
    mask->set_pixel_565(8 * 12 + 11, 0xFFFF);
    EXPECT_EQ(draw(), only({3 * 12 + 4, 8 * 12 + 11}));
    kit::SurfaceLock lock = {};
    ASSERT_EQ(kit::surface_lock(mask.get(), &lock), kit::S_OK);
    lock.pixels[0] = 252;
    EXPECT_EQ(draw(), only({0, 3 * 12 + 4, 8 * 12 + 11}));  // drawn while locked
    // This write follows a draw made under the same lock, so whatever that draw learned about the
    // mask must not outlast the unlock.
    lock.pixels[1] = 252;
    ASSERT_EQ(kit::surface_unlock(mask.get()), kit::S_OK);
    EXPECT_EQ(draw(), only({0, 1, 3 * 12 + 4, 8 * 12 + 11}));
    auto blank = std::unique_ptr<Surface>(
        kit::surface_create(nullptr, kit::SURFACE_CLEAR | kit::SURFACE_ALPHA, 12, 9));
    // Copying a blank surface over the mask changes it by yet another way, a blit into it, and
    // must leave nothing to draw.
    ASSERT_EQ(kit::surface_blit_unscaled(mask.get(), 0, 0, blank.get(), nullptr), kit::S_OK);
    EXPECT_EQ(draw(), only({}));
    // A part of the mask: its rect's origin counts, not the surface's.
    mask->levels()[5 * 12 + 6] = 252;
    auto dest = filled(3, 3, 0);
    // The same rect serves source and mask. The mask pixel at (6, 5) is (1, 1) within it, hence
    // destination index 1 * 3 + 1 = 4.
    const Rect part = {5, 4, 8, 7};
    ASSERT_EQ(kit::surface_blit_alpha(dest.get(), 0, 0, white.get(), &part, mask.get(), &part, 0,
                                      nullptr),
              kit::S_OK);
    for (std::int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(dest->pixels()[i] != 0, i == 1 * 3 + 1) << i;
    }
}

}  // namespace
