// What the streamed and the in-memory sound share: the image's fmt chunk and its reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/types.h"
#include "sound/adpcm.h"
#include "sound/sound.h"

namespace sound {

// Capacity of a sound's full file name, terminator included.
constexpr std::size_t SOUND_PATH_CHARS = plat::MAX_PATH_CHARS;
constexpr std::uint32_t FMT_CHUNK_BYTES = 80;
constexpr std::uint16_t WAVE_FORMAT_ADPCM = 2;

// The first 16 bytes of an fmt body.
struct WaveFormatFields {
    std::uint16_t format_tag;
    std::uint16_t channels;
    std::uint32_t sample_rate;
    std::uint32_t average_bytes_per_second;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
};

class AdpcmSound : public Sound {
  public:
    // Fills wave_format, samples_per_block, coefficient_count and coefficients from an fmt
    // body of FMT_CHUNK_BYTES; -1 when the coefficient count is not 7.
    std::int32_t parse_adpcm_format(const std::uint8_t* fmt_body);

    WaveFormatFields wave_format{};
    std::uint16_t samples_per_block = 0;
    std::uint16_t coefficient_count = 0;
    std::int16_t coefficients[COEFFICIENT_PAIRS][2] = {};
    AdpcmChannelState channel_state{};
    char16_t path[SOUND_PATH_CHARS] = {};
    plat::File* file = nullptr;
    std::uint8_t fmt_chunk[FMT_CHUNK_BYTES] = {};
    std::uint32_t data_size = 0;

  protected:
    // Opens the image at offset of the named file and walks it to the body of its data chunk:
    // SOUND_OK with file open there, or SOUND_FAILED with no file open.
    std::int32_t read_image(const char16_t* name, std::int32_t offset);
    // Says on standard error that the image at offset of the file is no sound the game can
    // play; returns SOUND_FAILED.
    std::int32_t unplayable(std::int32_t offset) const;
    // With the file at the data chunk's body: true when the file holds all of it.
    bool data_fits_file();
    // True when the parsed format describes whole mono blocks this decoder can stay inside.
    bool blocks_decodable() const;
    // Decodes the whole blocks among count bytes into out; returns the samples written.
    std::uint32_t decode_whole_blocks(const std::uint8_t* bytes, std::uint32_t count,
                                      std::int16_t* out);
    void close_file();
};

std::uint16_t fmt_format_tag(const std::uint8_t* fmt_body);
std::uint16_t fmt_bits_per_sample(const std::uint8_t* fmt_body);

}  // namespace sound
