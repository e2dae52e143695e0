// Making a surface from an image file in the archive: read the entry, decode it, fill.
#include "kit/archive.h"
#include "kit/image_decode.h"
#include "kit/surface.h"

namespace kit {

namespace {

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

}  // namespace kit
