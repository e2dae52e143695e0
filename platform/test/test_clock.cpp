// The virtual clock: time passes only when the program sleeps or waits, or a test says so.
#include <thread>

#include "platform/clock.h"
#include "platform/common/wait_clock.h"
#include "platform/test/test_state.h"

namespace plat {
namespace test {

// Moves forward only; a target at or before the present does nothing and tells nobody. The new
// time is stored before the listener runs, so a listener that reads the clock sees to_us.
void move_clock_to(std::uint64_t to_us) {
    State& s = state();
    const std::uint64_t from = s.now_us.load();
    if (to_us <= from) {
        return;
    }
    s.now_us = to_us;
    detail::virtual_clock_moved();
    if (s.clock_listener) {
        s.clock_listener(from, to_us);
    }
}

// May jump either way, and the clock listener is not told. The local base moves along, so the time
// of day restarts from its last set value instead of leaping with the tick.
void set_tick_ms(std::uint32_t tick) {
    state().now_us = static_cast<std::uint64_t>(tick) * 1000;
    state().local_base_us = state().now_us;
    detail::virtual_clock_moved();
}

void advance_ms(std::uint32_t milliseconds) {
    move_clock_to(state().now_us.load() + static_cast<std::uint64_t>(milliseconds) * 1000);
}

void advance_us(std::uint64_t microseconds) {
    move_clock_to(state().now_us.load() + microseconds);
}

std::uint64_t now_us() {
    return state().now_us.load();
}

void set_local_time(int hour, int minute, int second) {
    // Kept as seconds since midnight. Set to 23:59:30 this is 86370; 45 seconds later local_time()
    // gets 86415, which modulo 86400 is 15, so it gives 00:00:15.
    state().local_base_seconds = hour * 3600 + minute * 60 + second;
    state().local_base_us = state().now_us.load();
}

void set_clock_listener(ClockListener listener) {
    state().clock_listener = std::move(listener);
}

}  // namespace test

std::uint32_t tick_count() {
    // Divides before narrowing, so the tick wraps to 0 after 4294967295 while the microsecond
    // count goes on rising.
    return static_cast<std::uint32_t>(test::state().now_us.load() / 1000);
}

std::uint64_t tick_count_us() {
    return test::state().now_us.load();
}

LocalTime local_time() {
    const test::State& s = test::state();
    const std::int64_t elapsed =
        static_cast<std::int64_t>((s.now_us.load() - s.local_base_us) / 1000000);
    const std::int64_t seconds = (s.local_base_seconds + elapsed) % 86400;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
}

void sleep_ms(std::uint32_t milliseconds) {
    // Giving way lets other real threads run, but virtual time stands still: a loop of zero sleeps
    // never reaches a deadline by itself.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    test::advance_ms(milliseconds);
}

void sleep_until_us(std::uint64_t deadline_us) {
    test::move_clock_to(deadline_us);
}

const detail::VirtualClock* detail::virtual_clock() {
    // A thread that has to answer does so in microseconds; ten seconds only ever means a fault.
    static constexpr VirtualClock clock{test::now_us, test::move_clock_to, 10000};
    return &clock;
}

}  // namespace plat
