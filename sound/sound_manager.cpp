/*
 * Lets the caller name sounds by key: keys_ runs parallel to the mixer's slots, so a key's index
 * there is its slot number. Calls on a sound look the key up first and pass the slot to Mixer,
 * doing nothing or returning -1 when a key to be played or changed is not there. set_voice_volume
 * skips the lookup, since it takes the voice index that play_sound returned.
 */
#include "sound/sound_manager.h"

namespace sound {

SoundManager::SoundManager() {
    for (std::int32_t& key : keys_) {
        key = NO_KEY;
    }
}

bool SoundManager::open_audio(std::int32_t rate_index, std::uint32_t sixteen_bit) {
    for (std::int32_t& key : keys_) {
        key = NO_KEY;
    }
    return open_output(rate_index, sixteen_bit, 0, GAME_VOICES);
}

std::int32_t SoundManager::find_slot(std::int32_t key) const {
    // -1 marks free entries; it names no sound.
    for (std::uint32_t i = 0; key != NO_KEY && i < SLOT_COUNT; ++i) {
        if (keys_[i] == key) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t SoundManager::load_sound(const char16_t* name, std::int32_t offset, std::int32_t key,
                                      std::int32_t in_memory) {
    if (key == NO_KEY) {
        return -1;
    }
    // Counts as success without a load: name, offset and in_memory are ignored for a key in use.
    if (find_slot(key) >= 0) {
        return key;
    }
    std::int32_t slot =
        in_memory != 0 ? load_memory_slot(name, offset) : load_streamed_slot(name, offset);
    if (slot < 0) {
        return -1;
    }
    keys_[slot] = key;
    return key;
}

void SoundManager::unload_sound(std::int32_t key) {
    std::int32_t slot = find_slot(key);
    if (slot >= 0) {
        unload_slot(slot);
        keys_[slot] = NO_KEY;
    }
}

void SoundManager::unload_all_sounds() {
    for (std::int32_t key : keys_) {
        if (key != NO_KEY) {
            // key is a copy, so clearing its entry here does not disturb the loop.
            unload_sound(key);
        }
    }
}

std::int32_t SoundManager::play_sound(std::int32_t key) {
    std::int32_t slot = find_slot(key);
    return slot < 0 ? -1 : play_slot(slot);
}

void SoundManager::set_sound_volume(std::int32_t key, std::int32_t volume) {
    std::int32_t slot = find_slot(key);
    if (slot >= 0) {
        set_slot_volume(slot, volume);
    }
}

void SoundManager::set_voice_volume(std::int32_t voice, std::int32_t volume) {
    if (voice >= 0) {
        // A negative volume becomes a huge unsigned one and is capped, so -1 gives full volume.
        set_voice_volume_of(static_cast<std::uint32_t>(voice), static_cast<std::uint32_t>(volume));
    }
}

void SoundManager::set_sound_loop(std::int32_t key, std::int32_t flag) {
    std::int32_t slot = find_slot(key);
    if (slot >= 0) {
        set_slot_loop(slot, flag);
    }
}

}  // namespace sound
