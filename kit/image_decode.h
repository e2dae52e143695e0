// Decoding the archive's image files (PNG, BMP) to 8-bit RGBA, and filling surfaces from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/results.h"

namespace kit {

class Surface;

// Largest image we decode; refused before anything is allocated for it.
constexpr std::int32_t MAX_IMAGE_SIDE = 16384;
constexpr std::int64_t MAX_IMAGE_PIXELS = 16 * 1024 * 1024;

// Rows top to bottom, four bytes a pixel: red, green, blue, alpha.
struct DecodedImage {
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* rgba;  // new[]; freed by release_decoded_image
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
void release_decoded_image(DecodedImage* image);

bool image_size_allowed(std::int64_t width, std::int64_t height);

// One row of a surface from RGBA. Colour: RGB565 of R, G, B (the alpha is not applied). Alpha:
// the alpha as grey, A in all three.
void colour_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out);
void alpha_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out);

}  // namespace kit
