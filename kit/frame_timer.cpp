#include "kit/graphics.h"
#include "platform/clock.h"

namespace kit {

namespace {
constexpr std::uint64_t MICROSECONDS = 1000000;
}

FrameTimer::FrameTimer(GraphicsCore* /*core*/) {}

FrameTimer::~FrameTimer() = default;

Result FrameTimer::timer_start(std::uint32_t frames_per_second) {
    rate_ = frames_per_second;
    base_us_ = plat::tick_count_us();
    frame_ = 1;
    return S_OK;
}

Result FrameTimer::timer_wait_frame() {
    if (rate_ == 0) {
        return S_OK;
    }
    // Reckoned from the start in microseconds, so a rate such as 23 a second stays exact and no
    // rounding adds up.
    const std::uint64_t deadline = base_us_ + frame_ * MICROSECONDS / rate_;
    const std::uint64_t now = plat::tick_count_us();
    if (now >= deadline) {
        // Too late to catch up: the schedule starts again from now.
        base_us_ = now;
        frame_ = 1;
        return FRAME_LATE;
    }
    plat::sleep_until_us(deadline);
    ++frame_;
    return S_OK;
}

}  // namespace kit
