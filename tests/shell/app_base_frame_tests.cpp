/*
 * Runs a probe application's frame loop against a simulated clock and a backend that records its
 * calls, checking pacing, the flags given to each step, and the response to lost activation or a
 * lost display. A test first scripts events at a flip number or a tick, then calls run(), which
 * returns after the scripted close request, and last reads what was recorded. Flips count from 1
 * while the recorded vectors count from 0, so flip 4 is entry 3. A deactivation scripted at a flip
 * still lets one more frame be shown before the program suspends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/types.h"
#include "probe_app.h"

namespace {

using probe::ProbeApp;
namespace test = plat::test;

// Resets the backend before each test, so scripts, recorded calls and the clock do not carry over
// from one test to the next.
class AppBaseFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset();
        // Records the simulated time of each flip. Tests that install a flip hook of their own do
        // not read flip_times_.
        test::set_on_flip(
            [this](int, const std::uint16_t*, int, int) { flip_times_.push_back(test::now_us()); });
    }
    std::vector<std::uint64_t> flip_times_;
};

TEST_F(AppBaseFrames, StepsTwentyThreeFramesASecond) {
    ProbeApp app;
    // 47 flips enclose 46 intervals, and 46 / 23 is exactly two seconds.
    test::at_flip(47, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    ASSERT_EQ(flip_times_.size(), 47u);
    EXPECT_EQ(flip_times_[46] - flip_times_[0], 2000000u) << "46 frame times are two seconds";
    for (std::size_t i = 1; i < flip_times_.size(); ++i) {
        const std::uint64_t step = flip_times_[i] - flip_times_[i - 1];
        // One frame is 1000000 / 23 = 43478.26 us, so whole-microsecond steps must now and then be
        // 43479 to keep the total from drifting.
        EXPECT_TRUE(step == 43478 || step == 43479) << i << ": " << step;
    }
    for (const std::uint32_t flags : app.frame_flags) {
        EXPECT_EQ(flags, 0u);
    }
}

// The 100 ms delay is more than two frame times, yet only the fifth step, entry 4, carries the
// flag; lateness is neither repeated nor passed on to later steps.
TEST_F(AppBaseFrames, ALateFrameIsFlaggedToTheNextStepOnly) {
    ProbeApp app;
    test::set_on_flip([](int flip, const std::uint16_t*, int, int) {
        if (flip == 4) {
            test::advance_ms(100);  // the fourth frame overran its time
        }
    });
    test::at_flip(7, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    ASSERT_EQ(app.steps(), 7);
    const std::vector<std::uint32_t> expected = {0, 0, 0, 0, shell::FRAME_FLAG_LATE, 0, 0};
    EXPECT_EQ(app.frame_flags, expected);
}

// A skipped frame leaves out the step but still flips and waits its turn: six flips less a skip of
// two make four steps.
TEST_F(AppBaseFrames, SkippedFramesAreStillShownAndPaced) {
    ProbeApp app;
    app.on_frame = [](ProbeApp& self, int step) {
        if (step == 2) {
            // A skip of 0 is refused with E_FAIL and leaves the counter at 0, so the following
            // request for 2 starts from a clean count.
            EXPECT_EQ(self.set_frame_skip(0), kit::E_FAIL);
            EXPECT_EQ(self.skip_left(), 0u) << "a skip of 0 changes nothing";
            EXPECT_EQ(self.set_frame_skip(2), kit::S_OK);
        }
        return kit::S_OK;
    };
    test::at_flip(6, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(test::flip_count(), 6);
    EXPECT_EQ(app.steps(), 4) << "two of six frames drew nothing new";
    ASSERT_EQ(flip_times_.size(), 6u);
    EXPECT_GE(flip_times_[3] - flip_times_[2], 43478u);
}

TEST_F(AppBaseFrames, ALostDisplayIsRestoredAndTheNextStepTold) {
    ProbeApp app;
    // The display goes after the third flip, so the fourth step, entry 3, is the one told to draw
    // again.
    test::lose_display_after_flip(3);
    test::at_flip(5, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    const std::vector<std::uint32_t> expected = {0, 0, 0, shell::FRAME_FLAG_RESTORED, 0};
    EXPECT_EQ(app.frame_flags, expected);
    EXPECT_EQ(test::count_calls("display_restore"), 1);
    // The display is restored once but the application's handler runs twice, so it also runs once
    // without a display restore.
    EXPECT_EQ(app.count("restored"), 2);
}

TEST_F(AppBaseFrames, LosingActivationSuspendsUntilItComesBack) {
    ProbeApp app;
    test::at_flip(2, test::activate(false));
    test::at_tick(5000, test::activate(true));
    test::at_tick(5500, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);

    // The slice checked starts one call before the window is minimised and covers four calls in a
    // row, so nothing may come between them: keys close and the display suspends only after the
    // window is down.
    const int suspended_at = test::find_call("show 6");
    ASSERT_GE(suspended_at, 0);
    const std::vector<std::string> suspend = {"full_screen 0x15", "show 6", "key_close",
                                              "display_suspend"};
    const auto& calls = test::calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + suspended_at - 1,
                                       calls.begin() + suspended_at + 3),
              suspend);
    // On the way back the keys open directly before the display resumes, and full screen is set
    // two calls before the keys. The call in between is not checked.
    const int resumed_at = test::find_call("display_resume");
    ASSERT_GT(resumed_at, suspended_at);
    EXPECT_EQ(calls[resumed_at - 1], "key_open");
    EXPECT_EQ(calls[resumed_at - 3], "full_screen 0x2a");

    // Three frames before the suspend message arrives, none while hidden, then 500 ms of them.
    EXPECT_EQ(flip_times_[2], 86956u);
    EXPECT_EQ(flip_times_[3], 5000000u) << "the first frame back is shown at once";
    EXPECT_EQ(flip_times_[4], 5043478u) << "the timer starts again on activation";
    EXPECT_GT(test::inactive_waits(), 0);
    EXPECT_EQ(app.count("suspend"), 1);
    EXPECT_EQ(app.count("resume"), 1);
    ASSERT_GE(app.steps(), 5);
    // The resumed flag arrives one step after the return: entries 0 to 2 belong to the time before
    // the suspend, entry 3 is the first step back and entry 4 carries the flag.
    EXPECT_EQ(app.frame_flags[3], 0u) << "the first step back";
    EXPECT_EQ(app.frame_flags[4], shell::FRAME_FLAG_RESUMED) << "the second step back";
    EXPECT_EQ(app.frame_flags[5], 0u);
}

TEST_F(AppBaseFrames, InactiveWaitsLastAtMostAQuarterSecond) {
    ProbeApp app;
    test::at_flip(1, test::activate(false));
    test::at_tick(2100, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(test::flip_count(), 2);
    // The second flip comes at about 43 ms, leaving some 2057 ms until the close at 2100; waits of
    // at most 250 ms need at least eight to cover that.
    EXPECT_GE(test::inactive_waits(), 8) << "2 s of waiting in steps of 250 ms or less";
}

TEST_F(AppBaseFrames, AQuickAwayAndBackLeavesTheProgramRunning) {
    ProbeApp app;
    // Both messages are scripted at the same flip, so activation is back before the program gets
    // as far as suspending.
    test::at_flip(2, test::activate(false));
    test::at_flip(2, test::activate(true));
    test::at_flip(6, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.count("suspend"), 0);
    EXPECT_EQ(test::count_calls("show 6"), 0) << "the window is not minimised";
    EXPECT_EQ(test::count_calls("display_suspend"), 0);
    EXPECT_EQ(app.active(), 1u);
    EXPECT_EQ(test::flip_count(), 6);
}

TEST_F(AppBaseFrames, ASuspendMessagePostedBeforeTheReactivationComesToNothing) {
    ProbeApp app;
    test::at_flip(2, test::activate(false));
    // The step after the deactivation has posted the suspend message when it flips; the
    // activation reaches the window before that message does, sent as the system sends it.
    test::set_on_flip([&app](int flip, const std::uint16_t*, int, int) {
        if (flip == 3) {
            // Calling the window procedure directly bypasses the message queue, which is how this
            // activation overtakes the suspend message already posted.
            app.window_proc(app.window(), plat::WM_ACTIVATE, 1, 0);
        }
    });
    test::at_flip(6, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.count("suspend"), 0);
    EXPECT_EQ(test::count_calls("show 6"), 0);
    EXPECT_EQ(app.active(), 1u);
    EXPECT_EQ(test::flip_count(), 6);
}

// A suspend message that came to nothing must not block the next one. The activation at flip 3
// voids the first suspend, the deactivation at flip 4 starts another, and flip 5 is the last frame
// shown before it takes effect.
TEST_F(AppBaseFrames, ADeactivationAfterAVoidSuspendStillSuspends) {
    ProbeApp app;
    test::at_flip(2, test::activate(false));
    test::set_on_flip([&app](int flip, const std::uint16_t*, int, int) {
        if (flip == 3) {
            app.window_proc(app.window(), plat::WM_ACTIVATE, 1, 0);
        }
    });
    test::at_flip(4, test::activate(false));
    test::at_tick(3000, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.count("suspend"), 1);
    EXPECT_EQ(app.active(), 0u);
    EXPECT_EQ(test::flip_count(), 5);
}

TEST_F(AppBaseFrames, KeepForegroundTakesTheForegroundBackInstead) {
    shell::AppConfig config = probe::default_config();
    config.keep_foreground = 1;
    ProbeApp app(config);
    plat::WindowHandle window = nullptr;
    // Keeps the window handle while the loop is running, so that it can be compared with the
    // recorded foreground call after run() has returned.
    app.on_frame = [&window](ProbeApp& self, int) {
        window = self.window();
        return kit::S_OK;
    };
    test::at_flip(2, test::activate(false));
    test::at_flip(4, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    ASSERT_EQ(test::foregrounds().size(), 1u);
    EXPECT_EQ(test::foregrounds()[0].window, window);
    EXPECT_FALSE(test::foregrounds()[0].with_owned);
    EXPECT_EQ(app.count("suspend"), 0);
    // Four flips and four steps: taking the foreground back costs no frame.
    EXPECT_EQ(app.steps(), 4);
}

TEST_F(AppBaseFrames, RunWhenInactiveStepsFramesWithoutShowingThem) {
    shell::AppConfig config = probe::default_config();
    config.run_when_inactive = 1;
    ProbeApp app(config);
    test::at_flip(1, test::activate(false));
    test::at_tick(1000, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(test::flip_count(), 2);
    // One second at 23 frames a second gives about 23 steps, so 20 leaves some slack. Only two of
    // them reach the screen, and the loop never enters an inactive wait.
    EXPECT_GE(app.steps(), 20) << "paced at 23 a second while hidden";
    EXPECT_EQ(test::inactive_waits(), 0);
}

// Pacing is turned off only when the display reports the capability and the configuration asks for
// the rate lock; the second run has the capability alone and keeps 23 frames a second.
TEST_F(AppBaseFrames, ADisplayThatPacesItselfTurnsPacingOff) {
    test::set_display_capabilities(kit::DISPLAY_CAP_RATE_LOCKED);
    shell::AppConfig config = probe::default_config();
    config.display_flags |= kit::DISPLAY_FLAG_RATE_LOCK;
    ProbeApp app(config);
    app.on_frame = [](ProbeApp& self, int step) {
        if (step == 2) {
            // Asking for a rate in mid-run must not bring pacing back: the rate still reads 0 at
            // the end.
            self.set_frame_rate(30);
        }
        return kit::S_OK;
    };
    test::at_flip(5, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.frame_rate(), 0u);
    // The simulated clock moves when the loop waits, so a reading of 0 after five flips shows that
    // it never did.
    EXPECT_EQ(test::now_us(), 0u) << "no frame waited";

    test::reset();
    test::set_display_capabilities(kit::DISPLAY_CAP_RATE_LOCKED);
    ProbeApp unlocked;  // without the rate-lock flag the display's bit is not read
    test::at_flip(3, test::close_request());
    EXPECT_EQ(unlocked.run(), kit::S_OK);
    EXPECT_EQ(unlocked.frame_rate(), 23u);
    EXPECT_GT(test::now_us(), 0u);
}

}  // namespace
