// Our MS-ADPCM encoder: 22050 Hz mono sound into RIFF/WAVE images the game's reader takes.
#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

constexpr std::uint32_t IMAGE_RATE = 22050;
constexpr std::uint32_t IMAGE_BLOCK_ALIGN = 256;
constexpr std::uint32_t IMAGE_SAMPLES_PER_BLOCK = 2 + 2 * (IMAGE_BLOCK_ALIGN - 7);  // 500
// The RIFF header, a 50-byte fmt chunk, a fact chunk and the data chunk's header.
constexpr std::uint32_t IMAGE_HEADER_BYTES = 90;

// Encodes one block of IMAGE_SAMPLES_PER_BLOCK samples into IMAGE_BLOCK_ALIGN bytes. Only
// coefficient pairs whose predictions come out the same whether the decoder divides or shifts
// are used, so every MS-ADPCM decoder gives the very same samples.
void encode_adpcm_block(const std::int16_t* samples, std::uint8_t* block);

// The whole image: the samples padded with silence to whole blocks, then encoded.
std::vector<std::uint8_t> encode_adpcm_image(const std::vector<std::int16_t>& samples);

// Bytes of the image of that many samples.
std::uint32_t adpcm_image_bytes(std::size_t sample_count);

}  // namespace sfx
