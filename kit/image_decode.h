// Decoding the archive's image files (PNG, BMP) to 8-bit RGBA, and filling surfaces from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/results.h"

namespace kit {

class Surface;

// The largest picture either program reads is the 480x640 bomb-overlay sheet: 15 frames of 128
// side by side over their masks, 1920 x 256. An image beyond twice its side or twice its area
// is no picture of ours but a damaged archive, and is refused before anything is allocated for
// it, so that a damaged gfx.dat cannot make the game far bigger or slower than its real data.
constexpr std::int32_t LARGEST_PICTURE_SIDE = 1920;
constexpr std::int64_t LARGEST_PICTURE_PIXELS = 1920 * 256;
constexpr std::int32_t MAX_IMAGE_SIDE = 2 * LARGEST_PICTURE_SIDE;
constexpr std::int64_t MAX_IMAGE_PIXELS = 2 * LARGEST_PICTURE_PIXELS;
// A packed entry never needs more room than a PNG of the largest image stored without any
// compression at 16 bits a channel, with a generous allowance for its chunks.
constexpr std::uint32_t MAX_IMAGE_FILE_BYTES =
    static_cast<std::uint32_t>(8 * MAX_IMAGE_PIXELS + MAX_IMAGE_SIDE + 1024 * 1024);

// Rows top to bottom, four bytes a pixel: red, green, blue, alpha.
struct DecodedImage {
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* rgba;  // new[]; freed by release_decoded_image
};

// Picks the format by content: the PNG signature, or "BM" with more than 13 bytes. Anything
// else (interlaced PNG files included) is IMAGE_UNDECODABLE. On failure *out holds no pixels.
Result decode_image(const std::uint8_t* data, std::size_t size, DecodedImage* out);
Result decode_png(const std::uint8_t* data, std::size_t size, DecodedImage* out);
// Uncompressed 24- and 32-bit files, bottom-up or top-down; alpha 255.
Result decode_bmp(const std::uint8_t* data, std::size_t size, DecodedImage* out);
void release_decoded_image(DecodedImage* image);

bool image_size_allowed(std::int64_t width, std::int64_t height);

// Colour: RGB565 of R, G, B (the alpha is not applied). Alpha: the alpha as grey, A in all three.
void fill_colour_surface(const DecodedImage& image, Surface* surface);
void fill_alpha_surface(const DecodedImage& image, Surface* surface);

}  // namespace kit
