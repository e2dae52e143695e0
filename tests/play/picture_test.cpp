// Whole pictures of the play screen drawn with the build's own gfx.dat, compared with golden
// frames of the program's screen size (make golden writes them afresh).
#include <algorithm>

#include "frame_fixture.h"
#include "layout/screen_layout.h"
#include "platform/test/test_backend.h"
#include "support/golden_frame.h"

namespace play_test {
namespace {

using namespace play;

// Adds nothing to PictureTest but a suite name of its own for these tests.
class PictureFrameTest : public PictureTest {};

// Samples entries from the tables, several at high indexes such as 17 or 29, so that a load that
// stops early is noticed. Comparing widths with the layout also catches pictures made for another
// screen size.
TEST_F(PictureFrameTest, EveryPictureOfTheTableIsLoaded) {
    const layout::ScreenLayout& l = layout::game_layout();
    for (const images::FrameSet& set : screen->piece_frames) {
        EXPECT_EQ(kit::surface_width(set.frames[17].colour), l.piece_size);
        EXPECT_NE(set.frames[17].alpha, nullptr);
    }
    EXPECT_EQ(kit::surface_width(screen->crystal_frames.frames[0].colour), l.crystal_size);
    EXPECT_EQ(kit::surface_width(screen->lens_frames.frames[14].colour), l.lens_size);
    EXPECT_EQ(kit::surface_width(screen->background_image), l.screen_width);
    EXPECT_NE(screen->blend_image, nullptr);
    for (std::int32_t s = 0; s < 3; ++s) {
        EXPECT_NE(screen->star_images[s], nullptr);
        EXPECT_EQ(kit::surface_width(screen->star_zoom[s][29]),
                  kit::surface_width(screen->star_images[s]));
    }
    for (const images::FrameSet& set : screen->light_frames) {
        EXPECT_NE(set.frames[4].colour, nullptr);
    }
    EXPECT_NE(screen->selector_alpha, nullptr);
    EXPECT_NE(screen->glint_image, nullptr);
    // The glint grows to full size, holds, and shrinks away.
    const std::int32_t full = kit::surface_width(screen->glint_source);
    // The division drops the fraction: a source 64 wide would give 640 / 100 = 6 at both ends of
    // the glint.
    EXPECT_EQ(kit::surface_width(screen->glint_masks[0]), full * 10 / 100);
    EXPECT_EQ(kit::surface_width(screen->glint_masks[15]), full);
    EXPECT_EQ(kit::surface_width(screen->glint_masks[29]), full * 10 / 100);
    for (std::int32_t b = 0; b < BUTTON_COUNT; ++b) {
        EXPECT_NE(screen->button_images[b][1], nullptr) << "button " << b;
    }
    EXPECT_EQ(kit::surface_width(screen->time_image), l.bar_width);
    EXPECT_EQ(kit::surface_width(screen->time_alpha), l.bar_width);
    EXPECT_NE(screen->time_end_images[1], nullptr);
    EXPECT_NE(screen->help_images[1][1], nullptr);
    EXPECT_NE(screen->box_corner_alphas[3], nullptr);
    EXPECT_NE(screen->box_edge_images[3][1], nullptr);
    EXPECT_NE(screen->box_fill_images[1], nullptr);
}

TEST_F(PictureFrameTest, ANewGameMidwayThroughItsIntroAndAfterIt) {
    plat::random_seed(31337);
    screen->new_game(MODE_ENDLESS_SHAPES);
    ASSERT_EQ(screen->sequence, SEQ_LEVEL_INTRO);
    // The count runs on into the second loop: 16 steps to the first picture and 13 more, 29 in
    // all, until play is ready.
    for (int f = 0; f < 16; ++f) {
        screen->animate_level_intro(back.get());
    }
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("level_intro")));
    for (int f = 16; f < 29; ++f) {
        screen->animate_level_intro(back.get());
    }
    ASSERT_EQ(screen->state, STATE_READY);
    // The finished intro is followed by a plain board draw, so the second picture shows the board
    // at rest and not the intro's last step.
    screen->draw_board(back.get());
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("new_game_board")));
}

TEST_F(PictureFrameTest, ABoardWithEveryKindOfPiece) {
    // Each string is a row and the place in it is x, so the '*' in the second row is cell (1, 1)
    // and the D in the last row is cell (1, 7).
    set_board({"01234560", "1*23A560", "2345B012", "34*60123", "4560C234", "56012345", "6012345*",
               "0D234560"});
    plat::random_seed(2024);
    // The animation frames are set by hand, so a single draw shows several effects partway through
    // without running the steps that lead there.
    cell(2, 2).picked = 1;
    cell(2, 2).spin_frame = 5;
    cell(4, 4).glint_on = 1;
    cell(4, 4).glint_frame = 12;
    cell(1, 1).spin_frame = 9;
    cell(1, 7).bomb_frame = 7;
    screen->hint_x = 5;
    screen->hint_y = 5;
    screen->hint_active = 1;
    screen->hint_glow_frame = 2;
    screen->draw_board(back.get());
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("board")));
}

TEST_F(PictureFrameTest, ARemovalWithStars) {
    // The crystal at (3,3) goes onto the 0 beside it: every 0 glows, then leaves with stars.
    set_board({"0-------", "---0----", "------0-", "--0*----", "-----0--", "-0------", "----0---",
               "-------0"});
    // Star sizes and speeds come from the generator, so the golden picture can match only with a
    // fixed seed.
    plat::random_seed(77);
    screen->picked_x = 2;
    screen->picked_y = 3;
    screen->partner_x = 3;
    screen->partner_y = 3;
    start_sequence(SEQ_SWAP);
    for (int f = 0; f < 5; ++f) {
        screen->animate_swap(back.get());
    }
    // Stops here if five frames did not finish the swap, since the removal steps below need this
    // sequence.
    ASSERT_EQ(screen->sequence, SEQ_REMOVE);
    for (int f = 0; f < 9; ++f) {
        // The removal step comes first, so stars it adds are drawn over the board and take their
        // first move in the same pass.
        screen->animate_removal(back.get());
        screen->update_particles(back.get());
    }
    // The board has eight 0s and the crystal, nine cells in all, so a count above 18 means more
    // than two records a cell on average.
    EXPECT_GT(screen->particle_count, 18);
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("removal_stars")));
}

// Each frame is compared with the same text drawn separately at the expected place and strength.
// At age 0 it stands at y with points_life fade steps; at the last age one step is left.
TEST_F(PictureFrameTest, AScoreNumberRisesAndFadesFrameByFrame) {
    const layout::ScreenLayout& l = layout::game_layout();
    const std::int32_t x = 2 * l.cell_size + l.points_offset_x;
    const std::int32_t y = l.board_top + 3 * l.cell_size;
    screen->add_particle(PARTICLE_SCORE, x, y, 0, l.points_dy, 150);
    kit::Surface expected(l.screen_width, l.screen_height, false);
    // The fills and comparisons treat a surface as one unbroken run of width times height pixels.
    const std::size_t pixels = static_cast<std::size_t>(l.screen_width) * l.screen_height;
    for (std::int32_t age = 0; age < l.points_life; ++age) {
        // Both surfaces are cleared for every age, or earlier, higher-strength numbers would stay
        // in the picture.
        std::fill(back->pixels(), back->pixels() + pixels, 0);
        std::fill(expected.pixels(), expected.pixels() + pixels, 0);
        screen->update_particles(back.get());
        draw_text_blended(&store, &expected, x, y + age * l.points_dy, screen->score_font, u"150",
                          (l.points_life - age) * l.points_fade_step);
        ASSERT_TRUE(std::equal(back->pixels(), back->pixels() + pixels, expected.pixels()))
            << "age " << age;
        // Two empty pictures would also be equal, so the first frame must show that something was
        // drawn.
        if (age == 0) {
            ASSERT_TRUE(std::any_of(back->pixels(), back->pixels() + pixels,
                                    [](std::uint16_t p) { return p != 0; }));
        }
    }
    EXPECT_EQ(screen->particle_count, 0);
}

TEST_F(PictureFrameTest, AWholeFrameWithRisingPointsAndTheHeadUpDisplay) {
    set_board({"0-------", "---0----", "------0-", "--0*----", "-----0--", "-0------", "----0---",
               "-------0"});
    plat::random_seed(77);
    // The clock is fixed as well as the seed, so anything a frame takes from the local time
    // repeats.
    plat::test::set_local_time(10, 20, 30);
    screen->mode = MODE_ACTION_LINES;
    screen->score = 990;
    // Best scores are indexed from mode 1, hence the - 1. The score starts 10 below the best, so
    // an award above 10 passes it.
    screen->best_score[MODE_ACTION_LINES - 1] = 1000;
    screen->picked_x = 2;
    screen->picked_y = 3;
    screen->partner_x = 3;
    screen->partner_y = 3;
    start_sequence(SEQ_SWAP);
    bool points_seen = false;
    // Runs until a score number is in the pool; the limit of 40 makes its absence a failure at the
    // assertion below.
    for (int f = 0; f < 40 && !points_seen; ++f) {
        frame();
        for (std::int32_t i = 0; i < screen->particle_count; ++i) {
            points_seen = points_seen || screen->particles[i].kind == PARTICLE_SCORE;
        }
    }
    ASSERT_TRUE(points_seen);
    // Two more frames let the number move before the picture is compared.
    frame();
    frame();
    EXPECT_TRUE(korv_test::matches_golden(back.get(), sized_name("play_frame")));
}

}  // namespace
}  // namespace play_test
