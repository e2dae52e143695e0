// Choosing the decoder by content, and filling surfaces from a decoded image.
#include "kit/image_decode.h"

#include <png.h>

#include "kit/surface.h"

namespace kit {

namespace {

constexpr std::size_t PNG_SIGNATURE_SIZE = 8;
constexpr std::size_t BMP_SMALLEST = 14;  // "more than 13 bytes"

}  // namespace

Result decode_image(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    *out = DecodedImage{0, 0, nullptr};
    if (data == nullptr) {
        return IMAGE_UNDECODABLE;
    }
    if (size >= PNG_SIGNATURE_SIZE && png_sig_cmp(data, 0, PNG_SIGNATURE_SIZE) == 0) {
        return decode_png(data, size, out);
    }
    if (size >= BMP_SMALLEST && data[0] == 'B' && data[1] == 'M') {
        return decode_bmp(data, size, out);
    }
    // The handheld would hand other formats to its own image library; we have none.
    return IMAGE_UNDECODABLE;
}

void release_decoded_image(DecodedImage* image) {
    delete[] image->rgba;
    *image = DecodedImage{0, 0, nullptr};
}

bool image_size_allowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

void fill_colour_surface(const DecodedImage& image, Surface* surface) {
    const std::uint8_t* source = image.rgba;
    std::uint16_t* pixel = surface->pixels();
    const std::int64_t count = static_cast<std::int64_t>(image.width) * image.height;
    for (std::int64_t i = 0; i < count; ++i, source += 4) {
        pixel[i] = rgb565(source[0], source[1], source[2]);
    }
}

void fill_alpha_surface(const DecodedImage& image, Surface* surface) {
    const std::uint8_t* source = image.rgba;
    std::uint16_t* pixel = surface->pixels();
    const std::int64_t count = static_cast<std::int64_t>(image.width) * image.height;
    for (std::int64_t i = 0; i < count; ++i, source += 4) {
        pixel[i] = rgb565(source[3], source[3], source[3]);
    }
}

}  // namespace kit
