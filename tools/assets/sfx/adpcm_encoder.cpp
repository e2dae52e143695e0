/*
 * Turns 16-bit mono samples into a complete RIFF/WAVE image of MS-ADPCM blocks. encode_adpcm_image
 * pads the sound, writes the header and has each block encoded by itself. For a block,
 * encode_codes runs first as a short trial of several predictors and steps, then over the whole
 * block with the best ranked. It picks codes by running the decoder's own step, so the encoder
 * predicts from the very samples the decoder will have.
 */
#include "tools/assets/sfx/adpcm_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sound/adpcm.h"

namespace sfx {

namespace {

// Weights of the last and the next-to-last sample in 1/256ths: {512, -256} is 2 * last - previous,
// a straight line carried on. Blocks store an index into this table and the header stores the
// table itself, so both depend on its order.
constexpr std::int16_t COEFFICIENTS[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                             {240, 0}, {460, -208}, {392, -232}};
// Above this step a growing code could carry the step past 16 bits, where decoders differ.
constexpr std::uint32_t GROWING_STEP_LIMIT = 32767 / 3;
// Counts the two samples kept in the block header, so a trial scores 46 codes.
constexpr std::uint32_t TRIAL_SAMPLES = 48;
constexpr std::uint32_t CODE_COUNT = 16;

// A predictor and first step to try, with the sum of squared misses from its trial.
struct Candidate {
    std::uint8_t predictor;
    std::uint16_t delta;
    std::int64_t error;
};

// Encodes samples 2 .. count - 1 greedily from the block header's state into codes. False
// when some prediction is a negative sum that is not a multiple of 256: a decoder that shifts
// would round it differently from one that divides.
bool encode_codes(const std::int16_t* samples, std::uint32_t count, std::uint8_t predictor,
                  std::uint16_t delta, std::uint8_t* codes, std::int64_t* error) {
    // The newer of the two header samples goes first, as sample1.
    sound::AdpcmChannelState state{predictor, delta, samples[1], samples[0]};
    const std::int16_t* pair = COEFFICIENTS[predictor];
    *error = 0;
    for (std::uint32_t i = 2; i < count; ++i) {
        std::int32_t sum = state.sample1 * pair[0] + state.sample2 * pair[1];
        // For example -257 gives -1 when divided and -2 when shifted, while -512 gives -2 both
        // ways.
        if (sum < 0 && sum % 256 != 0) {
            return false;
        }
        sound::AdpcmChannelState best_state = state;
        std::int64_t best_error = -1;
        std::uint8_t best_code = 0;
        for (std::uint32_t code = 0; code < CODE_COUNT; ++code) {
            // Every code is tried on a copy, so the state stays untouched until the best one is
            // known.
            sound::AdpcmChannelState next = state;
            std::int32_t decoded = sound::decode_adpcm_nibble(next, code, pair);
            // A step grows at most threefold, so from 10922 it reaches 32766 at most. Above that
            // the codes that shrink the step are still allowed, so some code is always found.
            if (state.delta > GROWING_STEP_LIMIT && next.delta > state.delta) {
                continue;
            }
            std::int64_t miss = std::llabs(std::int64_t{samples[i]} - decoded);
            if (best_error < 0 || miss < best_error) {
                best_error = miss;
                best_code = static_cast<std::uint8_t>(code);
                best_state = next;
            }
        }
        // Carrying on from the decoded sample, not the original, keeps rounding misses from piling
        // up unseen.
        state = best_state;
        codes[i - 2] = best_code;
        *error += best_error * best_error;
    }
    return true;
}

// The first step for a predictor: about the size of its residuals at the block's start.
std::uint16_t step_guess(const std::int16_t* samples, std::uint8_t predictor, std::uint32_t shift) {
    const std::int16_t* pair = COEFFICIENTS[predictor];
    std::int64_t total = 0;
    // Averages the residuals of samples 2 to 9. An average of 1000 gives steps of 1000, 500 and
    // 250 for shifts 0, 1 and 2.
    for (std::uint32_t i = 2; i < 10; ++i) {
        std::int32_t prediction = (samples[i - 1] * pair[0] + samples[i - 2] * pair[1]) / 256;
        total += std::llabs(std::int64_t{samples[i]} - prediction);
    }
    std::int64_t step = (total / 8) >> shift;
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(step, 16, GROWING_STEP_LIMIT));
}

// Low byte first, as RIFF wants: 22050 (0x5622) becomes 0x22, 0x56.
void write_u16(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void write_u32(std::uint8_t* out, std::uint32_t value) {
    write_u16(out, value & 0xFFFF);
    write_u16(out + 2, value >> 16);
}

void write_header(std::uint8_t* out, std::uint32_t blocks) {
    std::uint32_t data_bytes = blocks * IMAGE_BLOCK_ALIGN;
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out the eight bytes of the tag and the size field itself.
    write_u32(out + 4, IMAGE_HEADER_BYTES + data_bytes - 8);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    write_u32(out + 16, 50);
    write_u16(out + 20, 2);  // MS-ADPCM
    write_u16(out + 22, 1);  // mono
    write_u32(out + 24, IMAGE_RATE);
    // Bytes per second, rounded down: 22050 * 256 / 500 = 11289.
    write_u32(out + 28, IMAGE_RATE * IMAGE_BLOCK_ALIGN / IMAGE_SAMPLES_PER_BLOCK);
    write_u16(out + 32, IMAGE_BLOCK_ALIGN);
    write_u16(out + 34, 4);   // bits per sample
    // Two bytes each for the samples per block and the pair count, then seven pairs of four bytes.
    write_u16(out + 36, 32);  // extra size
    write_u16(out + 38, IMAGE_SAMPLES_PER_BLOCK);
    write_u16(out + 40, 7);
    for (std::uint32_t pair = 0; pair < 7; ++pair) {
        write_u16(out + 42 + 4 * pair, static_cast<std::uint16_t>(COEFFICIENTS[pair][0]));
        write_u16(out + 44 + 4 * pair, static_cast<std::uint16_t>(COEFFICIENTS[pair][1]));
    }
    std::memcpy(out + 70, "fact", 4);
    write_u32(out + 74, 4);
    // The padding silence is counted too.
    write_u32(out + 78, blocks * IMAGE_SAMPLES_PER_BLOCK);
    std::memcpy(out + 82, "data", 4);
    write_u32(out + 86, data_bytes);
}

}  // namespace

void encode_adpcm_block(const std::int16_t* samples, std::uint8_t* block) {
    // Rank every predictor and first step on the block's opening samples, then encode the
    // whole block with the best one that every decoder agrees on.
    std::vector<Candidate> candidates;
    std::uint8_t codes[IMAGE_SAMPLES_PER_BLOCK];
    for (std::uint8_t predictor = 0; predictor < 7; ++predictor) {
        for (std::uint32_t shift = 0; shift < 3; ++shift) {
            Candidate trial{predictor, step_guess(samples, predictor, shift), 0};
            // A pair refused here would fail on the whole block as well, since the full run
            // repeats these first steps.
            if (encode_codes(samples, TRIAL_SAMPLES, predictor, trial.delta, codes, &trial.error)) {
                candidates.push_back(trial);
            }
        }
    }
    // Being stable, the sort settles ties by the order of the trials: lower predictor first, then
    // smaller shift.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.error < b.error; });
    for (const Candidate& candidate : candidates) {
        std::int64_t error = 0;
        // The first three pairs predict multiples of 256, so one of them always succeeds.
        if (encode_codes(samples, IMAGE_SAMPLES_PER_BLOCK, candidate.predictor, candidate.delta,
                         codes, &error)) {
            block[0] = candidate.predictor;
            write_u16(block + 1, candidate.delta);
            write_u16(block + 3, static_cast<std::uint16_t>(samples[1]));
            write_u16(block + 5, static_cast<std::uint16_t>(samples[0]));
            // The earlier code takes the high four bits: 3 then 10 give 0x3A. The 498 codes fill
            // 249 bytes, which with the 7 header bytes make 256.
            for (std::uint32_t i = 0; i < (IMAGE_SAMPLES_PER_BLOCK - 2) / 2; ++i) {
                block[7 + i] = static_cast<std::uint8_t>((codes[2 * i] << 4) | codes[2 * i + 1]);
            }
            return;
        }
    }
}

// Rounds up to whole blocks: 500 samples need 346 bytes, 501 need 602, and none leave the bare
// 90-byte header.
std::uint32_t adpcm_image_bytes(std::size_t sample_count) {
    std::size_t blocks = (sample_count + IMAGE_SAMPLES_PER_BLOCK - 1) / IMAGE_SAMPLES_PER_BLOCK;
    return static_cast<std::uint32_t>(IMAGE_HEADER_BYTES + blocks * IMAGE_BLOCK_ALIGN);
}

std::vector<std::uint8_t> encode_adpcm_image(const std::vector<std::int16_t>& samples) {
    // Must round as adpcm_image_bytes does, because that sizes the buffer these blocks are written
    // into.
    std::uint32_t blocks = static_cast<std::uint32_t>(
        (samples.size() + IMAGE_SAMPLES_PER_BLOCK - 1) / IMAGE_SAMPLES_PER_BLOCK);
    std::vector<std::int16_t> padded(samples);
    padded.resize(std::size_t{blocks} * IMAGE_SAMPLES_PER_BLOCK, 0);
    std::vector<std::uint8_t> image(adpcm_image_bytes(samples.size()), 0);
    write_header(image.data(), blocks);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        encode_adpcm_block(padded.data() + std::size_t{b} * IMAGE_SAMPLES_PER_BLOCK,
                           image.data() + IMAGE_HEADER_BYTES + std::size_t{b} * IMAGE_BLOCK_ALIGN);
    }
    return image;
}

}  // namespace sfx
