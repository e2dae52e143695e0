#include "sound/sound.h"

namespace sound {

Sound::~Sound() {
    free_samples();
}

void Sound::free_samples() {
    if (owns_samples) {
        delete[] samples;
    }
    samples = nullptr;
}

void Sound::own_samples(std::unique_ptr<std::int16_t[]> fresh) {
    free_samples();
    samples = fresh.release();
    owns_samples = true;
}

std::int32_t Sound::assign_base(const Sound& source) {
    finished = source.finished;
    loop = source.loop;
    volume.store(source.volume.load(std::memory_order_relaxed), std::memory_order_relaxed);
    is_source = false;
    return SOUND_OK;
}

}  // namespace sound
