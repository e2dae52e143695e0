// Ticks from the monotonic clock, so that setting the wall clock never disturbs pacing.
#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/common/wait_clock.h"

namespace plat {

std::uint64_t tick_count_us() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

std::uint32_t tick_count() {
    return static_cast<std::uint32_t>(tick_count_us() / 1000u);
}

LocalTime local_time() {
    const time_t now = time(nullptr);
    tm parts;
    if (localtime_r(&now, &parts) == nullptr) {
        return {0, 0, 0};
    }
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void sleep_ms(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    sleep_until_us(tick_count_us() + static_cast<std::uint64_t>(milliseconds) * 1000u);
}

void sleep_until_us(std::uint64_t deadline_us) {
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(deadline_us / 1000000u);
    deadline.tv_nsec = static_cast<long>((deadline_us % 1000000u) * 1000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// The programs wait on the real clock, and nothing here listens for threads ending.
const detail::VirtualClock* detail::virtual_clock() {
    return nullptr;
}

void detail::thread_ended(ThreadId /*thread*/) {}

}  // namespace plat
