// The colour-dodge glow on the 480x640 screen: its table, its four mirrored quarters at both
// sizes, and its clipping at every edge.
#include <gtest/gtest.h>

#include "images/glow.h"
#include "kit/surface.h"
#include "tests/glow/glow_reference.h"

namespace korv_test {
namespace {

// Checks the dodge table entry by entry, then draws glows with it and compares the screen with
// reference_glow or with pixels worked out by hand. The tests share the GlowTable fixture, which
// builds the table before each test and frees it afterwards; two tests also free it themselves to
// see what its absence does. Where the reference is used, it is computed from the destination
// before the draw, because draw_glow changes that surface in place.
constexpr int SCREEN_W = 480;
constexpr int SCREEN_H = 640;
constexpr images::ClipSize SCREEN = {SCREEN_W, SCREEN_H};

TEST_F(GlowTable, HoldsItsRuleAndItsExamples) {
    const std::uint8_t* table = images::dodge_table();
    ASSERT_NE(table, nullptr);
    for (std::uint32_t d = 0; d < 256; ++d) {
        for (std::uint32_t g = 0; g < 256; ++g) {
            // Entries lie at d * 256 + g, 65536 in all. The fatal assertion stops at the first
            // wrong one instead of reporting thousands.
            ASSERT_EQ(table[d * 256 + g], reference_dodge_channel(d, g)) << d << ", " << g;
        }
    }
    struct Example {
        int d, g, entry;
    };
    // Literal entries, so a mistake shared by the table and the reference would still show. For
    // (100, 128): 25600 / 127 = 201. For (200, 128): 51200 / 127 = 403, capped to 255. For (0,
    // 255) the special case gives 255 although the screen value is 0.
    for (Example e : {Example{0, 0, 0}, Example{77, 0, 77}, Example{255, 0, 255},
                      Example{0, 254, 0}, Example{0, 255, 255}, Example{100, 128, 201},
                      Example{40, 200, 186}, Example{200, 128, 255}}) {
        EXPECT_EQ(table[e.d * 256 + e.g], e.entry) << e.d << ", " << e.g;
    }
    // TearDown frees the table again after this, so freeing has to be harmless when there is no
    // table.
    images::free_dodge_table();
    EXPECT_EQ(images::dodge_table(), nullptr);
}

// Relies on a new surface being all zero: the first glow and the black screen are never filled. A
// black glow keeps d because d * 256 / 255 rounds down to d below 255, and a black screen stays
// black because 0 divided by any 255 - g above zero is 0.
TEST_F(GlowTable, BlackGlowAndBlackScreenStayAsTheyAre) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(40, 30, false);
    fill_random(&screen, 1);
    const std::vector<std::uint16_t> before = pixels_of(screen);
    for (std::int32_t mode : {images::GLOW_1X, images::GLOW_2X}) {
        ASSERT_EQ(images::draw_glow(&screen, &glow, 100, 200, mode, SCREEN), kit::S_OK);
    }
    EXPECT_TRUE(same_pixels(before, screen));

    kit::Surface black(SCREEN_W, SCREEN_H, false);
    fill_random(&glow, 2);
    for (std::int32_t mode : {images::GLOW_1X, images::GLOW_2X}) {
        ASSERT_EQ(images::draw_glow(&black, &glow, 100, 200, mode, SCREEN), kit::S_OK);
    }
    EXPECT_TRUE(same_pixels(std::vector<std::uint16_t>(SCREEN_W * SCREEN_H, 0), black));
}

TEST_F(GlowTable, FullWhiteFlaresEveryLitChannelToItsTop) {
    struct Case {
        std::uint16_t before, after;
    };
    // The second colour follows from white being at most 248 or 252 once widened. Red 8 gives 292,
    // capped to 255, but a field of 0 stays 0, so unlit channels do not light up.
    const Case cases[] = {
        {kit::rgb565(8, 0, 24), kit::rgb565(255, 0, 255)},
        {kit::rgb565(0, 4, 0), kit::rgb565(0, 255, 0)},
        {0, 0},
        {0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        kit::Surface screen(SCREEN_W, SCREEN_H, false);
        kit::Surface glow(2, 2, false);
        std::fill(glow.pixels(), glow.pixels() + 4, kit::rgb565(255, 255, 255));
        std::fill(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, c.before);
        ASSERT_EQ(images::draw_glow(&screen, &glow, 10, 10, images::GLOW_1X, SCREEN), kit::S_OK);
        // The centre is 10 + 2 / 2 = 11, so the four 2 x 2 quarters cover columns and rows 9 to
        // 12. This pixel, (9, 10), is inside.
        EXPECT_EQ(screen.pixels()[10 * SCREEN_W + 9], c.after) << std::hex << c.before;
        EXPECT_EQ(screen.pixels()[8 * SCREEN_W + 8], c.before);  // outside the 4 x 4 glow
    }
}

// One glow to draw. x and y place the top-left corner of an image-sized box whose middle becomes
// the centre of the glow, so the drawn glow reaches beyond that box: 2 * glow_w wide at 1x and 4 *
// glow_w at 2x.
struct Placement {
    const char* where;
    int glow_w, glow_h;
    int x, y;
    std::int32_t mode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placement; otherwise a failing case is printed as raw bytes.
void PrintTo(const Placement& p, std::ostream* out) {
    *out << p.where << ": " << p.glow_w << "x" << p.glow_h << " at (" << p.x << ", " << p.y
         << ") mode " << p.mode;
}

class GlowPlacement : public GlowTable, public ::testing::WithParamInterface<Placement> {};

TEST_P(GlowPlacement, MatchesThePlainRenderingPixelForPixel) {
    const Placement& p = GetParam();
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(p.glow_w, p.glow_h, false);
    fill_random(&screen, 3);
    fill_random(&glow, 4);  // no symmetry, so a wrongly mirrored read shows
    const std::vector<std::uint16_t> expected = reference_glow(
        screen, glow, p.x, p.y, p.mode == images::GLOW_2X ? 2 : 1, SCREEN_W, SCREEN_H);
    ASSERT_EQ(images::draw_glow(&screen, &glow, p.x, p.y, p.mode, SCREEN), kit::S_OK);
    EXPECT_TRUE(same_pixels(expected, screen));
}

// Even and odd cases differ in whether blocks line up with the edge. At x = 12 a 10-wide glow at
// 2x would start at 17 - 20 = -3 and is shifted; at y = 11 it starts at 16 - 20 = -4 and is not.
// At x = 460 the centre is 465, leaving 15 columns: seven blocks fit and column 479 stays as it
// was. At x = 459 there are 16 columns and eight blocks fill them.
INSTANTIATE_TEST_SUITE_P(
    EveryEdge, GlowPlacement,
    ::testing::Values(Placement{"inside", 60, 60, 200, 300, images::GLOW_1X},
                      Placement{"inside", 60, 60, 200, 300, images::GLOW_2X},
                      Placement{"odd sizes inside", 7, 5, 100, 100, images::GLOW_1X},
                      Placement{"odd sizes inside", 7, 5, 100, 100, images::GLOW_2X},
                      Placement{"left edge", 60, 60, 0, 80, images::GLOW_1X},
                      Placement{"left edge, even start", 60, 60, 0, 80, images::GLOW_2X},
                      Placement{"left edge, odd start", 10, 10, 12, 100, images::GLOW_2X},
                      Placement{"top edge", 60, 60, 200, 0, images::GLOW_1X},
                      Placement{"top edge, odd start", 10, 10, 200, 12, images::GLOW_2X},
                      Placement{"top edge, even start", 10, 10, 200, 11, images::GLOW_2X},
                      Placement{"right edge", 60, 60, 440, 300, images::GLOW_1X},
                      Placement{"right edge, odd room", 10, 10, 460, 300, images::GLOW_2X},
                      Placement{"right edge, even room", 10, 10, 459, 300, images::GLOW_2X},
                      Placement{"bottom edge", 60, 60, 200, 610, images::GLOW_1X},
                      Placement{"bottom edge, odd room", 10, 10, 200, 620, images::GLOW_2X},
                      Placement{"top-left corner", 9, 7, -5, -3, images::GLOW_1X},
                      Placement{"top-left corner", 9, 7, -5, -3, images::GLOW_2X},
                      Placement{"bottom-right corner", 9, 7, 475, 636, images::GLOW_1X},
                      Placement{"bottom-right corner", 9, 7, 475, 636, images::GLOW_2X},
                      Placement{"wholly outside", 20, 20, -500, 100, images::GLOW_1X},
                      Placement{"wholly outside", 20, 20, 100, 2000, images::GLOW_2X},
                      Placement{"bigger than the screen", 300, 400, -60, -80, images::GLOW_2X}),
    [](const ::testing::TestParamInfo<Placement>& param_info) {
        // Test names must be unique and hold just letters, digits and underscores. The index keeps
        // repeated descriptions apart, and the loop replaces the rest: case 6 becomes
        // "6_left_edge__odd_start_2x".
        std::string name = std::to_string(param_info.index) + "_" + param_info.param.where +
                           (param_info.param.mode == images::GLOW_2X ? "_2x" : "_1x");
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char may have, hence the
            // cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The examples of the rules, told as the pixels they touch.
TEST_F(GlowTable, SixtyPixelGlowAtTheLeftEdge) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(60, 60, false);
    std::fill(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, kit::rgb565(64, 64, 64));
    const std::uint16_t lit = kit::rgb565(128, 128, 128);
    for (int i = 0; i < 60 * 60; ++i) {
        glow.pixels()[i] = lit;
    }
    const std::uint16_t grey = kit::rgb565(64, 64, 64);
    const std::uint16_t bright = reference_dodge(grey, lit);
    // Without a visible change the edge checks below would prove nothing. Here 64 * 256 / 127 =
    // 129, about twice the grey.
    ASSERT_NE(bright, grey);
    auto at = [&](int x, int y) { return screen.pixels()[y * SCREEN_W + x]; };

    // 1x: columns -30 to 89, rows 50 to 169.
    ASSERT_EQ(images::draw_glow(&screen, &glow, 0, 80, images::GLOW_1X, SCREEN), kit::S_OK);
    EXPECT_EQ(at(0, 50), bright);
    EXPECT_EQ(at(89, 169), bright);
    EXPECT_EQ(at(90, 100), grey);
    EXPECT_EQ(at(10, 49), grey);
    EXPECT_EQ(at(10, 170), grey);

    // 2x: columns -90 to 149; glow column 45 of the top-left quarter lands on columns 0 and 1.
    std::fill(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, grey);
    // One white pixel marks where a single glow pixel lands. The start is 30 - 120 = -90, so
    // column 45 goes to -90 + 90 = 0; over grey 64 white gives far more than 255, which is capped
    // to full white. Column 2 belongs to the next glow pixel and is merely bright.
    glow.pixels()[10 * 60 + 45] = kit::rgb565(255, 255, 255);
    ASSERT_EQ(images::draw_glow(&screen, &glow, 0, 80, images::GLOW_2X, SCREEN), kit::S_OK);
    const int row = 110 - 120 + 2 * 10;  // cy - 2h + 2j
    EXPECT_EQ(at(0, row), 0xFFFF);
    EXPECT_EQ(at(1, row + 1), 0xFFFF);
    EXPECT_EQ(at(2, row), bright);
    EXPECT_EQ(at(149, 100), bright);
    EXPECT_EQ(at(150, 100), grey);
}

// Without the shift, a block would cover columns -1 and 0, be dropped whole and leave column 0
// grey. Shifting by one puts block starts on even columns. Row 102 is cy, the first row of the
// lower quarters; its start, 102 - 8 = 94, needs no shift.
TEST_F(GlowTable, OddStartAtTwiceTheSizeMovesTheGlowOneColumnRight) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(4, 4, false);
    const std::uint16_t grey = kit::rgb565(64, 64, 64);
    std::fill(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, grey);
    std::fill(glow.pixels(), glow.pixels() + 16, kit::rgb565(128, 128, 128));
    // cx = -3 + 2 = -1, so cx - 2w = -9: the glow is drawn as if cx were 0.
    ASSERT_EQ(images::draw_glow(&screen, &glow, -3, 100, images::GLOW_2X, SCREEN), kit::S_OK);
    auto at = [&](int x, int y) { return screen.pixels()[y * SCREEN_W + x]; };
    // Unshifted it would end at column cx + 2w - 1 = 6; shifted it ends at 7.
    EXPECT_NE(at(7, 102), grey);
    EXPECT_EQ(at(8, 102), grey);
    EXPECT_NE(at(0, 102), grey);  // the first whole block starts on column 0
}

// The left start, 473 - 8 = 465, is odd but not negative, so nothing is shifted. The block at 477
// ends on column 478; the one at 479 would need column 480 and is left out whole.
TEST_F(GlowTable, RightEdgeAtTwiceTheSizeLeavesTheLastColumnWhenABlockWouldBeCut) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(4, 4, false);
    const std::uint16_t grey = kit::rgb565(64, 64, 64);
    std::fill(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, grey);
    std::fill(glow.pixels(), glow.pixels() + 16, kit::rgb565(128, 128, 128));
    // cx = 473, so the right quarters' blocks start at 473, 475, 477 and 479.
    ASSERT_EQ(images::draw_glow(&screen, &glow, 471, 300, images::GLOW_2X, SCREEN), kit::S_OK);
    EXPECT_NE(screen.pixels()[302 * SCREEN_W + 478], grey);
    EXPECT_EQ(screen.pixels()[302 * SCREEN_W + 479], grey);
}

TEST_F(GlowTable, ScreenClipHoldsWhateverTheDestinationsSize) {
    struct Case {
        int width, height;
    };
    // The larger destination is cut at 480 x 640, the smaller at its own 50 x 40. There the glow
    // at (460, 620) falls wholly outside, while the one at (20, 10) crosses the top, right and
    // bottom edges.
    for (Case c : {Case{600, 700}, Case{50, 40}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        kit::Surface dest(c.width, c.height, false);
        kit::Surface glow(30, 30, false);
        fill_random(&dest, 5);
        fill_random(&glow, 6);
        for (std::int32_t mode : {images::GLOW_1X, images::GLOW_2X}) {
            // Draws pile up on the same surface, so each expectation is computed afresh from what
            // the last draw left. mode + 1 serves as the scale, which needs GLOW_1X to be 0 and
            // GLOW_2X to be 1.
            const std::vector<std::uint16_t> expected =
                reference_glow(dest, glow, 460, 620, mode + 1, SCREEN_W, SCREEN_H);
            ASSERT_EQ(images::draw_glow(&dest, &glow, 460, 620, mode, SCREEN), kit::S_OK);
            EXPECT_TRUE(same_pixels(expected, dest));
            const std::vector<std::uint16_t> small =
                reference_glow(dest, glow, 20, 10, mode + 1, SCREEN_W, SCREEN_H);
            ASSERT_EQ(images::draw_glow(&dest, &glow, 20, 10, mode, SCREEN), kit::S_OK);
            EXPECT_TRUE(same_pixels(small, dest));
        }
    }
}

TEST_F(GlowTable, FailuresDrawNothingAndGiveBackEveryLock) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(8, 8, false);
    fill_random(&screen, 7);
    fill_random(&glow, 8);
    const std::vector<std::uint16_t> before = pixels_of(screen);
    EXPECT_EQ(images::draw_glow(&screen, &glow, 50, 50, 2, SCREEN), kit::E_FAIL);
    EXPECT_EQ(images::draw_glow(&screen, &glow, 50, 50, -1, SCREEN), kit::E_FAIL);
    // The glow cannot be locked while it is also the destination.
    EXPECT_TRUE(kit::failed(images::draw_glow(&screen, &screen, 50, 50, images::GLOW_1X, SCREEN)));
    EXPECT_TRUE(kit::failed(images::draw_glow(&screen, nullptr, 50, 50, images::GLOW_2X, SCREEN)));
    EXPECT_TRUE(kit::failed(images::draw_glow(nullptr, &glow, 50, 50, images::GLOW_1X, SCREEN)));
    // With the table gone even valid arguments have to fail. The single comparison below then
    // covers all the failing calls at once.
    images::free_dodge_table();
    EXPECT_EQ(images::draw_glow(&screen, &glow, 50, 50, images::GLOW_1X, SCREEN), kit::E_FAIL);
    EXPECT_TRUE(same_pixels(before, screen));

    // Nothing was left locked.
    kit::SurfaceLock lock;
    ASSERT_EQ(kit::surface_lock(&screen, &lock), kit::S_OK);
    kit::surface_unlock(&screen);
    ASSERT_EQ(kit::surface_lock(&glow, &lock), kit::S_OK);
    kit::surface_unlock(&glow);
    // The table was freed above, so it is rebuilt before showing that both surfaces can still be
    // drawn with.
    ASSERT_EQ(images::create_dodge_table(), kit::S_OK);
    EXPECT_EQ(images::draw_glow(&screen, &glow, 50, 50, images::GLOW_1X, SCREEN), kit::S_OK);
}

// Every destination value under glow pixels that are black, black in one or two fields, or
// anything: black must leave the screen exactly as the table does.
TEST_F(GlowTable, EveryScreenValueUnderBlackAndPartlyBlackGlowPixels) {
    kit::Surface screen(SCREEN_W, SCREEN_H, false);
    kit::Surface glow(SCREEN_W / 2, SCREEN_H / 2, false);
    for (std::int32_t i = 0; i < SCREEN_W * SCREEN_H; ++i) {
        // 7 shares no factor with 65536, so any 65536 pixels in a row hold each 16-bit value once.
        screen.pixels()[i] = static_cast<std::uint16_t>(i * 7);
    }
    fill_random(&glow, 5);
    const std::uint16_t keep[] = {0x0000, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F, 0xFFFF};
    // Even pixels get the eight masks in turn, from wholly black through one or two kept fields to
    // unchanged; odd pixels stay random.
    for (std::int32_t i = 0; i < glow.width() * glow.height(); i += 2) {
        glow.pixels()[i] &= keep[(i / 2) % 8];
    }
    for (const std::int32_t mode : {images::GLOW_1X, images::GLOW_2X}) {
        // Each mode starts from a fresh copy, so the second does not draw over the first one's
        // result.
        kit::Surface lit(SCREEN_W, SCREEN_H, false);
        std::copy(screen.pixels(), screen.pixels() + SCREEN_W * SCREEN_H, lit.pixels());
        const std::int32_t scale = mode == images::GLOW_2X ? 2 : 1;
        // Both placements light columns 0 to 359 and rows 0 to 479. At 1x the centre is (120,
        // 160); at 2x it is (-120, -160), so just the bottom-right quarter shows.
        const std::int32_t x = scale == 1 ? 0 : -SCREEN_W / 2;
        const std::int32_t y = scale == 1 ? 0 : -SCREEN_H / 2;
        const std::vector<std::uint16_t> expected =
            reference_glow(lit, glow, x, y, scale, SCREEN_W, SCREEN_H);
        ASSERT_EQ(images::draw_glow(&lit, &glow, x, y, mode, SCREEN), kit::S_OK);
        EXPECT_TRUE(same_pixels(expected, lit)) << "mode " << mode;
    }
}

}  // namespace
}  // namespace korv_test
