// The MS-ADPCM decoding step and the layout of one mono block.
#pragma once

#include <cstdint>

namespace sound {

constexpr std::uint32_t COEFFICIENT_PAIRS = 7;
constexpr std::uint32_t BLOCK_HEADER_BYTES = 7;

// The decoder's state: loaded from every block header, advanced by every nibble.
struct AdpcmChannelState {
    std::uint8_t predictor;  // index of the coefficient pair
    std::uint16_t delta;     // step size
    std::int16_t sample1;    // the most recent sample
    std::int16_t sample2;    // the sample before it
};

// Decodes one 4-bit code (0 to 15) with the coefficient pair (c1, c2); returns the new sample.
std::int16_t decode_adpcm_nibble(AdpcmChannelState& state, std::uint32_t code,
                                 const std::int16_t pair[2]);

// Decodes one block of samples_per_block samples into out: sample2 and sample1 of the header,
// then two codes per byte, the high nibble first. A block that names a coefficient pair the
// table does not have is decoded as silence. samples_per_block is even and at least 2, and the
// block holds its (samples_per_block - 2) / 2 code bytes.
void decode_adpcm_block(const std::uint8_t* block, std::uint32_t samples_per_block,
                        const std::int16_t coefficients[COEFFICIENT_PAIRS][2],
                        AdpcmChannelState& state, std::int16_t* out);

}  // namespace sound
