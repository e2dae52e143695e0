#include "sound/adpcm_sound.h"

#include <cstring>

#include "platform/little_endian.h"
#include "platform/wide_string.h"

namespace sound {

namespace {

constexpr std::uint32_t CHUNK_HEADER_BYTES = 8;
constexpr std::int64_t FIRST_CHUNK = 12;  // after "RIFF", its size and "WAVE"

bool read_chunk_header(plat::File* file, std::uint8_t header[CHUNK_HEADER_BYTES]) {
    return plat::file_read(file, header, CHUNK_HEADER_BYTES) == CHUNK_HEADER_BYTES;
}

bool chunk_is(const std::uint8_t header[CHUNK_HEADER_BYTES], const char* id) {
    return std::memcmp(header, id, 4) == 0;
}

bool channels_and_bits_readable(const std::uint8_t* fmt_body) {
    std::uint16_t bits = fmt_bits_per_sample(fmt_body);
    return plat::read_le16(fmt_body + 2) == 1 && (bits == 4 || bits == 8 || bits == 16);
}

// Walks the chunks from the current position until the header of "data" has been read.
bool find_data_chunk(plat::File* file, std::uint8_t header[CHUNK_HEADER_BYTES]) {
    while (read_chunk_header(file, header)) {
        if (chunk_is(header, "data")) {
            return true;
        }
        // Chunks lie end to end: no pad byte follows an odd size.
        if (plat::file_seek(file, plat::read_le32(header + 4), plat::SeekFrom::Current) < 0) {
            return false;
        }
    }
    return false;
}

}  // namespace

std::uint16_t fmt_format_tag(const std::uint8_t* fmt_body) {
    return plat::read_le16(fmt_body);
}

std::uint16_t fmt_bits_per_sample(const std::uint8_t* fmt_body) {
    return plat::read_le16(fmt_body + 14);
}

std::int32_t AdpcmSound::parse_adpcm_format(const std::uint8_t* fmt_body) {
    wave_format.format_tag = plat::read_le16(fmt_body);
    wave_format.channels = plat::read_le16(fmt_body + 2);
    wave_format.sample_rate = plat::read_le32(fmt_body + 4);
    wave_format.average_bytes_per_second = plat::read_le32(fmt_body + 8);
    wave_format.block_align = plat::read_le16(fmt_body + 12);
    wave_format.bits_per_sample = plat::read_le16(fmt_body + 14);
    samples_per_block = plat::read_le16(fmt_body + 18);
    coefficient_count = plat::read_le16(fmt_body + 20);
    if (coefficient_count != COEFFICIENT_PAIRS) {
        return -1;
    }
    for (std::uint32_t pair = 0; pair < COEFFICIENT_PAIRS; ++pair) {
        coefficients[pair][0] = plat::read_le_s16(fmt_body + 22 + 4 * pair);
        coefficients[pair][1] = plat::read_le_s16(fmt_body + 24 + 4 * pair);
    }
    return 0;
}

std::int32_t AdpcmSound::read_image(const char16_t* name, std::int32_t offset) {
    close_stream();
    // The archive's rule for full names: a drive letter makes a name absolute here too, which
    // changes nothing on the handheld, whose paths have no drives.
    if (plat::program_file_path(name, path, SOUND_PATH_CHARS) == 0) {
        return SOUND_FAILED;
    }
    file = plat::file_open(path, plat::FileOpen::ReadExisting);
    if (file == nullptr) {
        plat::report_file_problem(path, u"cannot be opened", plat::file_last_error());
        return SOUND_FAILED;
    }
    std::uint8_t header[CHUNK_HEADER_BYTES];
    // The fmt chunk must come first.
    bool readable =
        plat::file_seek(file, std::int64_t{offset} + FIRST_CHUNK, plat::SeekFrom::Start) >= 0 &&
        read_chunk_header(file, header) && chunk_is(header, "fmt ");
    if (readable) {
        std::int64_t fmt_end =
            std::int64_t{offset} + FIRST_CHUNK + CHUNK_HEADER_BYTES + plat::read_le32(header + 4);
        // Zeroed first: a short fmt body must not keep bytes of the sound read before it.
        std::memset(fmt_chunk, 0, sizeof fmt_chunk);
        plat::file_read(file, fmt_chunk, FMT_CHUNK_BYTES);
        // Stepping to the end of the fmt body, backwards when it is shorter than 80 bytes. The
        // end is reckoned from the chunk's start, not from where the read stopped, so a read cut
        // short by the end of the file cannot land inside the fmt body.
        readable = channels_and_bits_readable(fmt_chunk) &&
                   plat::file_seek(file, fmt_end, plat::SeekFrom::Start) >= 0;
    }
    readable = readable && find_data_chunk(file, header);
    data_size = readable ? plat::read_le32(header + 4) : 0;
    if (data_size == 0) {
        close_file();
        return unplayable(offset);
    }
    return SOUND_OK;
}

// The game plays on without a sound its files cannot give; a Linux user learns which, once, on
// standard error.
std::int32_t AdpcmSound::unplayable(std::int32_t offset) const {
    char16_t problem[64] = u"holds no sound this game can play at offset ";
    plat::wide_append_number(problem, sizeof problem / sizeof problem[0],
                             static_cast<std::uint32_t>(offset), 10);
    plat::report_file_problem(path, problem, 0);
    return SOUND_FAILED;
}

bool AdpcmSound::data_fits_file() {
    std::int64_t here = plat::file_seek(file, 0, plat::SeekFrom::Current);
    std::int64_t size = plat::file_size(file);
    return here >= 0 && size >= here && data_size <= size - here;
}

bool AdpcmSound::blocks_decodable() const {
    std::uint32_t block_align = wave_format.block_align;
    return block_align >= BLOCK_HEADER_BYTES && samples_per_block >= 2 &&
           samples_per_block % 2 == 0 &&
           (samples_per_block - 2u) / 2u <= block_align - BLOCK_HEADER_BYTES;
}

std::uint32_t AdpcmSound::decode_whole_blocks(const std::uint8_t* bytes, std::uint32_t count,
                                              std::int16_t* out) {
    std::uint32_t block_align = wave_format.block_align;
    std::uint32_t written = 0;
    for (std::uint32_t block = 0; block < count / block_align; ++block) {
        decode_adpcm_block(bytes + block * block_align, samples_per_block, coefficients,
                           channel_state, out + written);
        written += samples_per_block;
    }
    return written;
}

void AdpcmSound::close_file() {
    plat::file_close(file);
    file = nullptr;
}

}  // namespace sound
