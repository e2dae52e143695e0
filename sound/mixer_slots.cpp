// The mixer's slots of loaded sounds and the starting and ending of voices.
#include <memory>
#include <new>
#include <utility>

#include "sound/memory_sound.h"
#include "sound/mixer.h"
#include "sound/streamed_sound.h"

namespace sound {

namespace {

// Whether the voice is playing the loaded sound: a streamed voice reads the sound's file, an
// in-memory voice shares its samples.
bool voice_plays(const Sound& voice, const Sound& loaded) {
    if (voice.sound_type() != loaded.sound_type()) {
        return false;
    }
    if (loaded.sound_type() == SOUND_STREAMED) {
        return static_cast<const StreamedSound&>(voice).file ==
               static_cast<const StreamedSound&>(loaded).file;
    }
    return voice.samples == loaded.samples;
}

// Null when there is no memory for it: the voice is then not started.
std::unique_ptr<Sound> new_voice(std::int32_t type) {
    if (type == SOUND_STREAMED) {
        return std::unique_ptr<Sound>(new (std::nothrow) StreamedSound);
    }
    return std::unique_ptr<Sound>(new (std::nothrow) MemorySound);
}

std::uint32_t capped_volume(std::int32_t volume) {
    // Taken as unsigned, so a negative volume is full volume.
    auto value = static_cast<std::uint32_t>(volume);
    return value < MAX_VOLUME ? value : MAX_VOLUME;
}

}  // namespace

std::int32_t Mixer::find_free_slot() const {
    for (std::uint32_t i = 0; i < SLOT_COUNT; ++i) {
        if (slots_[i] == nullptr) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Keeps the sound in the lowest free slot when it loaded (result 0); otherwise it goes.
std::int32_t Mixer::store_slot(std::unique_ptr<Sound> sound, std::int32_t result) {
    std::int32_t slot = find_free_slot();
    if (sound == nullptr || result != SOUND_OK || slot < 0) {
        return -1;
    }
    slots_[slot] = std::move(sound);
    return slot;
}

std::int32_t Mixer::load_streamed_slot(const char16_t* name, std::int32_t offset) {
    if (find_free_slot() < 0) {
        return -1;
    }
    std::unique_ptr<StreamedSound> sound(new (std::nothrow) StreamedSound);
    const std::int32_t result = sound != nullptr ? sound->open_riff(name, offset) : SOUND_FAILED;
    return store_slot(std::move(sound), result);
}

std::int32_t Mixer::load_memory_slot(const char16_t* name, std::int32_t offset) {
    if (find_free_slot() < 0) {
        return -1;
    }
    std::unique_ptr<MemorySound> sound(new (std::nothrow) MemorySound);
    const std::int32_t result = sound != nullptr ? sound->load_riff(name, offset) : SOUND_FAILED;
    return store_slot(std::move(sound), result);
}

void Mixer::unload_slot(std::int32_t slot) {
    if (!slot_valid(slot) || slots_[slot] == nullptr) {
        return;
    }
    // While the output runs the mixer thread must not read the sound as it goes.
    const plat::LockHeld held(lock_);
    const Sound& sound = *slots_[slot];
    for (std::uint32_t v = 0; v < voice_count_; ++v) {
        if (!voices_[v]->finished && voice_plays(*voices_[v], sound)) {
            voices_[v]->finished = true;
        }
    }
    slots_[slot].reset();
}

void Mixer::unload_all_slots() {
    for (std::uint32_t i = 0; i < SLOT_COUNT; ++i) {
        unload_slot(static_cast<std::int32_t>(i));
    }
}

std::int32_t Mixer::play_slot(std::int32_t slot) {
    if (!is_open_ || !slot_valid(slot) || slots_[slot] == nullptr) {
        return -1;
    }
    const plat::LockHeld held(lock_);
    return start_voice(slots_[slot].get());
}

// Reuses the first idle voice of the sound's class, else replaces the first idle voice of the
// other class; a playing voice is never cut off.
std::int32_t Mixer::start_voice(Sound* source) {
    std::int32_t type = source->sound_type();
    std::int32_t chosen = -1;
    for (std::uint32_t v = 0; v < voice_count_ && chosen < 0; ++v) {
        if (voices_[v]->finished && voices_[v]->sound_type() == type) {
            chosen = static_cast<std::int32_t>(v);
        }
    }
    for (std::uint32_t v = 0; v < voice_count_ && chosen < 0; ++v) {
        if (voices_[v]->finished) {
            std::unique_ptr<Sound> fresh = new_voice(type);
            if (fresh == nullptr) {
                return -1;
            }
            voices_[v] = std::move(fresh);
            chosen = static_cast<std::int32_t>(v);
        }
    }
    if (chosen < 0 || voices_[chosen]->assign_from(source) != SOUND_OK) {
        return -1;
    }
    voices_[chosen]->finished = false;
    return chosen;
}

void Mixer::set_slot_volume(std::int32_t slot, std::int32_t volume) {
    if (slot_valid(slot) && slots_[slot] != nullptr) {
        slots_[slot]->volume.store(capped_volume(volume), std::memory_order_relaxed);
    }
}

void Mixer::set_slot_loop(std::int32_t slot, std::int32_t flag) {
    if (slot_valid(slot) && slots_[slot] != nullptr) {
        slots_[slot]->loop = flag != 0;
    }
}

void Mixer::set_voice_volume_of(std::uint32_t index, std::uint32_t volume) {
    if (index < voice_count_) {
        voices_[index]->volume.store(volume < MAX_VOLUME ? volume : MAX_VOLUME,
                                     std::memory_order_relaxed);
    }
}

}  // namespace sound
