// Threads made suspended, events, the re-entrant lock and per-thread queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/sync.h"
#include "platform/test/test_backend.h"

namespace {

struct Probe {
    std::atomic<int> runs{0};
    std::atomic<plat::ThreadId> seen_id{0};
    plat::Event* started = nullptr;
    plat::Event* release = nullptr;
};

std::uint32_t note_run(void* argument) {
    auto* probe = static_cast<Probe*>(argument);
    probe->seen_id = plat::current_thread_id();
    probe->runs.fetch_add(1);
    plat::event_set(probe->started);
    return 0;
}

TEST(Threads, RunOnlyOnceResumedAndKnowTheirOwnId) {
    Probe probe;
    probe.started = plat::event_create();
    plat::ThreadId id = 0;
    plat::Thread* thread = plat::thread_create_suspended(note_run, &probe, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, plat::current_thread_id());
    EXPECT_EQ(probe.runs.load(), 0);
    plat::thread_set_priority(thread, 1);  // best effort: its result depends on the machine
    plat::thread_resume(thread);
    plat::thread_resume(thread);  // a second resume does nothing
    EXPECT_EQ(plat::event_wait(probe.started, plat::INFINITE_WAIT), plat::WaitResult::Signalled);
    plat::thread_close(thread);
    EXPECT_EQ(probe.runs.load(), 1);
    EXPECT_EQ(probe.seen_id.load(), id);
    plat::event_close(probe.started);
}

TEST(Threads, ACancelledOrNeverResumedThreadEndsWithoutRunning) {
    for (bool cancel : {true, false}) {
        Probe probe;
        plat::ThreadId id = 0;
        plat::Thread* thread = plat::thread_create_suspended(note_run, &probe, &id);
        ASSERT_NE(thread, nullptr);
        if (cancel) {
            plat::thread_cancel(thread);
        }
        plat::thread_close(thread);
        EXPECT_EQ(probe.runs.load(), 0) << cancel;
        // Its queue went with it.
        EXPECT_FALSE(plat::post_thread_message(id, 1, 0, 0)) << cancel;
    }
    EXPECT_FALSE(plat::post_thread_message(0, 1, 0, 0));
    EXPECT_EQ(plat::thread_create_suspended(nullptr, nullptr, nullptr), nullptr);
}

TEST(Events, AreAutoResetAndNotSignalledAtFirst) {
    plat::Event* event = plat::event_create();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(plat::event_wait(event, 0), plat::WaitResult::TimedOut);
    plat::event_set(event);
    plat::event_set(event);  // a set event stays set once, not twice
    EXPECT_EQ(plat::event_wait(event, 0), plat::WaitResult::Signalled);
    EXPECT_EQ(plat::event_wait(event, 1), plat::WaitResult::TimedOut);
    plat::event_close(event);
}

// With no other thread to set the event, a timed wait passes on the virtual clock alone, and an
// endless one is a fault that ends the run with a message instead of hanging it.
TEST(Events, AWaitNoOtherThreadCanEndPassesOnTheVirtualClock) {
    plat::Event* event = plat::event_create();
    const std::uint64_t start = plat::test::now_us();
    EXPECT_EQ(plat::event_wait(event, 0), plat::WaitResult::TimedOut);
    EXPECT_EQ(plat::test::now_us(), start);
    EXPECT_EQ(plat::event_wait(event, 250), plat::WaitResult::TimedOut);
    EXPECT_EQ(plat::test::now_us(), start + 250000);
    plat::event_set(event);
    EXPECT_EQ(plat::event_wait(event, 250), plat::WaitResult::Signalled);
    EXPECT_EQ(plat::test::now_us(), start + 250000);
    plat::event_close(event);
}

std::uint32_t return_at_once(void* /*argument*/) {
    return 0;
}

TEST(EventsDeathTest, AnEndlessWaitThatNoThreadCanEndFailsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    plat::Event* event = plat::event_create();
    EXPECT_DEATH(plat::event_wait(event, plat::INFINITE_WAIT), "would wait forever");
    // A thread that ends without setting the event leaves nobody to set it either.
    EXPECT_DEATH(
        {
            plat::Thread* thread = plat::thread_create_suspended(return_at_once, nullptr, nullptr);
            plat::thread_resume(thread);
            plat::event_wait(event, plat::INFINITE_WAIT);
        },
        "would wait forever");
    plat::event_close(event);
}

struct Sleeper {
    plat::Event* never_set = nullptr;
    plat::Event* woke = nullptr;
    std::atomic<bool> timed_out{false};
};

std::uint32_t sleep_on_event(void* argument) {
    auto* sleeper = static_cast<Sleeper*>(argument);
    sleeper->timed_out = plat::event_wait(sleeper->never_set, 5000) == plat::WaitResult::TimedOut;
    plat::event_set(sleeper->woke);
    return 0;
}

// Once every other thread waits, only time can go on: the waiting test moves the clock to the
// earliest deadline, which ends the other thread's wait.
TEST(Events, AnotherThreadsTimedWaitEndsWhenTheVirtualClockReachesItsDeadline) {
    Sleeper sleeper;
    sleeper.never_set = plat::event_create();
    sleeper.woke = plat::event_create();
    plat::Thread* thread = plat::thread_create_suspended(sleep_on_event, &sleeper, nullptr);
    ASSERT_NE(thread, nullptr);
    const std::uint64_t start = plat::test::now_us();
    plat::thread_resume(thread);
    EXPECT_EQ(plat::event_wait(sleeper.woke, plat::INFINITE_WAIT), plat::WaitResult::Signalled);
    EXPECT_TRUE(sleeper.timed_out.load());
    EXPECT_EQ(plat::test::now_us(), start + 5000000);
    plat::thread_close(thread);
    plat::event_close(sleeper.never_set);
    plat::event_close(sleeper.woke);
}

struct Waiter {
    plat::Event* never_set = nullptr;
    plat::Event* stop = nullptr;
    plat::Event* ready = nullptr;
    plat::Event* handled = nullptr;
    std::atomic<int> woken_by_message{0};
    std::atomic<std::uint32_t> last_message{0};
    std::atomic<bool> stopped{false};
};

// Waits as the mixer thread does: timed waits, then takes what its queue holds.
std::uint32_t wait_for_messages(void* argument) {
    auto* waiter = static_cast<Waiter*>(argument);
    plat::event_set(waiter->ready);
    for (;;) {
        if (plat::event_wait(waiter->stop, 60000) == plat::WaitResult::Signalled) {
            waiter->stopped = true;
            return 0;
        }
        plat::Message message;
        while (plat::peek_thread_message(&message)) {
            waiter->last_message = message.message;
            waiter->woken_by_message.fetch_add(1);
            plat::event_set(waiter->handled);
        }
    }
}

TEST(Events, ATimedWaitEndsAsSoonAsAMessageReachesTheThread) {
    Waiter waiter;
    waiter.stop = plat::event_create();
    waiter.ready = plat::event_create();
    waiter.handled = plat::event_create();
    plat::ThreadId id = 0;
    plat::Thread* thread = plat::thread_create_suspended(wait_for_messages, &waiter, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(plat::post_thread_message(id, 0x3BD, 1, 2));  // queued before it runs
    plat::thread_resume(thread);
    plat::event_wait(waiter.ready, plat::INFINITE_WAIT);
    auto start = std::chrono::steady_clock::now();
    const std::uint64_t virtual_start = plat::test::now_us();
    EXPECT_EQ(plat::event_wait(waiter.handled, plat::INFINITE_WAIT), plat::WaitResult::Signalled);
    EXPECT_EQ(waiter.woken_by_message.load(), 1);
    EXPECT_TRUE(plat::post_thread_message(id, 0x3BE, 3, 4));
    EXPECT_EQ(plat::event_wait(waiter.handled, plat::INFINITE_WAIT), plat::WaitResult::Signalled);
    EXPECT_EQ(waiter.woken_by_message.load(), 2);
    // Far below the minute each wait allows: the messages, not the time-outs, woke it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(plat::test::now_us(), virtual_start);
    EXPECT_EQ(waiter.last_message.load(), 0x3BEu);
    plat::event_set(waiter.stop);
    plat::thread_close(thread);
    EXPECT_TRUE(waiter.stopped.load());
    plat::event_close(waiter.stop);
    plat::event_close(waiter.ready);
    plat::event_close(waiter.handled);
}

TEST(Events, OnlyTheThreadsOwnQueueCounts) {
    plat::Message message;
    EXPECT_FALSE(plat::peek_thread_message(&message));
    EXPECT_FALSE(plat::post_thread_message(plat::current_thread_id(), 1, 0, 0));
}

struct LockProbe {
    plat::Lock* lock = nullptr;
    plat::Event* entered = nullptr;
};

std::uint32_t enter_and_tell(void* argument) {
    auto* probe = static_cast<LockProbe*>(argument);
    probe->lock->enter();
    plat::event_set(probe->entered);
    probe->lock->leave();
    return 0;
}

// The holder enters again without blocking itself, and other threads stay out until it has
// left as often as it entered.
TEST(Locks, CanBeEnteredAgainByTheThreadThatHoldsThem) {
    plat::Lock lock;
    LockProbe probe{&lock, plat::event_create()};
    lock.enter();
    lock.enter();
    plat::Thread* other = plat::thread_create_suspended(enter_and_tell, &probe, nullptr);
    ASSERT_NE(other, nullptr);
    plat::thread_resume(other);
    EXPECT_EQ(plat::event_wait(probe.entered, 0), plat::WaitResult::TimedOut);
    lock.leave();
    EXPECT_EQ(plat::event_wait(probe.entered, 0), plat::WaitResult::TimedOut);
    lock.leave();
    EXPECT_EQ(plat::event_wait(probe.entered, plat::INFINITE_WAIT), plat::WaitResult::Signalled);
    plat::thread_close(other);
    plat::event_close(probe.entered);
}

}  // namespace
