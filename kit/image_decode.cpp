// Choosing the decoder, filling surfaces, and making a surface from an archive image.
#include "kit/image_decode.h"

#include <png.h>

#include "kit/archive.h"
#include "kit/surface.h"

namespace kit {

namespace {

constexpr std::size_t PNG_SIGNATURE_SIZE = 8;
constexpr std::size_t BMP_SMALLEST = 14;  // "more than 13 bytes"

Result decode_entry(Archive* archive, const char* path, DecodedImage* image) {
    ArchiveEntry entry;
    Result result = entry.open(archive, path);
    if (result != S_OK) {
        return result;
    }
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    result = entry.read(&data, &length);
    if (result == S_OK) {
        result = decode_image(data, length, image);
    }
    entry.close();
    return result;
}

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

Result surface_create_from_archive(GraphicsCore* core, std::uint32_t flags, Archive* archive,
                                   const char* path, Surface** out) {
    if (archive == nullptr || path == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    DecodedImage image{0, 0, nullptr};
    Result result = decode_entry(archive, path, &image);
    if (result != S_OK) {
        return result;
    }
    const bool alpha = (flags & SURFACE_ALPHA) != 0;
    const std::uint32_t surface_flags = alpha ? SURFACE_CLEAR | SURFACE_ALPHA : SURFACE_CLEAR;
    Surface* surface = surface_create(core, surface_flags, image.width, image.height);
    if (surface == nullptr) {
        result = E_OUTOFMEMORY;
    } else if (alpha) {
        fill_alpha_surface(image, surface);
    } else {
        fill_colour_surface(image, surface);
    }
    release_decoded_image(&image);
    if (result == S_OK) {
        *out = surface;
    }
    return result;
}

Result surface_create_pair_from_archive(GraphicsCore* core, Archive* archive, const char* path,
                                        Surface** colour, Surface** alpha) {
    if (archive == nullptr || path == nullptr || colour == nullptr || alpha == nullptr) {
        return E_INVALIDARG;
    }
    DecodedImage image{0, 0, nullptr};
    const Result result = decode_entry(archive, path, &image);
    if (result != S_OK) {
        return result;
    }
    Surface* colours = surface_create(core, SURFACE_CLEAR, image.width, image.height);
    Surface* alphas = colours == nullptr ? nullptr
                                         : surface_create(core, SURFACE_CLEAR | SURFACE_ALPHA,
                                                          image.width, image.height);
    if (colours != nullptr) {
        fill_colour_surface(image, colours);
        *colour = colours;
    }
    if (alphas != nullptr) {
        fill_alpha_surface(image, alphas);
        *alpha = alphas;
    }
    release_decoded_image(&image);
    return alphas != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kit
