// Threads, events, locks and thread queues over the C++ standard library and Linux.
//
// Every thread made here owns a message queue from the moment it is created, so a device may
// post to it before it first runs. A timed event wait also ends ("timed out") as soon as a
// message reaches the waiting thread's queue: a thread that polls its queue between waits then
// wakes when there is work instead of only when its time-out has passed.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "platform/common/thread_status.h"
#include "platform/sync.h"

namespace plat {

namespace {

// What a thread waits with: its queue (only for threads made here) and its wake-up state.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Message> queue;
    bool signalled = false;  // an event handed its signal to this thread's current wait
    ThreadId id = 0;
    std::atomic<bool> ended{false};
};

std::atomic<ThreadId> next_thread_id{1};

struct Registry {
    std::mutex mutex;
    std::map<ThreadId, ThreadState*> threads;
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

}  // namespace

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
    thread->state.ended.store(true);
}

void open_gate(Thread* thread, bool cancel) {
    std::lock_guard<std::mutex> hold(thread->gate_mutex);
    if (!thread->opened) {
        thread->opened = true;
        thread->cancelled = cancel;
        thread->gate.notify_all();
    }
}

}  // namespace

Thread* thread_create_suspended(ThreadProc proc, void* argument, ThreadId* out_id) {
    if (proc == nullptr) {
        return nullptr;
    }
    Thread* thread = new (std::nothrow) Thread;
    if (thread == nullptr) {
        return nullptr;
    }
    thread->proc = proc;
    thread->argument = argument;
    thread->state.id = next_thread_id.fetch_add(1);
    {
        Registry& all = registry();
        std::lock_guard<std::mutex> hold(all.mutex);
        all.threads[thread->state.id] = &thread->state;
    }
    // std::thread reports failure by throwing; that is the one place this layer catches.
    try {
        thread->worker = std::thread(run_thread, thread);
    } catch (...) {
        Registry& all = registry();
        std::lock_guard<std::mutex> hold(all.mutex);
        all.threads.erase(thread->state.id);
        delete thread;
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> hold(thread->gate_mutex);
        thread->gate.wait(hold, [thread] { return thread->system_id != 0; });
    }
    if (out_id != nullptr) {
        *out_id = thread->state.id;
    }
    return thread;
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
    waiter->wake.notify_all();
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
    {
        std::unique_lock<std::mutex> wake_hold(self.mutex);
        auto ready = [&self] { return self.signalled || !self.queue.empty(); };
        if (timeout_ms == INFINITE_WAIT) {
            self.wake.wait(wake_hold, [&self] { return self.signalled; });
        } else {
            self.wake.wait_for(wake_hold, std::chrono::milliseconds(timeout_ms), ready);
        }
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
    target->wake.notify_all();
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
