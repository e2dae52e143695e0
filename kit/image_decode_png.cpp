// PNG files through libpng, every colour type and depth brought to 8-bit RGBA.
//
// libpng reports errors by a long jump. The functions under the jump target hold nothing with a
// destructor, and the one that sets it keeps no local state, so the jump skips no clean-up: what
// must be freed lies in records of their caller's, outside the jump.
#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "kit/image_decode.h"

namespace kit {

namespace {

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void read_from_memory(png_structp png, png_bytep out, std::size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void on_png_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Ancillary-chunk complaints (colour profiles and the like) do not stop an image.
void on_png_warning(png_structp, png_const_charp) {}

void set_transforms(png_structp png, png_infop info) {
    const int depth = png_get_bit_depth(png, info);
    const int colour_type = png_get_color_type(png, info);
    const bool has_transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) {
        png_set_strip_16(png);
    }
    if (depth < 8) {
        png_set_packing(png);
    }
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colour_type == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (has_transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_transparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
}

// The one row buffer of a decoding; it lives outside the jump target, so a jump cannot lose it.
struct RowBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
};

// Runs under the jump target set by read_png; a libpng error leaves from inside it.
Result read_png_rows(png_structp png, png_infop info, ImageRows* rows, RowBuffer* buffer) {
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // An interlaced file gives its rows in seven passes, not one by one; no picture of ours is.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        !image_size_allowed(width, height)) {
        return IMAGE_UNDECODABLE;
    }
    set_transforms(png, info);
    png_read_update_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != row_bytes) {
        return IMAGE_UNDECODABLE;
    }
    buffer->bytes.reset(new (std::nothrow) std::uint8_t[row_bytes]);
    if (buffer->bytes == nullptr ||
        !rows->begin(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
        return E_OUTOFMEMORY;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, buffer->bytes.get(), nullptr);
        rows->row(static_cast<std::int32_t>(y), buffer->bytes.get());
    }
    return S_OK;
}

Result read_png(png_structp png, png_infop info, ImageRows* rows, RowBuffer* buffer) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return IMAGE_UNDECODABLE;
    }
    return read_png_rows(png, info, rows, buffer);
}

}  // namespace

Result decode_png_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) {
        return E_OUTOFMEMORY;
    }
    png_infop info = png_create_info_struct(png);
    Result result = E_OUTOFMEMORY;
    PngSource source{data, size, 0};
    RowBuffer buffer;
    if (info != nullptr) {
        png_set_read_fn(png, &source, read_from_memory);
        result = read_png(png, info, rows, &buffer);
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return result;
}

}  // namespace kit
