// A sound decoded two blocks at a time from its open file while it plays (the music).
#pragma once

#include <cstdint>
#include <memory>

#include "sound/adpcm_sound.h"

namespace sound {

class StreamedSound : public AdpcmSound {
  public:
    StreamedSound() = default;
    ~StreamedSound() override;

    std::int32_t sound_type() const override { return SOUND_STREAMED; }
    std::int32_t refill() override;
    void close_stream() override;
    std::int32_t assign_from(Sound* source) override;

    // Opens the image at offset of the named file and keeps the file open: 0, or 1.
    std::int32_t open_riff(const char16_t* name, std::int32_t offset);
    // Decodes the whole blocks among the first count bytes of read_buffer into samples.
    std::int32_t decode_adpcm_blocks(std::uint32_t count);

    std::uint32_t data_start = 0;
    std::uint32_t data_position = 0;
    std::unique_ptr<std::uint8_t[]> read_buffer;
};

}  // namespace sound
