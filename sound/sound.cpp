#include "sound/sound.h"

namespace sound {

Sound::~Sound() {
    if (owns_samples) {
        delete[] samples;
    }
}

std::int32_t Sound::assign_base(const Sound& source) {
    finished = source.finished;
    loop = source.loop;
    volume.store(source.volume.load(std::memory_order_relaxed), std::memory_order_relaxed);
    is_source = false;
    return SOUND_OK;
}

}  // namespace sound
