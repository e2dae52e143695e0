/*
 * Keeps samples pointing either at an array the sound owns or at one borrowed from a loaded sound,
 * and copies a loaded sound's starting state into a voice.
 */
#include "sound/sound.h"

#include <utility>

namespace sound {

void Sound::free_samples() {
    owned_samples_.reset();
    samples = nullptr;
}

void Sound::own_samples(std::unique_ptr<std::int16_t[]> fresh) {
    owned_samples_ = std::move(fresh);
    samples = owned_samples_.get();
    owns_samples = true;
}

void Sound::share_samples(const Sound& source) {
    owned_samples_.reset();
    samples = source.samples;
    owns_samples = false;
}

std::int32_t Sound::assign_base(const Sound& source) {
    // start_voice clears this flag once assign_from has succeeded.
    finished = source.finished;
    loop = source.loop;
    volume.store(source.volume.load(std::memory_order_relaxed), std::memory_order_relaxed);
    is_source = false;
    return SOUND_OK;
}

}  // namespace sound
