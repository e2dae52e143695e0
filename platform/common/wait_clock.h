// What the shared thread code (sync.cpp) asks of the backend it is linked into: which clock its
// timed waits follow, and who hears that a thread has ended.
#pragma once

#include <cstdint>

#include "platform/sync.h"

namespace plat::detail {

// A clock that moves only when a program's thread waits or sleeps (the headless backend). With
// it, a timed wait that no other thread can end passes in no real time: the waiter moves the
// clock to its deadline. A wait that another thread must end is bounded by guard_ms of real
// time, after which the run is failed with a message instead of hanging.
struct VirtualClock {
    std::uint64_t (*now_us)();
    void (*move_to)(std::uint64_t to_us);
    std::uint32_t guard_ms;
};

// nullptr: waits follow the real monotonic clock (the programs' backend).
const VirtualClock* virtual_clock();

// Told on the ending thread, after its procedure has returned or it was cancelled.
void thread_ended(ThreadId thread);

// Told by the backend whenever its virtual clock has moved, so that waits whose deadline has
// passed end.
void virtual_clock_moved();

// Ends the run: a wait that can never end, or that another thread did not end within the guard.
[[noreturn]] void wait_fault(const char* what);

}  // namespace plat::detail
