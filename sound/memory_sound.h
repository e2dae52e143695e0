// A sound decoded whole into memory when it is loaded (the effects); its voices share the
// samples.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/adpcm_sound.h"

namespace sound {

class MemorySound : public AdpcmSound {
  public:
    MemorySound() = default;
    ~MemorySound() override;

    std::int32_t sound_type() const override { return SOUND_IN_MEMORY; }
    std::int32_t refill() override;
    void close_stream() override {}
    std::int32_t assign_from(Sound* source) override;

    // Reads and decodes the image at offset of the named file: 0, 1, or 3 when the data
    // chunk's bytes cannot be held.
    std::int32_t load_riff(const char16_t* name, std::int32_t offset);
    // Decodes the whole blocks among the first count bytes of encoded into new samples.
    std::int32_t decode_adpcm_blocks(std::uint32_t count);

    std::unique_ptr<std::uint8_t[]> encoded;  // held only while loading
};

}  // namespace sound
