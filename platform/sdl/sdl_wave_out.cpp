// The wave-out device over SDL audio: SDL's callback thread copies the queued buffers into the
// desktop's audio stream and hands each one back when it has been copied whole.
#include <SDL.h>

#include <memory>
#include <new>

#include "platform/common/wave_queue.h"
#include "platform/wave_out.h"

namespace plat {

struct WaveDevice {
    explicit WaveDevice(ThreadId target) : queue(target, reinterpret_cast<std::uintptr_t>(this)) {}
    detail::WaveQueue queue;
    SDL_AudioDeviceID sdl_device = 0;
    std::uint8_t silence = 0;
};

namespace {

// Runs on SDL's audio thread; it touches nothing but the device's own queue.
void SDLCALL fill_stream(void* userdata, Uint8* stream, int length) {
    auto* device = static_cast<WaveDevice*>(userdata);
    device->queue.play(stream, static_cast<std::size_t>(length), device->silence);
}

bool format_playable(const WaveFormat& format) {
    return format.format_tag == WAVE_FORMAT_PCM && format.channels >= 1 && format.channels <= 2 &&
           (format.bits_per_sample == 8 || format.bits_per_sample == 16) &&
           format.samples_per_second > 0;
}

// The SDL name of a device, null for the default; false when there is no such device.
bool device_name(std::uint32_t device_index, const char** name) {
    *name = nullptr;
    if (device_index == 0) {
        return true;
    }
    const int listed = SDL_GetNumAudioDevices(0);
    if (listed <= 0 || device_index > static_cast<std::uint32_t>(listed)) {
        return false;
    }
    *name = SDL_GetAudioDeviceName(static_cast<int>(device_index - 1), 0);
    return *name != nullptr;
}

}  // namespace

// Device 0 is the system's default output (SDL's device without a name): the game is heard where
// the player hears everything else, and follows the default when it changes. Device k is the
// device SDL lists as k - 1.
std::uint32_t wave_out_device_count() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return 0;
    }
    const int listed = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // -1: the devices cannot be listed, but the default one can still be opened.
    return 1u + (listed > 0 ? static_cast<std::uint32_t>(listed) : 0u);
}

std::uint32_t wave_out_open(WaveOut* out, std::uint32_t device_index, const WaveFormat& format,
                            ThreadId target_thread, std::uintptr_t /*instance*/) {
    if (out == nullptr) {
        return WAVE_ERROR;
    }
    *out = nullptr;
    if (!format_playable(format)) {
        return WAVE_BAD_FORMAT;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return WAVE_BAD_DEVICE;
    }
    // Handed to the caller only once SDL plays it; until then a failure frees it.
    std::unique_ptr<WaveDevice> device(new (std::nothrow) WaveDevice(target_thread));
    if (device == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return WAVE_ERROR;
    }
    device->silence = format.bits_per_sample == 8 ? 0x80 : 0x00;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samples_per_second);
    wanted.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 512;
    wanted.callback = fill_stream;
    wanted.userdata = device.get();
    const char* name = nullptr;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the desktop plays.
    if (device_name(device_index, &name)) {
        device->sdl_device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    }
    if (device->sdl_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return WAVE_BAD_DEVICE;
    }
    SDL_PauseAudioDevice(device->sdl_device, 0);
    *out = device.release();
    return WAVE_OK;
}

std::uint32_t wave_out_pause(WaveOut device) {
    if (device == nullptr) {
        return WAVE_BAD_DEVICE;
    }
    device->queue.set_paused(true);
    return WAVE_OK;
}

std::uint32_t wave_out_restart(WaveOut device) {
    if (device == nullptr) {
        return WAVE_BAD_DEVICE;
    }
    device->queue.set_paused(false);
    return WAVE_OK;
}

std::uint32_t wave_out_reset(WaveOut device) {
    if (device == nullptr) {
        return WAVE_BAD_DEVICE;
    }
    device->queue.reset(nullptr);
    return WAVE_OK;
}

std::uint32_t wave_out_close(WaveOut device) {
    if (device == nullptr) {
        return WAVE_BAD_DEVICE;
    }
    if (device->queue.queued() != 0) {
        return WAVE_STILL_PLAYING;
    }
    // Returns only once a running callback has finished.
    SDL_CloseAudioDevice(device->sdl_device);
    delete device;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return WAVE_OK;
}

std::uint32_t wave_out_prepare(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    return device == nullptr ? WAVE_BAD_DEVICE : device->queue.prepare(header, header_size);
}

std::uint32_t wave_out_unprepare(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    return device == nullptr ? WAVE_BAD_DEVICE : device->queue.unprepare(header, header_size);
}

std::uint32_t wave_out_write(WaveOut device, WaveHeader* header, std::uint32_t header_size) {
    return device == nullptr ? WAVE_BAD_DEVICE : device->queue.write(header, header_size);
}

}  // namespace plat
