// The screen's own bookkeeping that the rules lean on: points, idle timer, state, particles.
#include <limits>

#include "platform/clock.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

class ScreenTest : public PlayTest {};

// Reads a default-built GameScreen, not the fixture's, so only the constructor's values count. The
// empty marker must be -1 because 0 is a valid column, row and index.
TEST_F(ScreenTest, ANewScreenHasNoCurrentRecord) {
    const GameScreen fresh;
    EXPECT_EQ(fresh.match_count, 0);
    for (const MatchRecord& r : fresh.match_records) {
        EXPECT_EQ(r.special_index, -1);
        EXPECT_EQ(r.last_index, -1);
        EXPECT_EQ(r.cells[7].x, -1);
        EXPECT_EQ(r.overflow_cells[55].y, -1);
    }
    EXPECT_EQ(fresh.picked_x, -1);
    EXPECT_EQ(fresh.partner_y, -1);
}

TEST_F(ScreenTest, PointsFeedTheLevelAndTheTimeBarByMode) {
    // Indexed by the mode's number; slot 0 stands for no mode. With 30 points, a rate of 500 lifts
    // the bar from 2000 to 17000 and a rate of 1000 lifts it to 32000.
    const std::int32_t time_per_point[] = {0, 500, 1000, 500, 500};
    for (GameMode mode = MODE_ENDLESS_LINES; mode <= MODE_ACTION_SHAPES; ++mode) {
        screen->mode = mode;
        screen->level_progress = 100;
        screen->time_left = 2000;
        screen->add_points(30);
        EXPECT_EQ(screen->level_progress, 130) << "mode " << mode;
        EXPECT_EQ(screen->time_left, 2000 + 30 * time_per_point[mode]) << "mode " << mode;
    }
}

TEST_F(ScreenTest, PointsNeverWrapTheTimeBar) {
    screen->mode = MODE_ACTION_LINES;
    // Only 10 below the limit, so the time for 5 points would overflow a plain signed addition.
    // The sum has to stop at the maximum.
    screen->time_left = std::numeric_limits<std::int32_t>::max() - 10;
    screen->add_points(5);
    EXPECT_EQ(screen->time_left, std::numeric_limits<std::int32_t>::max());
}

TEST_F(ScreenTest, TheIdleTimerRestartsNow) {
    screen->idle_ms = 9999;
    screen->idle_tick = 0;
    screen->reset_idle_timer();
    EXPECT_EQ(screen->idle_ms, 0);
    // Holds only if the tick count is the same in both readings.
    EXPECT_EQ(screen->idle_tick, plat::tick_count());
}

TEST_F(ScreenTest, SetStateSetsTheState) {
    for (PlayState s : {STATE_READY, STATE_PICKED, STATE_HELP, STATE_BUSY}) {
        screen->set_state(s);
        EXPECT_EQ(screen->state, s);
    }
}

TEST_F(ScreenTest, TheGeneratorIsSeededWithTheTickCount) {
    screen->seed_generator();
    const std::int32_t first = plat::random_next();
    // Seeding again with the same tick count must replay the sequence, so its first number equals
    // the one drawn above.
    plat::random_seed(plat::tick_count());
    EXPECT_EQ(plat::random_next(), first);
}

TEST_F(ScreenTest, AFullParticlePoolDropsTheNewcomer) {
    // Each particle gets its own x and y, so the last slot can be recognised afterwards. The kinds
    // cycle through three consecutive values.
    for (std::int32_t i = 0; i < PARTICLE_POOL_SIZE; ++i) {
        screen->add_particle(PARTICLE_STAR_SMALL + i % 3, i, 2 * i, 10, -15, 0);
    }
    ASSERT_EQ(screen->particle_count, PARTICLE_POOL_SIZE);
    screen->add_particle(PARTICLE_SCORE, 1, 2, 0, -5, 150);
    EXPECT_EQ(screen->particle_count, PARTICLE_POOL_SIZE);
    // The last slot is where a newcomer would most likely overwrite something; all its fields must
    // still be those of the loop's final call.
    const Particle& last = screen->particles[PARTICLE_POOL_SIZE - 1];
    EXPECT_EQ(last.kind, PARTICLE_STAR_SMALL + (PARTICLE_POOL_SIZE - 1) % 3);
    EXPECT_EQ(last.x, PARTICLE_POOL_SIZE - 1);
    EXPECT_EQ(last.y, 2 * (PARTICLE_POOL_SIZE - 1));
    EXPECT_EQ(last.dx, 10);
    EXPECT_EQ(last.dy, -15);
    EXPECT_EQ(last.age, 0);
    EXPECT_EQ(last.value, 0);
}

}  // namespace
}  // namespace play_test
