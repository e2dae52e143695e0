// A clip smaller than the destination, as the 240x320 program passes on a 480x640 surface.
#include <gtest/gtest.h>

#include "images/glow.h"
#include "kit/surface.h"
#include "tests/glow/glow_reference.h"

namespace korv_test {
namespace {

TEST_F(GlowTable, ClipsToTheSmallScreenInBothModes) {
    for (std::int32_t mode : {images::GLOW_1X, images::GLOW_2X}) {
        kit::Surface dest(480, 640, false);
        kit::Surface glow(20, 20, false);
        fill_random(&dest, 9);
        fill_random(&glow, 10);
        const std::vector<std::uint16_t> expected =
            reference_glow(dest, glow, 225, 305, mode + 1, 240, 320);
        ASSERT_EQ(images::draw_glow(&dest, &glow, 225, 305, mode, {240, 320}), kit::S_OK);
        EXPECT_TRUE(same_pixels(expected, dest));
        EXPECT_EQ(dest.pixels()[330 * 480 + 250], expected[330 * 480 + 250]);
    }
}

}  // namespace
}  // namespace korv_test
