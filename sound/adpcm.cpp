#include "sound/adpcm.h"

#include "platform/little_endian.h"

namespace sound {

namespace {

constexpr std::int32_t ADAPTATION[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                         768, 614, 512, 409, 307, 230, 230, 230};
constexpr std::int32_t DELTA_FLOOR = 16;

std::int16_t clamp16(std::int32_t value) {
    if (value > 32767) {
        return 32767;
    }
    if (value < -32768) {
        return -32768;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

std::int16_t decode_adpcm_nibble(AdpcmChannelState& state, std::uint32_t code,
                                 const std::int16_t pair[2]) {
    code &= 0x0F;
    // The coefficients come from the file: a damaged pair can carry the weighted sum past 32
    // bits, where it wraps as the handheld's 32-bit arithmetic does.
    auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.sample1 * pair[0]) +
                                         static_cast<std::uint32_t>(state.sample2 * pair[1]));
    // Division, not a shift: the prediction is truncated toward zero.
    std::int32_t prediction = sum / 256;
    std::int32_t signed_code = code >= 8 ? static_cast<std::int32_t>(code) - 16 : code;
    std::int16_t sample = clamp16(prediction + signed_code * state.delta);
    std::int32_t delta = ADAPTATION[code] * state.delta / 256;
    if (delta < DELTA_FLOOR) {
        delta = DELTA_FLOOR;
    }
    state.delta = static_cast<std::uint16_t>(delta);
    state.sample2 = state.sample1;
    state.sample1 = sample;
    return sample;
}

void decode_adpcm_block(const std::uint8_t* block, std::uint32_t samples_per_block,
                        const std::int16_t coefficients[COEFFICIENT_PAIRS][2],
                        AdpcmChannelState& state, std::int16_t* out) {
    state.predictor = block[0];
    state.delta = plat::read_le16(block + 1);
    state.sample1 = plat::read_le_s16(block + 3);
    state.sample2 = plat::read_le_s16(block + 5);
    // A predictor past the seven pairs can only come from a damaged file: its block is silence.
    if (state.predictor >= COEFFICIENT_PAIRS) {
        for (std::uint32_t i = 0; i < samples_per_block; ++i) {
            out[i] = 0;
        }
        return;
    }
    const std::int16_t* pair = coefficients[state.predictor];
    out[0] = state.sample2;
    out[1] = state.sample1;
    std::uint32_t written = 2;
    for (const std::uint8_t* code = block + BLOCK_HEADER_BYTES; written < samples_per_block;
         ++code) {
        out[written++] = decode_adpcm_nibble(state, *code >> 4, pair);
        out[written++] = decode_adpcm_nibble(state, *code & 0x0F, pair);
    }
}

}  // namespace sound
