#include "sound/streamed_sound.h"

#include <cstring>
#include <memory>
#include <new>

namespace sound {

namespace {

// Passes of one refill that may decode nothing: the partial block at the end of the data, and
// then the first pass after wrapping. A third would mean the data holds no whole block.
constexpr int REFILL_PASSES = 2;

}  // namespace

StreamedSound::~StreamedSound() {
    // Named, not dispatched: a destructor reaches only its own class's version anyway.
    StreamedSound::close_stream();
}

// A file shorter than its data chunk still opens: it plays the whole blocks it holds, then ends.
std::int32_t StreamedSound::open_riff(const char16_t* name, std::int32_t offset) {
    if (read_image(name, offset) != SOUND_OK) {
        return SOUND_FAILED;
    }
    data_start = static_cast<std::uint32_t>(plat::file_seek(file, 0, plat::SeekFrom::Current));
    data_position = 0;
    is_source = true;
    return SOUND_OK;
}

void StreamedSound::close_stream() {
    if (is_source) {
        close_file();
    } else {
        read_buffer.reset();
    }
}

std::int32_t StreamedSound::assign_from(Sound* source) {
    if (source == nullptr || source->sound_type() != SOUND_STREAMED) {
        return SOUND_FAILED;
    }
    const auto& loaded = static_cast<const StreamedSound&>(*source);
    // From here on the file is the loaded sound's: even a failed assign must not close it.
    if (is_source) {
        close_stream();
        is_source = false;
    }
    file = loaded.file;
    data_start = loaded.data_start;
    data_position = 0;
    data_size = loaded.data_size;
    std::memcpy(fmt_chunk, loaded.fmt_chunk, sizeof fmt_chunk);
    if (fmt_format_tag(fmt_chunk) != WAVE_FORMAT_ADPCM || parse_adpcm_format(fmt_chunk) != 0 ||
        !blocks_decodable()) {
        return SOUND_FAILED;
    }
    // What an earlier sound left is freed before the new buffers are made.
    read_buffer.reset();
    free_samples();
    read_buffer.reset(new (std::nothrow) std::uint8_t[2u * wave_format.block_align]);
    own_samples(
        std::unique_ptr<std::int16_t[]>(new (std::nothrow) std::int16_t[4u * samples_per_block]));
    position = 0;
    sample_count = 0;
    if (read_buffer == nullptr || samples == nullptr) {
        return SOUND_NO_MEMORY;
    }
    return assign_base(*source);
}

std::int32_t StreamedSound::decode_adpcm_blocks(std::uint32_t count) {
    sample_count = decode_whole_blocks(read_buffer.get(), count, samples);
    position = 0;
    return SOUND_OK;
}

std::int32_t StreamedSound::refill() {
    for (int pass = 0; pass < REFILL_PASSES; ++pass) {
        if (loop && data_position >= data_size) {
            data_position = 0;
        }
        if (data_position >= data_size) {
            return 1;
        }
        std::int64_t read = -1;
        if (plat::file_seek(file, std::int64_t{data_start} + data_position,
                            plat::SeekFrom::Start) >= 0) {
            read = plat::file_read(file, read_buffer.get(), 2u * wave_format.block_align);
        }
        std::uint32_t count = read > 0 ? static_cast<std::uint32_t>(read) : 0;
        // Nothing after the data chunk is decoded.
        if (count > data_size - data_position) {
            count = data_size - data_position;
        }
        if (fmt_bits_per_sample(fmt_chunk) != 4) {
            return 1;
        }
        decode_adpcm_blocks(count);
        data_position += count;
        if (sample_count > 0) {
            return 0;
        }
    }
    return 1;
}

}  // namespace sound
