// Threads, events, locks and thread queues over the C++ standard library and Linux.
//
// Every thread made here owns a message queue from the moment it is created, so a device may
// post to it before it first runs. A timed event wait also ends ("timed out") as soon as a
// message reaches the waiting thread's queue: a thread that polls its queue between waits then
// wakes when there is work instead of only when its time-out has passed.
//
// Over a virtual clock (the headless backend) no wait passes real time. A thread made here waits
// until it is woken or the clock, moved by the test's own thread, reaches its deadline. The
// test's thread, when it waits, lets the threads made here run until each of them has ended or
// is waiting itself; then nothing but time can end its wait, so it moves the clock to the next
// deadline, its own or theirs. A wait that no deadline can end fails the run at once; one that a
// busy thread does not end within the guard fails it after that.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/common/thread_status.h"
#include "platform/common/wait_clock.h"
#include "platform/sync.h"

namespace plat {

namespace {

// What a thread waits with: its queue (only for threads made here) and its wake-up state.
constexpr std::uint64_t NO_DEADLINE = ~std::uint64_t{0};

struct ThreadState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Message> queue;
    bool signalled = false;  // an event handed its signal to this thread's current wait
    ThreadId id = 0;
    bool made_here = false;
    std::atomic<bool> started{false};  // let run (resumed or cancelled)
    std::atomic<bool> ended{false};
    // Over a virtual clock: waiting with nothing to wake it but its deadline, and that deadline.
    bool blocked = false;
    std::uint64_t deadline_us = NO_DEADLINE;
    // A thread not made here that watches the others: one of them may have stopped being busy.
    bool recheck = false;
};

std::atomic<ThreadId> next_thread_id{1};

struct Registry {
    std::mutex mutex;
    std::map<ThreadId, ThreadState*> threads;
    std::vector<ThreadState*> watchers;
    // Moves on every change of whether a thread made here can run, so a watcher can tell that
    // what it saw of them was one consistent moment. Each change is made, and noted, under that
    // thread's lock, which the watcher holds while it looks at the thread.
    std::atomic<std::uint64_t> activity{0};
};

Registry& registry() {
    static Registry instance;
    return instance;
}

thread_local ThreadState* own_state = nullptr;

// Threads not made here (the UI thread) get a wait state, but no queue anybody can post to.
ThreadState& current_state() {
    if (own_state == nullptr) {
        static thread_local ThreadState foreign;
        if (foreign.id == 0) {
            foreign.id = next_thread_id.fetch_add(1);
        }
        own_state = &foreign;
    }
    return *own_state;
}

void note_activity() {
    registry().activity.fetch_add(1);
}

// A thread made here starting or ending: a watcher that sees the change also sees it noted.
void mark(ThreadState& thread, std::atomic<bool>& flag) {
    std::lock_guard<std::mutex> hold(thread.mutex);
    flag.store(true);
    note_activity();
}

// Called with the thread's lock held, when something may end its wait.
void unblock(ThreadState& thread) {
    if (thread.blocked) {
        thread.blocked = false;
        note_activity();
    }
    thread.recheck = true;
    thread.wake.notify_all();
}

void tell_watchers() {
    Registry& all = registry();
    std::lock_guard<std::mutex> hold(all.mutex);
    for (ThreadState* watcher : all.watchers) {
        std::lock_guard<std::mutex> watcher_hold(watcher->mutex);
        watcher->recheck = true;
        watcher->wake.notify_all();
    }
}

// A thread made here, over the virtual clock: it waits until ready, or until the clock reaches
// the deadline.
void wait_blocked(ThreadState& self, const detail::VirtualClock& clock, std::uint32_t timeout_ms) {
    const std::uint64_t deadline = timeout_ms == INFINITE_WAIT
                                       ? NO_DEADLINE
                                       : clock.now_us() + std::uint64_t{timeout_ms} * 1000;
    auto ready = [&self, &clock, deadline] {
        return self.signalled || !self.queue.empty() ||
               (deadline != NO_DEADLINE && clock.now_us() >= deadline);
    };
    {
        std::lock_guard<std::mutex> hold(self.mutex);
        if (ready()) {
            return;
        }
        self.blocked = true;
        self.deadline_us = deadline;
        note_activity();
    }
    tell_watchers();
    std::unique_lock<std::mutex> hold(self.mutex);
    self.wake.wait(hold, ready);
    if (self.blocked) {
        self.blocked = false;
        note_activity();
    }
}

struct Others {
    bool done = false;
    bool busy = false;                          // some running thread made here is not blocked
    std::uint64_t next_deadline = NO_DEADLINE;  // the earliest of the blocked ones
};

// One consistent look at the threads made here, and at whether the watcher's wait is over.
Others look_at_others(const std::function<bool()>& done) {
    Registry& all = registry();
    for (;;) {
        const std::uint64_t before = all.activity.load();
        Others seen;
        seen.done = done();
        {
            std::lock_guard<std::mutex> hold(all.mutex);
            for (const auto& entry : all.threads) {
                ThreadState* thread = entry.second;
                std::lock_guard<std::mutex> thread_hold(thread->mutex);
                if (!thread->started.load() || thread->ended.load()) {
                    continue;
                }
                if (!thread->blocked) {
                    seen.busy = true;
                } else {
                    seen.next_deadline = std::min(seen.next_deadline, thread->deadline_us);
                }
            }
        }
        if (all.activity.load() == before) {
            return seen;
        }
    }
}

// A thread not made here, over the virtual clock: waits until done() holds, letting the threads
// made here run, and moving the clock when only time can go on. The caller's lock is not held.
void watch(ThreadState& self, const detail::VirtualClock& clock, std::uint64_t deadline,
           const std::function<bool()>& done, const char* what) {
    Registry& all = registry();
    {
        std::lock_guard<std::mutex> hold(all.mutex);
        all.watchers.push_back(&self);
    }
    const auto guard_end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(clock.guard_ms);
    auto fail = [what](const char* why) {
        char text[200];
        std::snprintf(text, sizeof text, "%s: %s", what, why);
        detail::wait_fault(text);
    };
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(self.mutex);
            self.recheck = false;
        }
        Others seen = look_at_others(done);
        if (seen.done || (deadline != NO_DEADLINE && clock.now_us() >= deadline)) {
            break;
        }
        if (std::chrono::steady_clock::now() >= guard_end) {
            fail("the threads it waits for are still busy after the guard time");
        }
        if (!seen.busy) {
            const std::uint64_t next = std::min(deadline, seen.next_deadline);
            if (next == NO_DEADLINE) {
                fail("no thread is left that could end it, so it would wait forever");
            }
            if (next > clock.now_us()) {
                clock.move_to(next);
            } else {
                detail::virtual_clock_moved();  // a deadline already passed: let it end
            }
            continue;
        }
        std::unique_lock<std::mutex> hold(self.mutex);
        self.wake.wait_until(hold, guard_end, [&self] { return self.recheck; });
    }
    std::lock_guard<std::mutex> hold(all.mutex);
    all.watchers.erase(std::find(all.watchers.begin(), all.watchers.end(), &self));
}

}  // namespace

void detail::virtual_clock_moved() {
    const VirtualClock* clock = virtual_clock();
    if (clock == nullptr) {
        return;
    }
    const std::uint64_t now = clock->now_us();
    Registry& all = registry();
    std::lock_guard<std::mutex> hold(all.mutex);
    for (const auto& entry : all.threads) {
        ThreadState* thread = entry.second;
        std::lock_guard<std::mutex> thread_hold(thread->mutex);
        if (thread->blocked && thread->deadline_us <= now) {
            unblock(*thread);
        }
    }
}

void detail::wait_fault(const char* what) {
    std::fprintf(stderr, "headless backend: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

struct Thread {
    ThreadState state;
    std::thread worker;
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool opened = false;
    bool cancelled = false;
    bool joined = false;
    pid_t system_id = 0;  // known once the worker has started
    ThreadProc proc = nullptr;
    void* argument = nullptr;
};

struct Event {
    std::mutex mutex;
    bool signalled = false;
    std::deque<ThreadState*> waiters;
};

namespace {

void run_thread(Thread* thread) {
    own_state = &thread->state;
    {
        std::unique_lock<std::mutex> hold(thread->gate_mutex);
        thread->system_id = gettid();
        thread->gate.notify_all();
        thread->gate.wait(hold, [thread] { return thread->opened; });
    }
    if (!thread->cancelled) {
        thread->proc(thread->argument);
    }
    mark(thread->state, thread->state.ended);
    tell_watchers();
    detail::thread_ended(thread->state.id);
}

void open_gate(Thread* thread, bool cancel) {
    std::lock_guard<std::mutex> hold(thread->gate_mutex);
    if (!thread->opened) {
        thread->opened = true;
        thread->cancelled = cancel;
        mark(thread->state, thread->state.started);
        thread->gate.notify_all();
    }
}

}  // namespace

Thread* thread_create_suspended(ThreadProc proc, void* argument, ThreadId* out_id) {
    if (proc == nullptr) {
        return nullptr;
    }
    // Handed to the caller only once its worker runs; until then a failure frees it.
    std::unique_ptr<Thread> thread(new (std::nothrow) Thread);
    if (thread == nullptr) {
        return nullptr;
    }
    thread->proc = proc;
    thread->argument = argument;
    thread->state.id = next_thread_id.fetch_add(1);
    thread->state.made_here = true;
    {
        Registry& all = registry();
        std::lock_guard<std::mutex> hold(all.mutex);
        all.threads[thread->state.id] = &thread->state;
    }
    // std::thread reports failure by throwing; that is the one place this layer catches.
    try {
        thread->worker = std::thread(run_thread, thread.get());
    } catch (...) {
        Registry& all = registry();
        std::lock_guard<std::mutex> hold(all.mutex);
        all.threads.erase(thread->state.id);
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> hold(thread->gate_mutex);
        thread->gate.wait(hold, [&thread] { return thread->system_id != 0; });
    }
    if (out_id != nullptr) {
        *out_id = thread->state.id;
    }
    return thread.release();
}

void thread_resume(Thread* thread) {
    if (thread != nullptr) {
        open_gate(thread, false);
    }
}

void thread_cancel(Thread* thread) {
    if (thread != nullptr) {
        open_gate(thread, true);
    }
}

bool thread_set_priority(Thread* thread, int level) {
    if (thread == nullptr) {
        return false;
    }
    // Level 3 is the normal priority; each level away from it is five steps of niceness.
    int nice_value = (level - 3) * 5;
    nice_value = nice_value < -20 ? -20 : (nice_value > 19 ? 19 : nice_value);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread->system_id), nice_value) == 0;
}

void thread_close(Thread* thread) {
    if (thread == nullptr) {
        return;
    }
    // A thread that was never let run must not be waited for forever.
    open_gate(thread, true);
    const detail::VirtualClock* clock = detail::virtual_clock();
    ThreadState& self = current_state();
    if (clock != nullptr && !self.made_here) {
        ThreadState* target = &thread->state;
        watch(
            self, *clock, NO_DEADLINE, [target] { return target->ended.load(); },
            "closing a thread that does not end");
    }
    if (thread->worker.joinable()) {
        thread->worker.join();
    }
    {
        Registry& all = registry();
        std::lock_guard<std::mutex> hold(all.mutex);
        all.threads.erase(thread->state.id);
    }
    delete thread;
}

bool detail::thread_is_running(ThreadId thread) {
    Registry& all = registry();
    std::lock_guard<std::mutex> hold(all.mutex);
    auto found = all.threads.find(thread);
    return found != all.threads.end() && !found->second->ended.load();
}

ThreadId current_thread_id() {
    return current_state().id;
}

Event* event_create() {
    return new (std::nothrow) Event;
}

void event_set(Event* event) {
    if (event == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(event->mutex);
    if (event->waiters.empty()) {
        event->signalled = true;
        return;
    }
    // Auto-reset: the signal releases exactly one waiter and is used up by it.
    ThreadState* waiter = event->waiters.front();
    event->waiters.pop_front();
    std::lock_guard<std::mutex> wake_hold(waiter->mutex);
    waiter->signalled = true;
    note_activity();
    unblock(*waiter);
}

WaitResult event_wait(Event* event, std::uint32_t timeout_ms) {
    if (event == nullptr) {
        return WaitResult::TimedOut;
    }
    ThreadState& self = current_state();
    {
        std::lock_guard<std::mutex> hold(event->mutex);
        if (event->signalled) {
            event->signalled = false;
            return WaitResult::Signalled;
        }
        std::lock_guard<std::mutex> wake_hold(self.mutex);
        self.signalled = false;
        event->waiters.push_back(&self);
    }
    const detail::VirtualClock* clock = detail::virtual_clock();
    if (clock == nullptr) {
        std::unique_lock<std::mutex> wake_hold(self.mutex);
        auto ready = [&self] { return self.signalled || !self.queue.empty(); };
        if (timeout_ms == INFINITE_WAIT) {
            self.wake.wait(wake_hold, [&self] { return self.signalled; });
        } else {
            self.wake.wait_for(wake_hold, std::chrono::milliseconds(timeout_ms), ready);
        }
    } else if (self.made_here) {
        wait_blocked(self, *clock, timeout_ms);
    } else {
        const std::uint64_t deadline = timeout_ms == INFINITE_WAIT
                                           ? NO_DEADLINE
                                           : clock->now_us() + std::uint64_t{timeout_ms} * 1000;
        watch(
            self, *clock, deadline,
            [&self] {
                std::lock_guard<std::mutex> wake_hold(self.mutex);
                return self.signalled;
            },
            "waiting for an event that is not set");
    }
    std::lock_guard<std::mutex> hold(event->mutex);
    std::lock_guard<std::mutex> wake_hold(self.mutex);
    for (auto it = event->waiters.begin(); it != event->waiters.end(); ++it) {
        if (*it == &self) {
            event->waiters.erase(it);
            break;
        }
    }
    return self.signalled ? WaitResult::Signalled : WaitResult::TimedOut;
}

void event_close(Event* event) {
    delete event;
}

bool post_thread_message(ThreadId thread, std::uint32_t message, WParam wparam, LParam lparam) {
    Registry& all = registry();
    std::lock_guard<std::mutex> hold(all.mutex);
    auto found = all.threads.find(thread);
    if (found == all.threads.end()) {
        return false;
    }
    ThreadState* target = found->second;
    std::lock_guard<std::mutex> queue_hold(target->mutex);
    target->queue.push_back(Message{nullptr, message, wparam, lparam});
    unblock(*target);
    return true;
}

bool peek_thread_message(Message* out) {
    ThreadState& self = current_state();
    std::lock_guard<std::mutex> hold(self.mutex);
    if (self.queue.empty()) {
        return false;
    }
    if (out != nullptr) {
        *out = self.queue.front();
    }
    self.queue.pop_front();
    return true;
}

}  // namespace plat
