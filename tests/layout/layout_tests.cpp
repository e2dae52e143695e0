/*
 * Checks the two stored screen layouts by the relations between their numbers, so that a position
 * edited in one place cannot drift from the others that depend on it. The parameterised tests run
 * once per layout and reach the current one through l(). A last plain test pins values of both
 * instances directly, where no relation would reveal a wrong one.
 */
#include <gtest/gtest.h>

#include "layout/layouts.h"

namespace {

using layout::ScreenLayout;

struct Instance {
    const char* name;
    const ScreenLayout* layout;
};

class LayoutRelations : public ::testing::TestWithParam<Instance> {
  protected:
    // GetParam is valid while a parameterised test runs, and the layouts are objects that the
    // parameter merely points to.
    const ScreenLayout& l() const { return *GetParam().layout; }
};

TEST_P(LayoutRelations, TheBoardFillsTheWidthAboveTheBar) {
    // Eight cells span the width exactly: 480 gives cells of 60 pixels and 240 gives cells of 30.
    EXPECT_EQ(8 * l().cell_size, l().screen_width);
    EXPECT_EQ(l().piece_size, l().cell_size);
    EXPECT_LT(l().board_top + 8 * l().cell_size, l().bar_pos.y);
    EXPECT_EQ(l().bar_width, l().screen_width);
    EXPECT_LE(l().bar_pos.y + l().bar_height, l().button_y);
    EXPECT_LE(l().button_y + l().button_height, l().screen_height);
}

TEST_P(LayoutRelations, AnimationStepsEndOnWholeCells) {
    // The last of the five steps must equal the cell size, or a swapped piece would stop short of
    // its new cell or jump on arrival.
    EXPECT_EQ(l().swap_steps[4], l().cell_size) << "a swap ends one cell over";
    for (int k = 1; k < 5; ++k) {
        EXPECT_GT(l().swap_steps[k], l().swap_steps[k - 1]);
    }
    EXPECT_EQ(l().fall_steps[0].x, 0);
    EXPECT_EQ(l().fall_steps[1].x, 0);
    // The two entries alternate by frame, so a falling piece covers one cell in two frames: 30 and
    // then 60 pixels where the cell is 60.
    EXPECT_EQ(2 * l().fall_steps[0].y, l().cell_size) << "half a cell on even frames";
    EXPECT_EQ(l().fall_steps[1].y, l().cell_size) << "a whole cell on odd frames";
    // A life of 20 frames needs a fade step of 12, and a life of 30 needs 8. Changing one number
    // means changing the other.
    EXPECT_EQ(l().points_life * l().points_fade_step, 240);
}

TEST_P(LayoutRelations, BoxesAndHelpAreCentredOnTheScreen) {
    EXPECT_EQ(2 * l().box_text_x, l().screen_width);
    EXPECT_EQ(2 * l().help_centre.x, l().screen_width);
    EXPECT_EQ(2 * l().help_centre.y, l().screen_height);
    // Kinds count from 1 while the arrays count from 0, hence kind - 1.
    for (int kind = 1; kind <= 3; ++kind) {
        EXPECT_EQ(l().box_x[kind - 1] + l().box_width[kind - 1] / 2, l().box_text_x)
            << "kind " << kind;
    }
    EXPECT_EQ(l().box_x[3], l().box_x[1]) << "kind 4 repeats kind 2's box";
    EXPECT_EQ(l().box_width[3], l().box_width[1]);
}

TEST_P(LayoutRelations, EveryBoxButtonLiesInsideItsBox) {
    for (int kind = 0; kind < 4; ++kind) {
        for (const layout::LayoutRect& b : l().box_buttons[kind]) {
            // Button positions are measured from the box's own corner, not from the screen's, so
            // they are compared with the box's size.
            EXPECT_GE(b.x, 0) << "kind " << kind + 1;
            EXPECT_LE(b.x + b.w, l().box_width[kind]) << "kind " << kind + 1;
            EXPECT_LE(b.y + b.h, l().box_height) << "kind " << kind + 1;
        }
    }
}

TEST_P(LayoutRelations, MenuItemsIndicatorsAndSparklesAreOnTheScreen) {
    const auto on_screen = [this](const layout::LayoutRect& r) {
        return r.x >= 0 && r.y >= 0 && r.x + r.w <= l().screen_width &&
               r.y + r.h <= l().screen_height;
    };
    for (const layout::LayoutRect& item : l().menu_items) {
        EXPECT_TRUE(on_screen(item)) << item.x << "," << item.y;
    }
    for (const layout::LayoutRect& item : l().option_items) {
        EXPECT_TRUE(on_screen(item)) << item.x << "," << item.y;
    }
    for (const layout::LayoutPoint& p : l().sparkle_points) {
        // Sparkles are given as points, so the comparison is strict, whereas a rectangle may touch
        // the screen's edge.
        EXPECT_TRUE(p.x > 0 && p.x < l().screen_width && p.y > 0 && p.y < l().screen_height);
    }
    for (int i = 1; i < 9; ++i) {
        EXPECT_GT(l().tap_indicator_x[i], l().tap_indicator_x[i - 1]);
    }
}

// The instance name becomes the suffix of each test's name, so it may hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, LayoutRelations,
                         ::testing::Values(Instance{"vga", &layout::VGA_LAYOUT},
                                           Instance{"qvga", &layout::QVGA_LAYOUT}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The small layout has its own numbers and is not computed from the large one. Most of these pairs
// look like halves rounded toward zero, 69 to 34 and -7 to -3, but points_life rises from 20 to
// 30.
TEST(LayoutInstances, AreStoredNotHalved) {
    const ScreenLayout& vga = layout::VGA_LAYOUT;
    const ScreenLayout& qvga = layout::QVGA_LAYOUT;
    EXPECT_EQ(vga.crystal_size, 69);
    EXPECT_EQ(qvga.crystal_size, 34);
    EXPECT_EQ(vga.crystal_offset.y, -7);
    EXPECT_EQ(qvga.crystal_offset.y, -3);
    EXPECT_EQ(vga.star_dx[1], 15);
    EXPECT_EQ(qvga.star_dx[1], 7);
    EXPECT_EQ(vga.sparkle_points[1].y, 193);
    EXPECT_EQ(qvga.sparkle_points[1].y, 96);
    EXPECT_EQ(vga.points_life, 20);
    EXPECT_EQ(qvga.points_life, 30);
}

}  // namespace
