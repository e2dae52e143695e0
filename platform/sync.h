// Threads, events, locks and per-thread message queues.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/types.h"

namespace plat {

struct Thread;                   // opaque
struct Event;                    // opaque
using ThreadId = std::uint32_t;  // 0 = none

using ThreadProc = std::uint32_t (*)(void* argument);

// The thread starts only when resumed; its message queue exists from creation.
Thread* thread_create_suspended(ThreadProc proc, void* argument, ThreadId* out_id);
// Lets the thread run; resuming a running thread does nothing.
void thread_resume(Thread* thread);
// Level 1 is the highest below time-critical; best effort.
bool thread_set_priority(Thread* thread, int level);
// Waits for the thread to end (it must have been resumed or cancelled) and frees it.
void thread_close(Thread* thread);
// For a thread that was never resumed: it ends without running its procedure.
void thread_cancel(Thread* thread);

ThreadId current_thread_id();

// Auto-reset, not signalled at creation.
Event* event_create();
void event_set(Event* event);
enum class WaitResult { Signalled, TimedOut };
// timeout_ms may be INFINITE_WAIT.
WaitResult event_wait(Event* event, std::uint32_t timeout_ms);
void event_close(Event* event);

// A re-entrant lock (the platform's critical section). Held by value, so it cannot fail.
class Lock {
  public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }

  private:
    std::recursive_mutex mutex_;
};

// Holds the lock from its making to the end of its scope.
class LockHeld {
  public:
    explicit LockHeld(Lock& lock) : lock_(lock) { lock_.enter(); }
    ~LockHeld() { lock_.leave(); }
    LockHeld(const LockHeld&) = delete;
    LockHeld& operator=(const LockHeld&) = delete;

  private:
    Lock& lock_;
};

// Posts to a thread created by thread_create_suspended; false when there is no such thread.
bool post_thread_message(ThreadId thread, std::uint32_t message, WParam wparam, LParam lparam);
// Takes the calling thread's next message without waiting; false when none is waiting.
bool peek_thread_message(Message* out);

}  // namespace plat
