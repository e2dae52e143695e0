// The menu's two pages as the build's own pictures draw them, compared with the kept frames.
#include <gtest/gtest.h>

#include <string>

#include "platform/random.h"
#include "tests/menu/menu_app.h"
#include "tests/support/golden_frame.h"

namespace menu_test {
namespace {

using MenuGolden = MenuFixture;

std::string size_name() {
    return layout::game_layout().screen_width == 480 ? "vga" : "qvga";
}

TEST_F(MenuGolden, TheMainPageWithALitItem) {
    for (std::int32_t& slot : menu().sparkles) {
        slot = -1;
    }
    // A sparkle may start at random during a draw, so the seed is fixed to one that starts none.
    // The loop after the draw confirms this, so a change in how random numbers are used is
    // reported as such and not as a picture mismatch.
    plat::random_seed(12);
    menu().highlight = 2;
    draw();
    for (std::int32_t slot : menu().sparkles) {
        ASSERT_EQ(slot, -1) << "the seed started a sparkle";
    }
    EXPECT_TRUE(korv_test::matches_golden(screen_, "menu_main_" + size_name()));
}

TEST_F(MenuGolden, TheOptionsPageWithItsSquaresLit) {
    // The order is sound, music, tap mode, detail.
    host_.store_options(2, 4, 3, 2);
    tap_item(4);
    menu().highlight = 8;
    // Writing highlight directly bypasses the input handlers, so the page has to be marked as
    // changed by hand.
    menu().options_dirty = 1;
    draw();
    EXPECT_TRUE(korv_test::matches_golden(screen_, "menu_options_" + size_name()));
}

}  // namespace
}  // namespace menu_test
