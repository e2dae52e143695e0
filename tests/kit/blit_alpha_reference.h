// The alpha blit's pixel rules written out the plainest way, one pixel at a time: the reference
// the kit's fast paths are held to, and the scalar peer of the benchmarks.
#pragma once

#include <cstdint>

namespace kit_reference {

// One destination pixel after the rules: mask 0 leaves it, alpha 244 or more copies the
// source, anything else moves each 565 field (alpha / 8) / 32 of the way toward the source.
inline std::uint16_t alpha_pixel(std::uint16_t dest, std::uint16_t source, std::uint16_t mask,
                                 bool use_opacity, std::uint32_t opacity) {
    if (mask == 0) {
        return dest;
    }
    std::uint64_t alpha = static_cast<std::uint64_t>((mask >> 5) & 0x3F) << 2;
    if (use_opacity) {
        alpha = (alpha * opacity) >> 8;
    }
    if (alpha >= 244) {
        return source;
    }
    const std::uint32_t k = static_cast<std::uint32_t>(alpha >> 3);
    const std::uint32_t r = (((source >> 11) & 31) * k + ((dest >> 11) & 31) * (32 - k)) >> 5;
    const std::uint32_t g = (((source >> 5) & 63) * k + ((dest >> 5) & 63) * (32 - k)) >> 5;
    const std::uint32_t b = ((source & 31) * k + (dest & 31) * (32 - k)) >> 5;
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// A whole blit of width x height, each buffer with its own row pitch in pixels.
inline void alpha_rows(std::uint16_t* dest, std::int32_t dest_pitch, const std::uint16_t* source,
                       std::int32_t source_pitch, const std::uint16_t* mask,
                       std::int32_t mask_pitch, std::int32_t width, std::int32_t height,
                       bool use_opacity, std::uint32_t opacity) {
    for (std::int32_t j = 0; j < height; ++j) {
        for (std::int32_t i = 0; i < width; ++i) {
            std::uint16_t& d = dest[j * dest_pitch + i];
            d = alpha_pixel(d, source[j * source_pitch + i], mask[j * mask_pitch + i], use_opacity,
                            opacity);
        }
    }
}

}  // namespace kit_reference
