/*
 * Drives the test backend through the platform's own message and clock calls, with a virtual clock
 * in place of real time. Each test begins with a reset backend and one open window, scripts input
 * or moves the clock, then checks what the message queue and the tick counter show. Scripting has
 * to come after the reset in SetUp, because the backend keeps its state outside the fixture.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "platform/windows.h"

namespace {

namespace test = plat::test;

plat::LResult quiet_proc(plat::WindowHandle window, std::uint32_t message, plat::WParam wparam,
                         plat::LParam lparam) {
    return plat::default_window_proc(window, message, wparam, lparam);
}

class HeadlessBackend : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset();
        plat::register_window_class({3, quiet_proc, nullptr, 0, u"Head WndCls"});
        window_ = plat::create_window(0, u"Head WndCls", u"Head", 0, nullptr, nullptr);
    }
    plat::WindowHandle window_ = nullptr;
};

TEST_F(HeadlessBackend, InputScriptedByTimeComesWhenItsTickIsReached) {
    // The later event is added first, so delivery has to follow the tick, not the order of the
    // calls.
    test::at_tick(600, test::key_down(0x26));
    test::at_tick(100, test::stylus_down(1, 2));
    plat::Message message;
    EXPECT_FALSE(plat::peek_remove_message(&message));
    plat::wait_for_input(250);
    EXPECT_EQ(plat::tick_count(), 100u) << "the wait ends when input is due";
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(message.message, plat::WM_LBUTTONDOWN);
    EXPECT_EQ(message.window, window_);
    plat::wait_for_input(250);
    EXPECT_EQ(plat::tick_count(), 350u) << "no input within the limit: the whole wait passes";
    EXPECT_FALSE(plat::peek_remove_message(&message));
    // This wait starts at 350 and may last 250, so it ends exactly at 600: input due on the last
    // tick of a wait still counts.
    plat::wait_for_input(250);
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(message.message, plat::WM_KEYDOWN);
    EXPECT_EQ(test::inactive_waits(), 3);
}

TEST_F(HeadlessBackend, AWaitReturnsAtOnceWhenInputIsWaiting) {
    // Input posted before the wait leaves nothing to wait for, so the clock stays at 0 and no
    // inactive wait is counted.
    test::post_now(test::stylus_up(0, 0));
    plat::wait_for_input(250);
    EXPECT_EQ(plat::tick_count(), 0u);
    EXPECT_EQ(test::inactive_waits(), 0);
}

TEST_F(HeadlessBackend, SleepsMoveOnlyTheVirtualClock) {
    // This is 16 ms before the wrap: 0xFFFFFFF0 + 32 is 0x100000010, of which the low 32 bits are
    // 0x10.
    test::set_tick_ms(0xFFFFFFF0u);
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    test::set_clock_listener([&](std::uint64_t a, std::uint64_t b) {
        from = a;
        to = b;
    });
    plat::sleep_ms(0);
    EXPECT_EQ(plat::tick_count(), 0xFFFFFFF0u);
    plat::sleep_ms(32);
    EXPECT_EQ(plat::tick_count(), 0x10u) << "the tick counter wraps at 32 bits";
    EXPECT_EQ(to - from, 32000u);
    plat::sleep_until_us(1);  // in the past: nothing
    EXPECT_EQ(plat::tick_count(), 0x10u);
}

TEST_F(HeadlessBackend, LocalTimeRunsOnFromItsSetting) {
    // 23:59:58 plus 3.5 s crosses midnight to 00:00:01.5, and the half second is dropped.
    test::set_local_time(23, 59, 58);
    test::advance_ms(3500);
    const plat::LocalTime now = plat::local_time();
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 1);
}

TEST_F(HeadlessBackend, ARunPastItsLimitsIsAskedToClose) {
    test::set_run_limits(1000, 2000);
    plat::Message message;
    test::advance_ms(1999);
    EXPECT_FALSE(plat::peek_remove_message(&message));
    test::advance_ms(1);
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(message.message, plat::WM_CLOSE);
    EXPECT_TRUE(test::run_limit_reached());
    int pumps = 0;
    // The cap ends the loop even if no quit comes, so the check below fails instead of the test
    // hanging.
    while (!plat::peek_remove_message(&message) && pumps < 2000) {
        ++pumps;
    }
    EXPECT_EQ(message.message, plat::WM_QUIT) << "a program that ignores it is made to quit";
}

}  // namespace
