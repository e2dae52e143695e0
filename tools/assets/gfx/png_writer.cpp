/*
 * Turns an image into PNG bytes held in memory. encode_png packs the pixels into tight rows and
 * owns every buffer, while write_rows gets bare pointers and drives libpng, which hands its output
 * back piece by piece through a callback. Any failure ends in an empty result, never in a partial
 * picture.
 */
#include "tools/assets/gfx/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace gfx {

namespace {

// libpng calls this many times for one picture, so each piece goes on the end; the io pointer is
// the vector given to png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, as the bytes go straight into memory.
void no_flush(png_structp) {}

// libpng reports errors by long jump; nothing with a destructor lives in this frame.
bool write_rows(std::vector<std::uint8_t>* out, png_bytep* rows, int width, int height,
                int colour_type) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Returns 0 when first called; an error in a later libpng call comes back here with another
    // value, and both structs are then freed. It has to stand before the writing calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image, PngFormat format) {
    const int channels = format == PngFormat::Rgba ? 4 : 3;
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * channels;
        // The row pointers point into pixels, which must not be resized until writing is done.
        rows[y] = row;
        for (int x = 0; x < width; ++x) {
            const Rgba& p = image.at(x, y);
            std::uint8_t* q = row + x * channels;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            // Without an alpha channel the colour is stored as it is, not blended, so a clear
            // pixel shows its hidden colour.
            if (channels == 4) {
                q[3] = p.a;
            }
        }
    }
    std::vector<std::uint8_t> out;
    const int colour_type = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    // An image without pixels is refused before libpng sees it, and bytes written before an error
    // are dropped.
    if (width <= 0 || height <= 0 || !write_rows(&out, rows.data(), width, height, colour_type)) {
        out.clear();
    }
    return out;
}

}  // namespace gfx
