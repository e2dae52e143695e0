// A sound the mixer plays: either a loaded sound (made from a file, never mixed itself) or a
// voice (one of the mixer's players, assigned a loaded sound of its own class).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace sound {

constexpr std::uint32_t MAX_VOLUME = 64;

constexpr std::int32_t SOUND_STREAMED = 0;
constexpr std::int32_t SOUND_IN_MEMORY = 1;

// Results of the load and assign operations.
constexpr std::int32_t SOUND_OK = 0;
constexpr std::int32_t SOUND_FAILED = 1;
constexpr std::int32_t SOUND_NO_MEMORY = 3;

class Sound {
  public:
    Sound() = default;
    virtual ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // SOUND_STREAMED or SOUND_IN_MEMORY.
    virtual std::int32_t sound_type() const = 0;
    // Called when position has reached sample_count: 0 goes on from position 0, 1 has ended.
    virtual std::int32_t refill() = 0;
    // Releases what the object holds for reading.
    virtual void close_stream() = 0;
    // Makes this voice play the loaded sound source, which is of the same class.
    virtual std::int32_t assign_from(Sound* source) = 0;

    // Takes the state a voice starts with from its loaded sound; the voice stays idle.
    std::int32_t assign_base(const Sound& source);

    bool finished = true;
    bool loop = false;
    // Read by the mixer thread without the lock, so written and read whole.
    std::atomic<std::uint32_t> volume{MAX_VOLUME};
    bool is_source = true;
    std::uint32_t position = 0;
    std::uint32_t sample_count = 0;
    // What the mixer plays: this sound's own samples, or those it shares with its loaded sound.
    std::int16_t* samples = nullptr;
    bool owns_samples = true;  // false while they are shared

  protected:
    // Frees the samples this sound owns; samples it shares stay with their sound.
    void free_samples();
    // Frees those and owns fresh ones instead (null when they could not be made).
    void own_samples(std::unique_ptr<std::int16_t[]> fresh);
    // Frees those and plays the samples of source, which keeps them.
    void share_samples(const Sound& source);

  private:
    std::unique_ptr<std::int16_t[]> owned_samples_;
};

}  // namespace sound
