// The headless wave-out device: one device at a time, driven by the test.
#include "platform/test/test_wave_out.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/common/thread_status.h"
#include "platform/common/wait_clock.h"
#include "platform/common/wave_queue.h"
#include "platform/test/test_backend.h"

namespace plat {

// Simulates one wave-out device whose buffers are played by test calls instead of by hardware. The
// program opens the device and writes headers into its WaveQueue; wave_out_complete plays them
// into the capture, then sleeps until the device's thread has written as many again or has ended.
// In auto mode the virtual clock's listener makes that same call. The state shared by both sides
// sits in one Fake behind one mutex, and successful writes and thread ends signal its condition
// variable.
struct WaveDevice {
    WaveDevice(ThreadId target_thread, const WaveFormat& wave_format)
        : queue(target_thread, reinterpret_cast<std::uintptr_t>(this)),
          target(target_thread),
          format(wave_format) {}
    detail::WaveQueue queue;
    ThreadId target;
    WaveFormat format;
};

namespace {

constexpr std::uint64_t BUFFER_PERIOD_US = 22490;

// The mutex guards all the other fields. It is not recursive, so a function holding it must not
// call note, known or wave_out_complete, which lock it themselves.
struct Fake {
    std::mutex mutex;
    std::condition_variable written;
    std::uint32_t device_count = 1;
    std::map<std::uint32_t, std::uint32_t> open_results;
    std::vector<std::string> calls;
    std::vector<std::uint8_t> captured;
    std::unique_ptr<WaveDevice> device;
    WaveFormat format{};
    // Only grows, even across wave_out_reset_fake; waits compare it with an earlier reading, not
    // with zero.
    std::uint64_t writes = 0;
    bool stalled = false;
    bool auto_mode = false;
    // Virtual time not yet turned into a played buffer; below one period between calls.
    std::uint64_t pending_us = 0;
};

Fake& fake() {
    static Fake instance;
    return instance;
}

void note(const std::string& call) {
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().calls.push_back(call);
}

// Compares addresses without following the pointer, so null or a handle from a closed device can
// be passed in.
bool known(WaveOut device) {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return device != nullptr && device == fake().device.get();
}

}  // namespace

std::uint32_t wave_out_device_count() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return fake().device_count;
}

std::uint32_t wave_out_open(WaveOut* out, std::uint32_t device_index, const WaveFormat& format,
                            ThreadId target_thread, std::uintptr_t /*instance*/) {
    if (out == nullptr) {
        return WAVE_ERROR;
    }
    *out = nullptr;
    Fake& state = fake();
    std::lock_guard<std::mutex> hold(state.mutex);
    // Logged before the checks below, so refused opens show up in the log too.
    state.calls.push_back("open " + std::to_string(format.samples_per_second) + " " +
                          std::to_string(format.bits_per_sample) + " " +
                          std::to_string(format.channels));
    if (device_index >= state.device_count) {
        return WAVE_BAD_DEVICE;
    }
    auto result = state.open_results.find(device_index);
    // An entry holding WAVE_OK acts like no entry: the format and the device slot are still
    // checked.
    if (result != state.open_results.end() && result->second != WAVE_OK) {
        return result->second;
    }
    if (format.format_tag != WAVE_FORMAT_PCM ||
        (format.bits_per_sample != 8 && format.bits_per_sample != 16)) {
        return WAVE_BAD_FORMAT;
    }
    // A second open fails until the first device is closed.
    if (state.device != nullptr) {
        return WAVE_ERROR;
    }
    state.device.reset(new (std::nothrow) WaveDevice(target_thread, format));
    if (state.device == nullptr) {
        return WAVE_ERROR;
    }
    state.format = format;
    state.pending_us = 0;
    *out = state.device.get();
    return WAVE_OK;
}

std::uint32_t wave_out_pause(WaveOut device) {
    note("pause");
    if (!known(device)) {
        return WAVE_BAD_DEVICE;
    }
    device->queue.set_paused(true);
    return WAVE_OK;
}

std::uint32_t wave_out_restart(WaveOut device) {
    note("restart");
    if (!known(device)) {
        return WAVE_BAD_DEVICE;
    }
    device->queue.set_paused(false);
    return WAVE_OK;
}

std::uint32_t wave_out_reset(WaveOut device) {
    note("reset");
    if (!known(device)) {
        return WAVE_BAD_DEVICE;
    }
    std::size_t delivered = 0;
    std::size_t handed = device->queue.reset(&delivered);
    // Buffers handed back whose message reached no thread: with 3 handed and 2 delivered, one
    // "lost" follows "reset" in the log.
    for (std::size_t lost = delivered; lost < handed; ++lost) {
        note("lost");
    }
    return WAVE_OK;
}

std::uint32_t wave_out_close(WaveOut device) {
    note("close");
    if (!known(device)) {
        return WAVE_BAD_DEVICE;
    }
    // Queued buffers keep the device open; the caller has to play them out or reset first.
    if (device->queue.queued() != 0) {
        return WAVE_STILL_PLAYING;
    }
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().device.reset();
    return WAVE_OK;
}

std::uint32_t wave_out_prepare(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    note("prepare");
    return known(device) ? device->queue.prepare(header, header_size) : WAVE_BAD_DEVICE;
}

std::uint32_t wave_out_unprepare(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    note("unprepare");
    return known(device) ? device->queue.unprepare(header, header_size) : WAVE_BAD_DEVICE;
}

std::uint32_t wave_out_write(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    // A null header is logged as "write 0" before the queue gets to judge it.
    note("write " + std::to_string(header != nullptr ? header->length : 0));
    if (!known(device)) {
        return WAVE_BAD_DEVICE;
    }
    std::uint32_t result = device->queue.write(header, header_size);
    // Refused writes are not counted, so they cannot pass for an answer in wave_out_complete.
    if (result == WAVE_OK) {
        std::lock_guard<std::mutex> hold(fake().mutex);
        ++fake().writes;
        fake().written.notify_all();
    }
    return result;
}

// The device's thread may end while a test waits for its answer.
void detail::thread_ended(ThreadId /*thread*/) {
    // The lock keeps this signal from falling between the waiter's check of its condition and its
    // sleep.
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().written.notify_all();
}

namespace test {

namespace {

// Plays the buffers that the elapsed virtual time has used up.
void play_for_elapsed(std::uint64_t elapsed_us) {
    std::size_t due = 0;
    {
        std::lock_guard<std::mutex> hold(fake().mutex);
        Fake& state = fake();
        // Time that passes while paused, closed or out of auto mode is dropped, not saved up.
        if (!state.auto_mode || state.device == nullptr || state.device->queue.paused()) {
            return;
        }
        // The remainder carries over: 50000 us plays 2 buffers and keeps 5020; another 20000 makes
        // 25020, which plays 1 and keeps 2530.
        state.pending_us += elapsed_us;
        due = static_cast<std::size_t>(state.pending_us / BUFFER_PERIOD_US);
        state.pending_us %= BUFFER_PERIOD_US;
    }
    // Called after the block above has released the mutex, because wave_out_complete takes it
    // again.
    if (due > 0) {
        wave_out_complete(due);
    }
}

}  // namespace

void wave_out_reset_fake() {
    Fake& state = fake();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.device_count = 1;
    state.open_results.clear();
    state.calls.clear();
    state.captured.clear();
    state.stalled = false;
    // This also silences a clock listener that is still installed, since play_for_elapsed returns
    // early without auto mode.
    state.auto_mode = false;
    state.pending_us = 0;
}

void wave_out_set_device_count(std::uint32_t count) {
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().device_count = count;
}

void wave_out_set_open_result(std::uint32_t device_index, std::uint32_t result) {
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().open_results[device_index] = result;
}

std::vector<std::string> wave_out_calls() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return fake().calls;
}

void wave_out_clear_calls() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().calls.clear();
}

std::size_t wave_out_complete(std::size_t count) {
    Fake& state = fake();
    // A unique_lock, because the wait must release the mutex for the device's thread to log and
    // count its writes.
    std::unique_lock<std::mutex> hold(state.mutex);
    if (state.device == nullptr) {
        return 0;
    }
    std::uint64_t writes_before = state.writes;
    // Copied out because the device may be closed during the wait; the condition below must not
    // touch it.
    ThreadId target = state.device->target;
    std::size_t delivered = 0;
    // Played under the fake's lock, so the buffers reach the capture in the order played.
    std::size_t played = state.device->queue.play_whole(count, &state.captured, &delivered);
    // The thread may end without answering (the mixer is closing); its end wakes this wait.
    auto answered = [&state, target, writes_before, delivered] {
        // Counts delivered buffers, not played ones, since a thread answers only what reached it.
        // With 10 writes before and 3 delivered, the wait ends at 13; with none delivered it ends
        // at once.
        return state.writes >= writes_before + delivered || !detail::thread_is_running(target);
    };
    const auto guard = std::chrono::milliseconds(detail::virtual_clock()->guard_ms);
    // The guard runs in real time, not virtual time. False means that it ran out with the
    // condition still unmet.
    if (!state.written.wait_for(hold, guard, answered)) {
        state.stalled = true;
        detail::wait_fault("the wave-out device's thread did not write its buffers again");
    }
    return played;
}

bool wave_out_stalled() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return fake().stalled;
}

bool wave_out_is_open() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return fake().device != nullptr;
}

WaveFormat wave_out_format() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    // Closing leaves this in place, so the format of the last successful open can still be read
    // afterwards.
    return fake().format;
}

std::vector<std::uint8_t> wave_out_captured_bytes() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    return fake().captured;
}

std::vector<std::int16_t> wave_out_captured_samples() {
    std::vector<std::uint8_t> bytes = wave_out_captured_bytes();
    // An odd last byte is left out: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF gives -1.
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

void wave_out_clear_capture() {
    std::lock_guard<std::mutex> hold(fake().mutex);
    fake().captured.clear();
}

void wave_out_set_auto(bool on) {
    {
        std::lock_guard<std::mutex> hold(fake().mutex);
        fake().auto_mode = on;
        // Each switch starts a fresh period, even when the mode does not change.
        fake().pending_us = 0;
    }
    if (on) {
        set_clock_listener(
            [](std::uint64_t from_us, std::uint64_t to_us) { play_for_elapsed(to_us - from_us); });
    } else {
        // Runs even if auto mode was already off, so a test that wants its own listener sets it
        // after this call.
        set_clock_listener(nullptr);
    }
}

}  // namespace test
}  // namespace plat
