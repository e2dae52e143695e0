#include <gtest/gtest.h>

#include "layout/layouts.h"

namespace {

// Each program is linked with exactly one instance and the start-up values that go with it.
TEST(LayoutChoice, TheProgramSeesItsOwnInstance) {
    const layout::ScreenLayout& chosen = layout::game_layout();
    const layout::BuildValues& build = layout::build_values();
    if (EXPECT_VGA_PROGRAM) {
        EXPECT_EQ(&chosen, &layout::VGA_LAYOUT);
        EXPECT_EQ(chosen.screen_width, 480);
        EXPECT_EQ(build.display_flags, 0x8000u);
        EXPECT_EQ(build.free_memory_request, 7000000u);
    } else {
        EXPECT_EQ(&chosen, &layout::QVGA_LAYOUT);
        EXPECT_EQ(chosen.screen_width, 240);
        EXPECT_EQ(build.display_flags, 0u) << "never the high-resolution flag";
        EXPECT_EQ(build.free_memory_request, 3000000u);
    }
}

}  // namespace
