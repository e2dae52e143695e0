/*
 * Checks frame pacing against the test platform's clock, which a sleeping wait or an explicit
 * advance moves, so expected times can be exact to the microsecond. A test starts the timer at a
 * rate, calls timer_wait_frame once per frame and compares the clock before and after. That clock
 * is shared state, so SetUp resets it before each test.
 */
#include <gtest/gtest.h>

#include "kit/graphics.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"

namespace {

class FrameTimerTest : public ::testing::Test {
  protected:
    void SetUp() override { plat::test::reset(); }
    kit::GraphicsCore core_;
    kit::FrameTimer timer_{&core_};
};

TEST_F(FrameTimerTest, TwentyThreeFramesTakeExactlyOneSecond) {
    plat::test::set_tick_ms(5000);
    ASSERT_EQ(timer_.timer_start(23), kit::S_OK);
    std::uint64_t previous = plat::test::now_us();
    for (int frame = 1; frame <= 46; ++frame) {
        ASSERT_EQ(timer_.timer_wait_frame(), kit::S_OK) << frame;
        const std::uint64_t step = plat::test::now_us() - previous;
        // One 23rd of a second is 43478.26 us. Twenty-three steps of 43478 give 999994, so six
        // steps in each 23 must last 43479 to reach the full 1000000.
        EXPECT_TRUE(step == 43478 || step == 43479) << "frame " << frame << " took " << step;
        previous = plat::test::now_us();
        if (frame % 23 == 0) {
            EXPECT_EQ(plat::test::now_us(), 5000000u + 1000000u * (frame / 23));
        }
    }
}

TEST_F(FrameTimerTest, ALateFrameDoesNotSleepAndRestartsTheSchedule) {
    timer_.timer_start(23);
    ASSERT_EQ(timer_.timer_wait_frame(), kit::S_OK);
    const std::uint64_t on_time = plat::test::now_us();
    plat::test::advance_ms(100);  // this frame's work overran
    const std::uint64_t late = plat::test::now_us();
    // The second deadline was at about 86956 us, and the clock already reads 143478.
    EXPECT_EQ(timer_.timer_wait_frame(), kit::FRAME_LATE);
    EXPECT_EQ(plat::test::now_us(), late) << "a late frame sleeps not at all";
    EXPECT_EQ(timer_.timer_wait_frame(), kit::S_OK);
    EXPECT_EQ(plat::test::now_us(), late + 43478)
        << "the schedule starts again from the late frame";
    EXPECT_GT(late, on_time);
}

TEST_F(FrameTimerTest, ExactlyOnTheDeadlineCountsAsLate) {
    timer_.timer_start(10);
    plat::test::advance_ms(100);
    EXPECT_EQ(timer_.timer_wait_frame(), kit::FRAME_LATE);
}

TEST_F(FrameTimerTest, RateZeroNeverWaits) {
    timer_.timer_start(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(timer_.timer_wait_frame(), kit::S_OK);
    }
    EXPECT_EQ(plat::test::now_us(), 0u);
}

TEST_F(FrameTimerTest, PacesAcrossTheTickCountersWrap) {
    // This start is 256 ms before the 32-bit counter returns to 0, so the wrap falls inside the
    // sixth frame. Ten frames take 434.78 ms, and the unsigned subtraction below gives 434 across
    // the wrap.
    plat::test::set_tick_ms(0xFFFFFF00u);
    timer_.timer_start(23);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(timer_.timer_wait_frame(), kit::S_OK);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(plat::tick_count() - 0xFFFFFF00u), 434u);
}

}  // namespace
