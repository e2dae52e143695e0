/*
 * Decodes a sound's whole data chunk at load time, so playing needs no file. load_riff reads the
 * chunk into encoded and parses the format; decode_adpcm_blocks depends on both. assign_from then
 * lets another sound use the same samples from its own position.
 */
#include "sound/memory_sound.h"

#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace sound {

MemorySound::~MemorySound() {
    // Named, not dispatched: a destructor reaches only its own class's version anyway.
    MemorySound::close_stream();
}

std::int32_t MemorySound::load_riff(const char16_t* name, std::int32_t offset) {
    free_samples();
    sample_count = 0;
    position = 0;
    if (read_image(name, offset) != SOUND_OK) {
        return SOUND_FAILED;
    }
    // A damaged size would otherwise ask for gigabytes that the file cannot fill anyway.
    std::int32_t result = SOUND_FAILED;
    if (data_fits_file()) {
        encoded.reset(new (std::nothrow) std::uint8_t[data_size]);
        result = encoded == nullptr ? SOUND_NO_MEMORY : SOUND_OK;
    }
    if (result == SOUND_OK && plat::file_read(file, encoded.get(), data_size) != data_size) {
        result = SOUND_FAILED;
    }
    // The order matters: blocks_decodable tests the samples_per_block that parse_adpcm_format has
    // just filled, and guarantees a nonzero block_align for the division in decode_adpcm_blocks.
    if (result == SOUND_OK &&
        (fmt_format_tag(fmt_chunk) != WAVE_FORMAT_ADPCM || parse_adpcm_format(fmt_chunk) != 0 ||
         fmt_bits_per_sample(fmt_chunk) != 4 || !blocks_decodable())) {
        result = SOUND_FAILED;
    }
    // Running out of memory for the samples becomes SOUND_FAILED here; only a failed allocation of
    // encoded returns SOUND_NO_MEMORY.
    if (result == SOUND_OK && decode_adpcm_blocks(data_size) != SOUND_OK) {
        result = SOUND_FAILED;
    }
    encoded.reset();
    close_file();
    if (result == SOUND_FAILED) {
        unplayable(offset);
    }
    if (result == SOUND_OK) {
        is_source = true;
    }
    return result;
}

std::int32_t MemorySound::decode_adpcm_blocks(std::uint32_t count) {
    // A trailing partial block is dropped: 1000 bytes in blocks of 256 with 500 samples each give
    // 1500. The 64-bit product cannot wrap before the limit test.
    std::uint64_t total = std::uint64_t{count / wave_format.block_align} * samples_per_block;
    std::unique_ptr<std::int16_t[]> decoded(total <= std::numeric_limits<std::uint32_t>::max()
                                                ? new (std::nothrow) std::int16_t[total]
                                                : nullptr);
    if (decoded == nullptr) {
        return SOUND_NO_MEMORY;
    }
    own_samples(std::move(decoded));
    sample_count = decode_whole_blocks(encoded.get(), count, samples);
    position = 0;
    return SOUND_OK;
}

// With everything already decoded, a looping sound just rewinds and returns 0; otherwise 1.
std::int32_t MemorySound::refill() {
    if (loop) {
        position = 0;
        return 0;
    }
    return 1;
}

std::int32_t MemorySound::assign_from(Sound* source) {
    if (source == nullptr || source->sound_type() != SOUND_IN_MEMORY) {
        return SOUND_FAILED;
    }
    share_samples(*source);
    sample_count = source->sample_count;
    position = 0;
    return assign_base(*source);
}

}  // namespace sound
