// The wave-out audio device: buffers written to it are played and handed back.
#pragma once

#include <cstdint>

#include "platform/sync.h"

namespace plat {

struct WaveDevice;  // opaque
using WaveOut = WaveDevice*;

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat {
    std::uint16_t format_tag;
    std::uint16_t channels;
    std::uint32_t samples_per_second;
    std::uint32_t average_bytes_per_second;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
    std::uint16_t extra_size;
};

constexpr std::uint32_t WAVE_HEADER_DONE = 0x01;
constexpr std::uint32_t WAVE_HEADER_PREPARED = 0x02;
constexpr std::uint32_t WAVE_HEADER_IN_QUEUE = 0x10;

struct WaveHeader {
    std::uint8_t* data;
    std::uint32_t length;
    std::uint32_t bytes_recorded;
    std::uintptr_t user;
    std::uint32_t flags;
    std::uint32_t loops;
    WaveHeader* next;
    std::uintptr_t reserved;
};

constexpr std::uint32_t WAVE_OK = 0;
constexpr std::uint32_t WAVE_ERROR = 1;
constexpr std::uint32_t WAVE_BAD_DEVICE = 2;
constexpr std::uint32_t WAVE_BAD_FORMAT = 32;
constexpr std::uint32_t WAVE_STILL_PLAYING = 33;
constexpr std::uint32_t WAVE_UNPREPARED = 34;

std::uint32_t wave_out_device_count();
// Each played buffer comes back as MM_WOM_DONE (wParam the device, lParam the header) posted
// to target_thread.
std::uint32_t wave_out_open(WaveOut* out, std::uint32_t device_index, const WaveFormat& format,
                            ThreadId target_thread, std::uintptr_t instance);
std::uint32_t wave_out_pause(WaveOut device);
std::uint32_t wave_out_restart(WaveOut device);
// Hands every queued buffer back (marked done, MM_WOM_DONE posted for each).
std::uint32_t wave_out_reset(WaveOut device);
// Fails with WAVE_STILL_PLAYING while buffers are queued.
std::uint32_t wave_out_close(WaveOut device);
std::uint32_t wave_out_prepare(WaveOut device, WaveHeader* header, std::uint32_t header_size);
std::uint32_t wave_out_unprepare(WaveOut device, WaveHeader* header, std::uint32_t header_size);
std::uint32_t wave_out_write(WaveOut device, WaveHeader* header, std::uint32_t header_size);

}  // namespace plat
