// Control of the headless wave-out device. It plays a buffer only when a test says so (or, in
// auto mode, as the virtual clock advances) and keeps every byte it played, so a test hears
// exactly what was mixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave_out.h"

namespace plat::test {

// Back to one device that opens, no log, nothing captured, auto mode off.
void wave_out_reset_fake();
void wave_out_set_device_count(std::uint32_t count);
// What opening the device of that index answers (WAVE_OK unless set).
void wave_out_set_open_result(std::uint32_t device_index, std::uint32_t result);

// Every call in order: "open 22050 16 1", "pause", "restart", "prepare", "write 992",
// "unprepare", "reset", "close", and "lost" for a handed-back buffer whose thread was gone.
std::vector<std::string> wave_out_calls();
void wave_out_clear_calls();

// Plays up to count queued buffers (none while paused), then waits until the device's thread
// has written that many buffers again or has ended. Returns how many were played. A thread
// that does not answer within the backend's guard time is a fault: it is noted by
// wave_out_stalled and ends the run with a message.
std::size_t wave_out_complete(std::size_t count);
bool wave_out_stalled();
bool wave_out_is_open();
WaveFormat wave_out_format();

// The bytes of every buffer played since the last clear, in order.
std::vector<std::uint8_t> wave_out_captured_bytes();
// The same bytes read as 16-bit little-endian samples.
std::vector<std::int16_t> wave_out_captured_samples();
void wave_out_clear_capture();

// Auto mode: each 22,490 us of virtual time plays one buffer. It listens to the virtual clock
// through set_clock_listener, so a test cannot listen there itself while it is on.
void wave_out_set_auto(bool on);

}  // namespace plat::test
