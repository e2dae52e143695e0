// Image files made inside tests: PNG through libpng's writer, BMP by hand.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/archive_builder.h"

namespace testkit {

struct PngPicture {
    int width = 0;
    int height = 0;
    int colour_type = 6;  // the PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
    Bytes rows;  // height rows of packed samples, big-endian for 16-bit, as the format stores
    std::vector<std::array<std::uint8_t, 3>> palette;
    Bytes palette_alpha;             // tRNS of a palette image
    std::vector<std::uint16_t> key;  // tRNS of a grey (1 value) or RGB (3 values) image
};

Bytes encode_png(const PngPicture& picture);

// An 8-bit RGBA picture; pixel(x, y) gives 0xRRGGBBAA.
template <typename Pixel>
Bytes rgba_png(int width, int height, Pixel pixel) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = pixel(x, y);
            for (int shift = 24; shift >= 0; shift -= 8) {
                picture.rows.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        }
    }
    return encode_png(picture);
}

// An opaque RGB picture (colour type 2); pixel(x, y) gives 0xRRGGBB.
template <typename Pixel>
Bytes rgb_png(int width, int height, Pixel pixel) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colour_type = 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = pixel(x, y);
            for (int shift = 16; shift >= 0; shift -= 8) {
                picture.rows.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        }
    }
    return encode_png(picture);
}

// A gfx.dat holding nothing but a plain splash of the given size and colour.
inline Bytes splash_only_archive(int width, int height, std::uint32_t rgb) {
    const Bytes splash = rgb_png(width, height, [rgb](int, int) { return rgb; });
    return build_archive(folder_node("/", {file_node("splash.png", splash)})).bytes;
}

// An uncompressed BMP of 24 or 32 bits; pixel(x, y) gives 0xRRGGBB, (0, 0) the top-left.
template <typename Pixel>
Bytes bmp_file(int width, int height, int bits, bool top_down, Pixel pixel) {
    const int stride = (width * bits + 31) / 32 * 4;
    Bytes bytes(54 + static_cast<std::size_t>(stride) * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(top_down ? -height : height));
    bytes[26] = 1;
    bytes[28] = static_cast<std::uint8_t>(bits);
    for (int y = 0; y < height; ++y) {
        const int file_row = top_down ? y : height - 1 - y;
        std::uint8_t* p = bytes.data() + 54 + static_cast<std::size_t>(file_row) * stride;
        for (int x = 0; x < width; ++x, p += bits / 8) {
            const std::uint32_t value = pixel(x, y);
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>(value >> 8);
            p[2] = static_cast<std::uint8_t>(value >> 16);
            if (bits == 32) {
                p[3] = 0x12;  // reserved; must not become alpha
            }
        }
    }
    return bytes;
}

// A PNG signature and IHDR chunk (correct CRC) declaring any size, followed by a tiny IDAT.
Bytes png_with_declared_size(std::uint32_t width, std::uint32_t height);

}  // namespace testkit
