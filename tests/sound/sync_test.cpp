// Threads made suspended, events, the re-entrant lock and per-thread queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sync.h"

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

struct Waiter {
    plat::Event* never_set = nullptr;
    plat::Event* stop = nullptr;
    plat::Event* ready = nullptr;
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
        }
    }
}

TEST(Events, ATimedWaitEndsAsSoonAsAMessageReachesTheThread) {
    Waiter waiter;
    waiter.stop = plat::event_create();
    waiter.ready = plat::event_create();
    plat::ThreadId id = 0;
    plat::Thread* thread = plat::thread_create_suspended(wait_for_messages, &waiter, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(plat::post_thread_message(id, 0x3BD, 1, 2));  // queued before it runs
    plat::thread_resume(thread);
    plat::event_wait(waiter.ready, plat::INFINITE_WAIT);
    auto start = std::chrono::steady_clock::now();
    while (waiter.woken_by_message.load() < 1) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(plat::post_thread_message(id, 0x3BE, 3, 4));
    while (waiter.woken_by_message.load() < 2) {
        std::this_thread::yield();
    }
    // Far below the minute each wait allows.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(waiter.last_message.load(), 0x3BEu);
    plat::event_set(waiter.stop);
    plat::thread_close(thread);
    EXPECT_TRUE(waiter.stopped.load());
    plat::event_close(waiter.stop);
    plat::event_close(waiter.ready);
}

TEST(Events, OnlyTheThreadsOwnQueueCounts) {
    plat::Message message;
    EXPECT_FALSE(plat::peek_thread_message(&message));
    EXPECT_FALSE(plat::post_thread_message(plat::current_thread_id(), 1, 0, 0));
}

TEST(Locks, CanBeEnteredAgainByTheThreadThatHoldsThem) {
    plat::Lock lock;
    lock.enter();
    lock.enter();
    lock.leave();
    lock.leave();
    SUCCEED();
}

}  // namespace
