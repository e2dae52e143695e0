// Decoding the archive's image files (PNG, BMP) to 8-bit RGBA, and filling surfaces from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
    std::uint8_t* rgba;                       // into storage; null when there are none
    std::unique_ptr<std::uint8_t[]> storage;  // owns what rgba points at
};

// Takes a decoded image row by row, so that no whole RGBA copy of it need be held: begin once
// with the size (false when it cannot take an image that large: the decoding then fails with
// E_OUTOFMEMORY), then every row, top to bottom. A decoding that fails after begin may leave
// rows untold.
class ImageRows {
  public:
    virtual bool begin(std::int32_t width, std::int32_t height) = 0;
    virtual void row(std::int32_t y, const std::uint8_t* rgba) = 0;

  protected:
    ~ImageRows() = default;
};

// Picks the format by content: the PNG signature, or "BM" with more than 13 bytes. Anything
// else (interlaced PNG files included) is IMAGE_UNDECODABLE.
Result decode_image_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows);
Result decode_png_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows);
// Uncompressed 24- and 32-bit files, bottom-up or top-down; alpha 255.
Result decode_bmp_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows);

// The same into one whole RGBA image. On failure *out holds no pixels.
Result decode_image(const std::uint8_t* data, std::size_t size, DecodedImage* out);
// Frees the pixels and empties the record; a record that goes out of scope frees them too.
void release_decoded_image(DecodedImage* image);

bool image_size_allowed(std::int64_t width, std::int64_t height);

// One row of a surface from RGBA. Colour: RGB565 of R, G, B (the alpha is not applied). Alpha:
// the alpha as grey, A in all three.
void colour_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out);
void alpha_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out);

}  // namespace kit
