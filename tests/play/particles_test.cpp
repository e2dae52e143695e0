// The particle pool: stars and score numbers, their motion, their end and the pool's bounds.
#include <vector>

#include "frame_fixture.h"
#include "layout/screen_layout.h"

namespace play_test {
namespace {

using namespace play;

// The tests put records straight into the screen's pool and then step it by hand. One
// update_particles call both draws and moves the records, so it needs a surface even where only
// numbers are checked.
class ParticleTest : public FrameTest {
  protected:
    void update() { screen->update_particles(back.get()); }
};

// Slot 0 ends, so the record in slot 2 is put there and the count falls to 2. The pass then goes
// on at slot 1, and the score number keeps y 60 and age 0 until the next frame takes it to 60 - 5
// = 55.
TEST_F(ParticleTest, ARetiredSlotTakesTheLastRecordWhichMovesOnlyNextFrame) {
    screen->add_particle(PARTICLE_STAR_SMALL, 10, 20, 1, 2, 0);
    screen->add_particle(PARTICLE_STAR_LARGE, 30, 40, 3, -4, 0);
    screen->add_particle(PARTICLE_SCORE, 50, 60, 0, -5, 150);
    screen->particles[0].age = 29;  // its last frame
    update();
    ASSERT_EQ(screen->particle_count, 2);
    const Particle& moved = screen->particles[0];
    EXPECT_EQ(moved.kind, PARTICLE_SCORE);
    EXPECT_EQ(moved.x, 50);
    EXPECT_EQ(moved.y, 60);
    EXPECT_EQ(moved.age, 0);
    const Particle& drawn = screen->particles[1];
    EXPECT_EQ(drawn.kind, PARTICLE_STAR_LARGE);
    EXPECT_EQ(drawn.x, 33);
    EXPECT_EQ(drawn.y, 36);
    // A star moves with its old speed before gravity is added: 40 - 4 gives 36, and only then does
    // dy change.
    EXPECT_EQ(drawn.dy, -4 + layout::game_layout().star_gravity);
    EXPECT_EQ(drawn.age, 1);
    update();
    EXPECT_EQ(screen->particles[0].y, 55);
    EXPECT_EQ(screen->particles[0].age, 1);
}

TEST_F(ParticleTest, AStarLivesThirtyFramesAndFallsFasterEachFrame) {
    screen->add_particle(PARTICLE_STAR_MEDIUM, 100, 100, 10, -20, 0);
    const std::int32_t g = layout::game_layout().star_gravity;
    std::int32_t y = 100;
    std::int32_t dy = -20;
    // After 29 updates the star has age 29 and is still in the pool; the thirtieth removes it. The
    // model adds dy to y before g to dy, in the same order as the pool.
    for (int f = 0; f < 29; ++f) {
        update();
        y += dy;
        dy += g;
    }
    ASSERT_EQ(screen->particle_count, 1);
    EXPECT_EQ(screen->particles[0].age, 29);
    EXPECT_EQ(screen->particles[0].x, 100 + 29 * 10);
    EXPECT_EQ(screen->particles[0].y, y);
    update();
    EXPECT_EQ(screen->particle_count, 0);
}

TEST_F(ParticleTest, AScoreNumberRisesFromItsCellAndIsRetiredAfterTwentyFrames) {
    const layout::ScreenLayout& l = layout::game_layout();
    // As a record paying 150 points from cell (2, 3) adds it.
    screen->add_particle(PARTICLE_SCORE, 2 * l.cell_size + l.points_offset_x,
                         l.board_top + 3 * l.cell_size, 0, l.points_dy, 150);
    std::vector<std::int32_t> drawn_y;
    // The limit of 100 turns a number that never ends into a failed size check instead of an
    // endless loop. Since y is noted before each update, the last entry has moved points_life - 1
    // times.
    while (screen->particle_count > 0 && drawn_y.size() < 100) {
        EXPECT_EQ(screen->particles[0].x, 2 * l.cell_size + l.points_offset_x);
        drawn_y.push_back(screen->particles[0].y);
        update();
    }
    ASSERT_EQ(drawn_y.size(), static_cast<size_t>(l.points_life));
    EXPECT_EQ(drawn_y.front(), l.board_top + 3 * l.cell_size);
    EXPECT_EQ(drawn_y.back(), l.board_top + 3 * l.cell_size + (l.points_life - 1) * l.points_dy);
    if (l.screen_width == 480) {
        EXPECT_EQ(drawn_y.front(), 260);
        // Nineteen moves of -5 from 260 give 165.
        EXPECT_EQ(drawn_y.back(), 165);
        // The pool is empty by now, but retiring the last record only lowers the count, so slot 0
        // can still be read.
        EXPECT_EQ(screen->particles[0].x, 140);
    }
}

TEST_F(ParticleTest, StarsStartAtTheCellsCornerWithTheirDrawnSizeAndSpeeds) {
    const layout::ScreenLayout& l = layout::game_layout();
    // Each star takes three draws in this order: size, dx, dy. The second star therefore uses
    // draws 3 to 5, and nothing else may draw before spawn_stars.
    const std::vector<std::int32_t> draws = upcoming_draws(77, {3, 6, 3, 3, 6, 3});
    screen->spawn_stars(4, 2, 2);
    ASSERT_EQ(screen->particle_count, 2);
    for (int i = 0; i < 2; ++i) {
        const Particle& p = screen->particles[i];
        EXPECT_EQ(p.kind, PARTICLE_STAR_SMALL + draws[i * 3]);
        EXPECT_EQ(p.dx, l.star_dx[draws[i * 3 + 1]]);
        EXPECT_EQ(p.dy, l.star_dy[draws[i * 3 + 2]]);
        EXPECT_EQ(p.x, 4 * l.cell_size);
        EXPECT_EQ(p.y, l.board_top + 2 * l.cell_size);
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.value, 0);
    }
}

TEST_F(ParticleTest, AtDetailOneStarsAreDrawnFromTheGeneratorButNotAdded) {
    screen->options.detail_level = 1;
    plat::random_seed(5);
    screen->spawn_stars(0, 0, 9);
    EXPECT_EQ(screen->particle_count, 0);
    const std::int32_t next = plat::random_next();
    plat::random_seed(5);
    // Nine stars at three draws each make 27, so the next value must be the same as after the
    // spawn.
    for (int i = 0; i < 27; ++i) {
        plat::random_next();
    }
    EXPECT_EQ(plat::random_next(), next);
}

TEST_F(ParticleTest, AFullPoolDropsTheNewcomer) {
    for (int i = 0; i < PARTICLE_POOL_SIZE + 3; ++i) {
        screen->add_particle(PARTICLE_SCORE, i, 0, 0, 0, i);
    }
    EXPECT_EQ(screen->particle_count, PARTICLE_POOL_SIZE);
    // The last slot still holds the last record that fitted, so the three extra ones neither
    // overwrote it nor wrapped round.
    EXPECT_EQ(screen->particles[PARTICLE_POOL_SIZE - 1].value, PARTICLE_POOL_SIZE - 1);
}

TEST_F(ParticleTest, TheHelpPageHoldsTheParticles) {
    set_board({});
    screen->add_particle(PARTICLE_STAR_SMALL, 10, 20, 1, 2, 0);
    screen->state = STATE_HELP;
    frame();
    EXPECT_EQ(screen->particles[0].age, 0);
    screen->state = STATE_READY;
    frame();
    EXPECT_EQ(screen->particles[0].age, 1);
}

}  // namespace
}  // namespace play_test
