// Tick counter, local time of day and sleeping.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start; wraps after about 49.7 days.
std::uint32_t tick_count();
// Microseconds on the same clock, for frame pacing (does not wrap in practice).
std::uint64_t tick_count_us();

struct LocalTime {
    int hour;    // 0..23
    int minute;  // 0..59
    int second;  // 0..59
};
LocalTime local_time();

// 0 gives up the rest of the time slice.
void sleep_ms(std::uint32_t milliseconds);
// Sleeps until tick_count_us() reaches the deadline.
void sleep_until_us(std::uint64_t deadline_us);

}  // namespace plat
