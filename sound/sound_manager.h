// The sound engine as the game uses it: sounds loaded and played by keys of the game's choosing.
#pragma once

#include <cstdint>

#include "sound/mixer.h"

namespace sound {

constexpr std::uint32_t GAME_VOICES = 16;
constexpr std::int32_t NO_KEY = -1;

class SoundManager : public Mixer {
  public:
    SoundManager();

    // Opens the output with GAME_VOICES voices, one channel; true when it runs.
    bool open_audio(std::int32_t rate_index, std::uint32_t sixteen_bit);
    // The slot that holds the key's sound, or -1 (also for NO_KEY, which names no sound).
    std::int32_t find_slot(std::int32_t key) const;
    // Loads the image at offset of the named file under the key (decoded whole when in_memory
    // is set, else streamed): the key, or -1. A key already present keeps its sound.
    std::int32_t load_sound(const char16_t* name, std::int32_t offset, std::int32_t key,
                            std::int32_t in_memory);
    void unload_sound(std::int32_t key);
    void unload_all_sounds();
    // The voice that plays the key's sound, or -1.
    std::int32_t play_sound(std::int32_t key);
    // For voices started from now on.
    void set_sound_volume(std::int32_t key, std::int32_t volume);
    // At once, on whatever the voice plays; an index outside the voice table changes nothing.
    void set_voice_volume(std::int32_t voice, std::int32_t volume);
    void set_sound_loop(std::int32_t key, std::int32_t flag);

  private:
    std::int32_t keys_[SLOT_COUNT];
};

}  // namespace sound
