// The software mixer: loaded sounds in slots, a fixed table of voices, and a thread of its own
// that fills each buffer the wave-out device hands back with the sum of the playing voices.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sync.h"
#include "platform/wave_out.h"
#include "sound/sound.h"

namespace sound {

constexpr std::uint32_t OUTPUT_RATES[3] = {11025, 22050, 44100};
constexpr std::uint32_t SLOT_COUNT = 32;
constexpr std::uint32_t OUTPUT_BUFFER_COUNT = 6;
constexpr std::uint32_t OUTPUT_QUEUE_MS = 135;

class Mixer {
  public:
    Mixer() = default;
    // Closes the output; the sounds still in their slots go with the mixer.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // rate_index 0 to 2 picks OUTPUT_RATES; sixteen_bit 1 or 0. True when the output runs.
    bool open_output(std::int32_t rate_index, std::uint32_t sixteen_bit, std::uint32_t unused,
                     std::uint32_t voice_count);
    // Stops the thread, then releases the device, the sounds and the voices.
    void close_output();

    // The lowest free slot with the sound loaded into it, or -1.
    std::int32_t load_streamed_slot(const char16_t* name, std::int32_t offset);
    std::int32_t load_memory_slot(const char16_t* name, std::int32_t offset);
    // Ends the voices that play the slot's sound, then deletes it.
    void unload_slot(std::int32_t slot);
    void unload_all_slots();
    // Starts the slot's sound on an idle voice: the voice index, or -1.
    std::int32_t play_slot(std::int32_t slot);
    void set_slot_volume(std::int32_t slot, std::int32_t volume);
    void set_slot_loop(std::int32_t slot, std::int32_t flag);

    // The thread procedure; its argument is the mixer. 0, or 0xFFFFFFFF without a mixer.
    static std::uint32_t mixer_thread(void* mixer);

    bool is_open() const { return is_open_; }
    std::uint32_t voice_count() const { return voice_count_; }
    const Sound* voice(std::uint32_t index) const {
        return index < voice_count_ ? voices_[index].get() : nullptr;
    }
    const Sound* slot(std::int32_t index) const {
        return slot_valid(index) ? slots_[index].get() : nullptr;
    }
    std::uint32_t buffer_bytes() const { return buffer_bytes_; }
    std::uint32_t total_bytes() const { return total_bytes_; }
    std::uint32_t frame_bytes() const { return frame_bytes_; }

    // Gain applied to every voice, 0 to MAX_VOLUME; read by the mixer thread without the lock.
    std::atomic<std::uint32_t> master_volume{MAX_VOLUME};

  protected:
    static bool slot_valid(std::int32_t index) {
        return index >= 0 && static_cast<std::uint32_t>(index) < SLOT_COUNT;
    }
    void set_voice_volume_of(std::uint32_t index, std::uint32_t volume);

  private:
    bool make_output(std::uint32_t voice_count);
    bool make_voices(std::uint32_t count);
    bool make_buffers();
    bool open_device();
    void queue_first_buffers();
    // The one teardown of the output, after a failed open as after close_output: whatever of
    // it exists is released, the thread first.
    void release_output();
    std::int32_t store_slot(std::unique_ptr<Sound> sound, std::int32_t result);
    std::int32_t find_free_slot() const;
    std::int32_t start_voice(Sound* source);
    // The mixer thread's work for one buffer the device handed back.
    void refill_buffer(plat::WaveHeader* header);
    // Fills current_buffer_ with the next buffer's worth of the playing voices.
    void mix_buffer();

    bool is_open_ = false;
    std::int32_t rate_index_ = 1;
    std::uint32_t sixteen_bit_ = 0;
    std::uint32_t voice_count_ = 0;
    std::unique_ptr<std::unique_ptr<Sound>[]> voices_;
    std::unique_ptr<Sound> slots_[SLOT_COUNT];
    plat::Thread* thread_ = nullptr;
    plat::ThreadId thread_id_ = 0;
    // Held by whoever changes the voices or the slots while the mixer thread may read them.
    plat::Lock lock_;
    plat::Event* stop_event_ = nullptr;
    plat::Event* done_event_ = nullptr;
    plat::WaveOut device_ = nullptr;
    plat::WaveFormat output_format_{};
    std::unique_ptr<plat::WaveHeader[]> headers_;
    std::uint32_t buffer_count_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_memory_;
    std::uint32_t total_bytes_ = 0;
    std::uint32_t buffer_bytes_ = 0;
    std::uint32_t frame_bytes_ = 0;
    std::uint8_t* current_buffer_ = nullptr;
};

}  // namespace sound
