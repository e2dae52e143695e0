// The mixer's output side: opening and closing the device, the thread, and the mixing.
#include "sound/mixer.h"

#include <cstring>
#include <new>

#include "platform/clock.h"
#include "sound/streamed_sound.h"

namespace sound {

namespace {

constexpr std::uint32_t FIRST_WRITE_BYTES = 8;  // handed back almost at once, then filled
constexpr std::uint32_t WAIT_STEP_MS = 5;
constexpr std::uint32_t SETTLE_MS = 100;
constexpr int MIXER_PRIORITY = 1;  // the highest below time-critical
constexpr std::uint32_t NO_MIXER = 0xFFFFFFFFu;

std::int32_t clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

Mixer::~Mixer() {
    close_output();
}

bool Mixer::open_output(std::int32_t rate_index, std::uint32_t sixteen_bit,
                        std::uint32_t /*unused*/, std::uint32_t voice_count) {
    // A second open would replace voices and buffers the running thread uses, and OUTPUT_RATES has
    // three entries, so only 0 to 2 may index it.
    if (is_open_ || rate_index < 0 || rate_index > 2) {
        return false;
    }
    rate_index_ = rate_index;
    sixteen_bit_ = sixteen_bit;
    master_volume.store(MAX_VOLUME, std::memory_order_relaxed);
    if (!make_output(voice_count)) {
        // is_open_ is still false here, which makes release_output cancel the suspended thread
        // instead of waiting for it, and keep the loaded slots.
        release_output();
        return false;
    }
    // Order matters: the device is paused and the thread suspended while the headers are queued,
    // and the thread runs before the restart, so it is there when buffers come back. is_open_ is
    // set last, since play_slot and release_output act on it.
    queue_first_buffers();
    plat::thread_set_priority(thread_, MIXER_PRIORITY);
    plat::sleep_ms(SETTLE_MS);
    plat::thread_resume(thread_);
    plat::wave_out_restart(device_);
    is_open_ = true;
    return true;
}

// The steps of opening that can fail, in their order; release_after_failure undoes them.
bool Mixer::make_output(std::uint32_t voice_count) {
    if (!make_voices(voice_count) || !make_buffers()) {
        return false;
    }
    // Created before the device because wave_out_open needs thread_id_, and suspended because
    // device_ and headers_ are not set up yet.
    thread_ = plat::thread_create_suspended(mixer_thread, this, &thread_id_);
    if (thread_ == nullptr) {
        return false;
    }
    stop_event_ = plat::event_create();
    done_event_ = plat::event_create();
    if (stop_event_ == nullptr || done_event_ == nullptr || !open_device()) {
        return false;
    }
    plat::wave_out_pause(device_);
    headers_.reset(new (std::nothrow) plat::WaveHeader[OUTPUT_BUFFER_COUNT]);
    return headers_ != nullptr;
}

bool Mixer::make_voices(std::uint32_t count) {
    voices_.reset(new (std::nothrow) std::unique_ptr<Sound>[count]);
    if (voices_ == nullptr) {
        return false;
    }
    voice_count_ = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Voices start as idle streamed ones, as finished is true by default; start_voice swaps in
        // the other class when a sound needs it.
        voices_[i].reset(new (std::nothrow) StreamedSound);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (voices_[i] == nullptr) {
            return false;
        }
    }
    return true;
}

bool Mixer::make_buffers() {
    frame_bytes_ = sixteen_bit_ == 1 ? 2 : 1;
    buffer_count_ = OUTPUT_BUFFER_COUNT;
    // For 22050 Hz and two bytes: 22050 * 2 * 135 = 5953500, / 1000 = 5953, / 6 = 992, already a
    // multiple of 8, so six buffers of 992 bytes hold about 135 ms.
    std::uint32_t queue_bytes = OUTPUT_RATES[rate_index_] * frame_bytes_ * OUTPUT_QUEUE_MS;
    buffer_bytes_ = (queue_bytes / 1000 / OUTPUT_BUFFER_COUNT + 7) & ~7u;
    total_bytes_ = buffer_count_ * buffer_bytes_;
    buffer_memory_.reset(new (std::nothrow) std::uint8_t[total_bytes_]);
    if (buffer_memory_ == nullptr) {
        return false;
    }
    // Silence is 0 in signed 16-bit samples but the midpoint 0x80 in unsigned 8-bit ones.
    std::memset(buffer_memory_.get(), frame_bytes_ == 2 ? 0x00 : 0x80, total_bytes_);
    return true;
}

bool Mixer::open_device() {
    std::uint16_t bits = frame_bytes_ == 2 ? 16 : 8;
    output_format_ = plat::WaveFormat{plat::WAVE_FORMAT_PCM,
                                      1,
                                      OUTPUT_RATES[rate_index_],
                                      OUTPUT_RATES[rate_index_] * (bits / 8u),
                                      static_cast<std::uint16_t>(bits / 8),
                                      bits,
                                      0};
    // The first device that accepts the format wins; its messages go to thread_id_, where
    // mixer_thread reads them.
    for (std::uint32_t index = 0; index < plat::wave_out_device_count(); ++index) {
        if (plat::wave_out_open(&device_, index, output_format_, thread_id_,
                                reinterpret_cast<std::uintptr_t>(this)) == plat::WAVE_OK) {
            return true;
        }
    }
    device_ = nullptr;
    return false;
}

void Mixer::queue_first_buffers() {
    for (std::uint32_t k = 0; k < OUTPUT_BUFFER_COUNT; ++k) {
        plat::WaveHeader& header = headers_[k];
        header = plat::WaveHeader{};
        // Each header gets its own stretch of buffer_memory_. The first 8 bytes are 4 samples at
        // 16 bits, under 0.2 ms at 22050 Hz, so the buffers soon return to refill_buffer for real
        // sound.
        header.data = buffer_memory_.get() + k * buffer_bytes_;
        header.length = FIRST_WRITE_BYTES;
        // Our own header's size, not the handheld's: its pointers are wider here.
        plat::wave_out_prepare(device_, &header, sizeof header);
        plat::wave_out_write(device_, &header, sizeof header);
    }
}

void Mixer::release_output() {
    if (is_open_) {
        // The thread is stopped before anything it uses is released.
        plat::thread_resume(thread_);
        plat::event_set(stop_event_);
        // The thread sets done_event_ as its last act before returning, so no mixing can be under
        // way once this wait ends.
        plat::event_wait(done_event_, plat::INFINITE_WAIT);
        plat::sleep_ms(SETTLE_MS);
    } else {
        plat::thread_cancel(thread_);  // never resumed: it ends without running
    }
    plat::event_close(stop_event_);
    plat::event_close(done_event_);
    stop_event_ = done_event_ = nullptr;
    plat::thread_close(thread_);
    thread_ = nullptr;
    if (device_ != nullptr) {
        if (is_open_) {
            // Reset makes the device give up the buffers still queued, which must happen before
            // they can be unprepared and their memory freed. A failed open has queued none.
            plat::wave_out_reset(device_);
            for (std::uint32_t k = 0; k < OUTPUT_BUFFER_COUNT; ++k) {
                plat::wave_out_unprepare(device_, &headers_[k], sizeof headers_[k]);
            }
        }
        plat::wave_out_close(device_);
        device_ = nullptr;
    }
    if (is_open_) {
        // Done before voices_ is reset, since unload_slot walks the voices to end those that play
        // the sound.
        unload_all_slots();  // a failed open keeps the sounds loaded before it
    }
    headers_.reset();
    buffer_memory_.reset();
    voices_.reset();
    voice_count_ = 0;
    is_open_ = false;
}

void Mixer::close_output() {
    if (is_open_) {
        release_output();
    }
}

std::uint32_t Mixer::mixer_thread(void* mixer) {
    auto* self = static_cast<Mixer*>(mixer);
    if (self == nullptr) {
        return NO_MIXER;
    }
    // Each timeout drains the queue of returned buffers; the stop event is looked at only between
    // drains, so a buffer being refilled is finished first.
    while (plat::event_wait(self->stop_event_, WAIT_STEP_MS) != plat::WaitResult::Signalled) {
        plat::Message message;
        while (plat::peek_thread_message(&message)) {
            if (message.message != plat::MM_WOM_DONE) {
                continue;
            }
            auto* header = reinterpret_cast<plat::WaveHeader*>(message.lparam);
            if (header == nullptr) {
                break;
            }
            self->refill_buffer(header);
        }
    }
    plat::event_set(self->done_event_);
    return 0;
}

void Mixer::refill_buffer(plat::WaveHeader* header) {
    // The data pointer is kept here because the header is wiped below, and mix_buffer writes
    // through it.
    current_buffer_ = header->data;
    {
        // Held for the mixing alone, so play_slot and unload_slot do not wait on the device calls
        // below.
        const plat::LockHeld held(lock_);
        mix_buffer();
    }
    plat::wave_out_unprepare(device_, header, sizeof *header);
    *header = plat::WaveHeader{};
    header->length = buffer_bytes_;
    header->data = current_buffer_;
    plat::wave_out_prepare(device_, header, sizeof *header);
    plat::wave_out_write(device_, header, sizeof *header);
}

void Mixer::mix_buffer() {
    std::uint32_t count = frame_bytes_ == 2 ? buffer_bytes_ / 2 : buffer_bytes_;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t acc = 0;
        for (std::uint32_t v = 0; v < voice_count_; ++v) {
            Sound* voice = voices_[v].get();
            if (voice->finished) {
                continue;
            }
            // A refill that leaves nothing to read ends the voice as surely as one that says so.
            if (voice->position >= voice->sample_count &&
                (voice->refill() != 0 || voice->position >= voice->sample_count)) {
                voice->finished = true;
                continue;
            }
            std::int32_t sample = voice->samples[voice->position++];
            // The master volume is a public field: capped here, so no value set there overflows
            // the mix.
            std::uint32_t master = master_volume.load(std::memory_order_relaxed);
            // Two volumes of 64 give 64 * 64 >> 6 = 64, two of 32 give 16; the gain's six fraction
            // bits stay in acc until the shifts below.
            std::uint32_t gain = ((master < MAX_VOLUME ? master : MAX_VOLUME) *
                                  voice->volume.load(std::memory_order_relaxed)) >>
                                 6;
            acc += sample * static_cast<std::int32_t>(gain);
        }
        if (frame_bytes_ == 2) {
            // Two full-volume voices at 20000 sum to 2560000, >> 6 = 40000, clamped to 32767. The
            // low byte is stored first.
            auto value = static_cast<std::uint16_t>(clamp(acc >> 6, -32768, 32767));
            current_buffer_[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
            current_buffer_[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        } else {
            // Six bits of gain and eight of precision go: 16384 at full volume is 1048576 >> 14 =
            // 64, stored as 192 around the midpoint 128.
            current_buffer_[i] = static_cast<std::uint8_t>(clamp(acc >> 14, -128, 127) + 128);
        }
    }
}

}  // namespace sound
